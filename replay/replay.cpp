// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay/replay.h"
#include "replay/script_source.h"

#include "calculators/loan/window_schedule.h"
#include "export/days_report.h"
#include "export/flows_csv.h"
#include "export/flows_workbook.h"
#include "export/plan_csv.h"
#include "export/plan_workbook.h"
#include "export/report_workbook.h"
#include "export/schedule_csv.h"
#include "export/schedule_workbook.h"
#include "history/flows_record.h"
#include "history/plan_record.h"
#include "history/workbook.h"
#include "messages/messages.h"
#include "program/windows.h"
#include "report/report.h"
#include "values/amount_text.h"

#include "values/utf8.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>

namespace velmora::replay {

namespace {

// The longest pause a script may ask for, in milliseconds.
constexpr int kLongestWait = 600000;

constexpr std::string_view kVersion = VELMORA_VERSION;

// These names go into the "kind" field of dump's control events, so changing one changes the
// output that scripts are compared with. The return after the switch covers a value outside the
// enumeration.
std::string_view kindName(ControlKind k)
{
    switch (k) {
    case ControlKind::Label:
        return "label";
    case ControlKind::Option:
        return "option";
    case ControlKind::Check:
        return "check";
    case ControlKind::Command:
        return "command";
    case ControlKind::Picture:
        return "picture";
    }
    return "label";
}

// The text for the "state" field of dump's window event. As in kindName, a value outside the
// enumeration falls back to the first name.
std::string_view stateName(WindowState s)
{
    switch (s) {
    case WindowState::NotCreated:
        return "not created";
    case WindowState::Visible:
        return "visible";
    case WindowState::Hidden:
        return "hidden";
    }
    return "not created";
}

// An absent colour stays nullopt, which Event::with writes as null, so a control without a colour
// of its own differs from a black one, "#000000".
std::optional<std::string> colour(std::optional<Rgb> c)
{
    if (!c)
        return std::nullopt;
    char buf[8];
    // The mask keeps six hex digits at most, so '#', the digits and the terminating zero fill the
    // eight bytes exactly: 0x1FF gives "#0001FF".
    std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(*c & 0xFFFFFF));
    return std::string(buf);
}

// Splits "word rest": the first word, and what follows the single blank after it.
std::pair<std::string_view, std::string_view> firstWord(std::string_view s)
{
    // Only one blank is taken away, so the rest keeps its own: "answer  12" gives "answer" and "
    // 12". A line that starts with a blank gives an empty first word.
    const std::size_t sp = s.find(' ');
    if (sp == std::string_view::npos)
        return {s, {}};
    return {s.substr(0, sp), s.substr(sp + 1)};
}

// The words are views into s and must not outlive it. Runs of blanks count as one separator, but
// only the blank separates: a tab stays part of its word.
std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ')
            ++j;
        // Blanks at the end of s leave j equal to i, and this test keeps them from adding an empty
        // word.
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The one code point that makes up the whole of s.
std::optional<char32_t> singleCodePoint(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    const utf8::Decoded d = utf8::decodeFront(s);
    // A valid first code point shorter than s means that more follows, so "," is accepted and ",,"
    // is not.
    if (!d.valid || d.length != s.size())
        return std::nullopt;
    return d.code;
}

} // namespace

// The driver stands between the application and an optional front end. The application calls it
// back for windows, prompts, files and so on; it turns these calls into events for the sink and
// passes them on to the front end when there is one. Answers, save paths and confirmations are
// queued by script lines before the step that uses them. The front end and the history may be
// null, and are held by plain pointer, so the caller must keep them alive as long as the driver.
Driver::Driver(std::function<void(const Event &)> sink, FrontEnd *frontEnd, Separators separators,
               history::Keeper *history)
    : sink_(std::move(sink)), frontEnd_(frontEnd), history_(history), app_(*this, separators, allWindows())
{
    // Without a history no listener is set, which is why the listener can use history_ untested.
    // It captures this, so the driver has to stay at its address while app_ can still report
    // results.
    if (history_)
        app_.setResultListener([this](const Window &w, const ResultRecord &r) {
            // A script goes step by step: the result is written (or the
            // writer has said why not) before the next line is read.
            std::string first = history_->record(w, r);
            // Must come before tellHistory, which collects the waiting notices: one raised by this
            // write would otherwise be told only at some later step.
            history_->flush();
            tellHistory(w, std::move(first));
        });
    // With a front end, the caller starts the application once the front end
    // is attached to it.
    if (!frontEnd_)
        app_.start();
}

// The sink is called nowhere else, so the order of calls to send is the order of the lines
// printed.
void Driver::send(const Event &e)
{
    sink_(e);
}

// The event is sent before the front end is told, as in most of the callbacks below, so an event
// that the front end's own work leads to comes after this one.
void Driver::created(const Window &w)
{
    send(Event("create").with("form", w.name()));
    if (frontEnd_)
        frontEnd_->created(w);
}

void Driver::shown(const Window &w)
{
    send(Event("show").with("form", w.name()));
    if (frontEnd_)
        frontEnd_->shown(w);
}

void Driver::hidden(const Window &w)
{
    send(Event("hide").with("form", w.name()));
    if (frontEnd_)
        frontEnd_->hidden(w);
}

void Driver::captionChanged(const Window &w, const ControlState &c)
{
    send(Event("caption").with("form", w.name()).with("control", c.row->name).with("text", c.caption));
    if (frontEnd_)
        frontEnd_->captionChanged(w, c);
}

// No event is sent for a changed value; a script sees it in the "value" field that dump writes for
// options and check boxes.
void Driver::valueChanged(const Window &w, const ControlState &c)
{
    if (frontEnd_)
        frontEnd_->valueChanged(w, c);
}

// Forwarded without an event, like valueChanged.
void Driver::resultChanged(const Window &w)
{
    if (frontEnd_)
        frontEnd_->resultChanged(w);
}

std::optional<std::string> Driver::ask(const Window &w, std::string_view prompt)
{
    // A prompt with nothing queued is cancelled, as a user closing it would.
    std::optional<std::string> answer;
    // An entry queued by the cancel command is a nullopt and is used up here like any other. After
    // "answer 5" and "cancel", the first prompt gets "5", the second is cancelled by its entry,
    // and a third is cancelled because the queue is empty.
    if (!answers_.empty()) {
        answer = std::move(answers_.front());
        answers_.pop_front();
    }
    send(Event("prompt")
             .with("form", w.name())
             .with("title", messages::kAppTitle)
             .with("text", prompt)
             .with("answer", answer));
    // The event above holds the queued answer, while the application gets whatever the front end
    // returns after being handed that answer.
    if (frontEnd_)
        return frontEnd_->askScripted(w, prompt, answer);
    return answer;
}

void Driver::message(const Window &w, std::string_view text)
{
    send(Event("message").with("form", w.name()).with("title", messages::kAppTitle).with("text", text));
    if (frontEnd_)
        frontEnd_->message(w, text);
}

// Here the front end comes first, since the event depends on the outcome: only Printed is
// reported. Without a front end the outcome is the driver's own printOutcome_.
PrintOutcome Driver::print(const Window &w)
{
    const PrintOutcome outcome = frontEnd_ ? frontEnd_->print(w) : printOutcome_;
    if (outcome == PrintOutcome::Printed)
        send(Event("print").with("form", w.name()));
    return outcome;
}

// Only announces the end. The script stops because execute and menu ask app_.ended() after the
// step and return Exited.
void Driver::quit()
{
    send(Event("exit"));
    if (frontEnd_)
        frontEnd_->quit();
}

// The window, the suggestion and the file kind play no part: the next queued path is used whatever
// it is asked for, so the script must queue paths in the order the files are written.
std::optional<std::string> Driver::askSavePath(const Window &, std::string_view, FileKind)
{
    return takeSavePath();
}

// One queue serves the exports of all the windows and the cash-flow import. Each call uses up one
// path, so after "save a.csv" and "save b.xlsx" the first export takes a.csv and the second
// b.xlsx.
std::optional<std::string> Driver::takeSavePath()
{
    // A file dialog with nothing queued is cancelled.
    if (savePaths_.empty())
        return std::nullopt;
    std::string path = std::move(savePaths_.front());
    savePaths_.pop_front();
    return path;
}

// The returned text is the reason for a failure, and an empty one means there was none. That is
// why the branch without a front end, which writes nothing, returns an empty string.
std::string Driver::writePdf(const Window &w, const Report &report, const std::string &path)
{
    if (frontEnd_)
        return frontEnd_->writePdf(w, report, path);
    // Without Qt there is no PDF: the event says what would have been written.
    send(Event("print").with("form", w.name()).with("kind", "pdf").with("path", path));
    return {};
}

std::string Driver::writeWorkbook(const Window &, const Report &report, const std::string &path)
{
    // The core writes it, in both drivers.
    const ExportResult written = writeReportWorkbook(report, path, app_.numbers().separators());
    // Only the Failed status gives a text; with any other the empty string tells the caller that
    // nothing went wrong.
    return written.status == ExportStatus::Failed ? written.message : std::string();
}

namespace {

std::string_view fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Pdf:
        return "pdf";
    case FileKind::Csv:
        return "csv";
    case FileKind::Xlsx:
        return "xlsx";
    }
    return "csv";
}

} // namespace

// Without a front end writePdf has already sent a print event for the PDF, so a file event here
// would claim a file that does not exist. The other kinds are reported in both modes.
void Driver::fileWritten(const Window &w, const std::string &path, FileKind kind)
{
    // Only a file really written is reported as one.
    if (kind == FileKind::Pdf && !frontEnd_)
        return;
    send(Event("file").with("form", w.name()).with("path", path).with("kind", fileKindName(kind)));
    if (frontEnd_)
        frontEnd_->fileWritten(w, path, kind);
}

void Driver::printReport(const Window &w, const Report &report, bool preview)
{
    send(Event("print").with("form", w.name()).with("kind", preview ? "preview" : "print"));
    if (frontEnd_)
        frontEnd_->printReport(w, report, preview);
}

void Driver::copy(const Window &w, const Report &report, const std::string &plainText)
{
    send(Event("clipboard").with("form", w.name()).with("text", plainText));
    if (frontEnd_)
        frontEnd_->copy(w, report, plainText);
}

void Driver::openSchedule(const Window &w)
{
    // The extra repayments of the loan's schedule are kept while the program
    // runs, also when its window was closed.
    std::optional<Schedule> earlier = schedule_ ? std::move(schedule_) : std::move(closedSchedule_);
    // Moving out of an optional leaves it engaged with a moved-from value, so it has to be emptied
    // by hand. When schedule_ was the source, this also drops an older closed schedule.
    closedSchedule_.reset();
    try {
        // The new schedule is computed from the window's current values; the earlier one is passed
        // only for its extra repayments, and is null the first time.
        schedule_ = withKeptExtras(scheduleOf(w), earlier ? &*earlier : nullptr);
    } catch (const CalcFailure &failure) {
        // schedule_ may still be engaged with the value moved out above. Emptying it makes later
        // schedule commands answer that the schedule is not open. No show event is sent on this
        // path.
        schedule_.reset();
        message(w, failure.what());
        return;
    }
    // The window is remembered by name and looked up again by scheduleCommand and scheduleMenu, so
    // no pointer to it is kept.
    scheduleFrom_ = std::string(w.name());
    send(Event("show").with("form", "Schedule").with("from", w.name()));
    // Built once: the real window shows the driver's own schedule.
    if (frontEnd_)
        frontEnd_->showSchedule(w, *schedule_);
}

// Replaces a plan that is already open. A refusal is told as a message of the window but does not
// stop the opening: the plan then starts from what the opening offers, or from default conditions.
void Driver::openPlan(const Window &w)
{
    const PlanOpening opening = planOpenedOn(w);
    if (!opening.refusal.empty())
        message(w, opening.refusal);
    // Without a loan to start from, the origin is left empty, and that is what dumpPlan reports as
    // "from".
    plan_.emplace(opening.loan.value_or(PlanConditions{}), opening.loan ? std::string(w.name()) : std::string());
    send(Event("show").with("form", "Plan").with("from", w.name()));
    recordPlan();
    if (frontEnd_)
        frontEnd_->planChanged(&*plan_);
}

// Does nothing when no history is kept, no plan is open or the conditions do not yet give a
// computed plan, so callers need not test for these.
void Driver::recordPlan()
{
    if (!history_ || !plan_ || !plan_->plan())
        return;
    std::string notice = history_->record(history::planRecord(*plan_->plan(), app_.numbers().separators()));
    history_->flush();
    // The text returned by record is told first; if it is empty, the first waiting notice takes
    // its place. The loop then runs until takeNotice returns an empty text: with "A" and "B"
    // waiting and nothing from record, two messages are sent.
    if (notice.empty())
        notice = history_->takeNotice();
    for (; !notice.empty(); notice = history_->takeNotice())
        planMessage(notice);
}

// Plan messages have no Window to be told on, so the form is written as a fixed name. Only the
// event is sent.
void Driver::planMessage(std::string_view text)
{
    send(Event("message").with("form", "Plan").with("title", messages::kAppTitle).with("text", text));
}

// Two kinds of failure are kept apart. A command that cannot be read is a script error and ends
// the run; a value that the plan refuses is told as a message, and the script goes on.
Driver::Status Driver::planCommand(std::string_view rest, int n)
{
    if (!plan_)
        return error(n, "the plan is not open");
    const Separators sep = app_.numbers().separators();
    const auto [what, tail] = firstWord(rest);
    const std::vector<std::string_view> args = words(tail);
    std::string failure;
    // A copy, not a reference, as the commands below change the plan in place and the old
    // conditions are compared with the new ones afterwards.
    const std::optional<Plan> before = plan_->plan();
    if (what == "set") {
        // The value is all that follows the field name, so it may contain blanks. The other plan
        // commands need an exact number of words.
        const auto [key, value] = firstWord(tail);
        const std::optional<PlanField> field = planFieldNamed(key);
        if (!field || value.empty())
            return error(n, "plan set needs a field and a value");
        failure = plan_->set(*field, value, sep);
    } else if (what == "rate" && args.size() == 3) {
        failure = plan_->addRateChange(args[0], args[1], args[2], sep);
    } else if (what == "extra" && args.size() == 3) {
        failure = plan_->addExtra(args[0], args[1], args[2], sep);
    } else if (what == "penalty" && args.size() == 1) {
        failure = plan_->setPenalty(args[0], sep);
    } else if (what == "clear" && args.empty()) {
        plan_->clear();
    } else {
        return error(n, "cannot read the plan command: " + std::string(rest.substr(0, 80)));
    }
    if (!failure.empty()) {
        planMessage(failure);
        return Status::Continue;
    }
    // Every plan computed is recorded; a command that changes nothing is not.
    const std::optional<Plan> &after = plan_->plan();
    // A plan where there was none counts as a change. Otherwise the texts of the conditions
    // decide, both made with the same separators, so entering a value that reads the same as
    // before adds no history entry.
    if (after &&
        (!before || planConditionTexts(before->conditions(), sep) != planConditionTexts(after->conditions(), sep)))
        recordPlan();
    if (frontEnd_)
        frontEnd_->planChanged(&*plan_);
    return Status::Continue;
}

// The order of the tests matters: close has to work while the conditions give no plan, and
// everything after the test for a computed plan may use *plan freely.
Driver::Status Driver::planMenu(std::string_view action, int n)
{
    if (!plan_)
        return error(n, "the plan is not open");
    const Separators sep = app_.numbers().separators();
    const std::optional<Plan> &plan = plan_->plan();
    if (action == "close") {
        plan_.reset();
        // The check box goes back to unticked with the window, so a plan opened later exports
        // without subtotals until a script sets them again.
        planSubtotals_ = false;
        send(Event("hide").with("form", "Plan"));
        if (frontEnd_)
            frontEnd_->planChanged(nullptr);
        return Status::Continue;
    }
    // Without a computed plan each action is an error, but the reason differs: a known action is
    // reported as not enabled, an unknown name as no action at all.
    if (!plan) {
        // As in the window, whose actions wait for a plan: a script cannot
        // pick one there either.
        for (std::string_view known : {"csv", "xlsx", "pdf", "print", "copy", "compare"})
            if (action == known)
                return error(n, "the menu action " + std::string(action) + " of Plan is not enabled");
        return error(n, "no menu action " + std::string(action) + " on the plan");
    }
    // A pdf belongs here only with a front end, which can write it. Without one it goes on to the
    // print event further down.
    if (action == "csv" || action == "xlsx" || (action == "pdf" && frontEnd_)) {
        const std::optional<std::string> queued = takeSavePath();
        // An empty queue is a cancelled dialog and not a script error: nothing is written, no
        // event is sent and the script goes on.
        if (!queued)
            return Status::Continue; // the file dialog is cancelled
        const std::string &path = *queued;
        if (action == "csv" || action == "xlsx") {
            const ExportResult written = action == "csv" ? writePlanCsv(*plan, path, sep, planSubtotals_)
                                                         : writePlanWorkbook(*plan, path, sep, planSubtotals_);
            if (written.status == ExportStatus::Written)
                send(Event("file").with("form", "Plan").with("path", path).with("kind", action));
            else
                planMessage(written.message);
        } else if (const std::string failure = frontEnd_->planAction(action, path); !failure.empty()) {
            planMessage(failure);
        } else {
            send(Event("file").with("form", "Plan").with("path", path).with("kind", "pdf"));
        }
        return Status::Continue;
    }
    if (action == "copy") {
        send(Event("clipboard").with("form", "Plan").with("text", copyPlanText(*plan, sep)));
        return Status::Continue;
    }
    if (action == "pdf" || action == "print") {
        // As the schedule's: a queued path is used up.
        Event e("print");
        e.with("form", "Plan").with("kind", action);
        // Only a pdf without a front end gets this far, as the branch above has dealt with the
        // other case. The path field is left out when no path is queued.
        if (action == "pdf")
            if (const std::optional<std::string> queued = takeSavePath())
                e.with("path", *queued);
        send(e);
        // With a front end, print is the only action that reaches this call, so the empty path is
        // never used for a pdf.
        if (frontEnd_)
            if (const std::string failure = frontEnd_->planAction(action, {}); !failure.empty())
                planMessage(failure);
        return Status::Continue;
    }
    if (action == "compare") {
        // The comparison answers with a text when it does not take the plan. The front end is told
        // only when the plan was added.
        if (const std::string failure = comparison_.add(*plan); !failure.empty())
            planMessage(failure);
        else if (frontEnd_)
            frontEnd_->comparisonChanged(comparison_);
        return Status::Continue;
    }
    return error(n, "no menu action " + std::string(action) + " on the plan");
}

// There is no test for an open window: the comparison belongs to the driver and is left alone when
// the plan is closed, so its offers can still be exported or cleared afterwards. Failures are told
// as messages of the plan.
Driver::Status Driver::compareMenu(std::string_view action, int n)
{
    if (action == "xlsx") {
        const std::optional<std::string> queued = takeSavePath();
        if (!queued)
            return Status::Continue; // the file dialog is cancelled
        const std::string &path = *queued;
        const ExportResult written = writeComparisonWorkbook(comparison_, path, app_.numbers().separators());
        if (written.status == ExportStatus::Written)
            send(Event("file").with("form", "Compare").with("path", path).with("kind", "xlsx"));
        else
            planMessage(written.message);
        return Status::Continue;
    }
    if (action != "clear")
        return error(n, "no menu action " + std::string(action) + " on the comparison");
    comparison_.clear();
    if (frontEnd_)
        frontEnd_->comparisonChanged(comparison_);
    return Status::Continue;
}

void Driver::openHistory(const Window &w)
{
    historyOpen_ = true;
    send(Event("show").with("form", "History").with("from", w.name()));
    if (history_) {
        // Waits for the pending writes first, so that their notices are told here and the front
        // end opens on a history that is up to date.
        history_->flush();
        tellHistory(w);
    }
    if (frontEnd_)
        frontEnd_->openHistory(w);
}

namespace {

// Amounts in the dump events are texts with thousands grouping, not JSON numbers, so the
// separators command changes how they are written.
std::string amount(Cents cents, Separators separators)
{
    return AmountFormat(separators, Grouping::Thousands).text(cents);
}

} // namespace

// The caller has to make sure that a plan is open, as execute does: plan_ is used here without a
// test.
void Driver::dumpPlan()
{
    const Separators sep = app_.numbers().separators();
    Event e("plan");
    e.with("from", plan_->from());
    const std::optional<Plan> &plan = plan_->plan();
    // An open plan whose conditions cannot be computed is still dumped, with 0 rows and the reason
    // as "problem". The remaining fields are left out.
    if (!plan) {
        e.with("rows", 0).with("problem", plan_->problem());
        send(e);
        return;
    }
    const PlanSummary &s = plan->summary();
    e.with("rows", static_cast<long long>(s.rows))
        .with("instalment", amount(s.instalment, sep))
        .with("last", amount(s.last, sep))
        .with("paid", amount(s.paid, sep))
        .with("interest", amount(s.interest, sep))
        .with("taeg", s.taeg ? std::optional<std::string>(taegText(s.taeg, sep)) : std::nullopt)
        .with("totalCost", amount(s.totalCost, sep))
        .with("totalDue", amount(s.totalDue, sep))
        .with("paidOut", amount(s.paidOut, sep))
        .with("interestSaved", amount(s.interestSaved, sep))
        .with("rounding",
              s.rounding == PlanRounding::Window ? messages::kPlanRoundingWindow : messages::kPlanRoundingCents);
    const std::vector<PlanExtra> &given = plan->conditions().extras;
    // The loop reads the conditions' extras and the summary's extras with the same index, so it
    // may run only when both lists have the same length.
    if (!given.empty() && s.extras.size() == given.size()) {
        nlohmann::ordered_json extras = nlohmann::ordered_json::array();
        for (std::size_t k = 0; k < given.size(); ++k) {
            nlohmann::ordered_json one;
            one["after"] = given[k].after;
            one["amount"] = amount(given[k].amount, sep);
            one["mode"] = given[k].mode == ExtraMode::ShorterTerm ? "term" : "instalment";
            one["applied"] = amount(s.extras[k].applied, sep);
            one["repaysAll"] = s.extras[k].repaysAll;
            // Within an entry the key is left out when there is no new instalment, whereas the
            // plan's own "newInstalment" field below is written as null.
            if (s.extras[k].newInstalment)
                one["instalment"] = amount(*s.extras[k].newInstalment, sep);
            extras.push_back(std::move(one));
        }
        e.with("extras", std::move(extras))
            .with("extraPaid", amount(s.extraPaid, sep))
            .with("newInstalment",
                  s.newInstalment ? std::optional<std::string>(amount(*s.newInstalment, sep)) : std::nullopt);
    }
    const std::vector<std::string> notes = plan_->notes();
    if (!notes.empty())
        e.with("notes", nlohmann::ordered_json(notes));
    send(e);
}

void Driver::dumpCompare()
{
    const Separators sep = app_.numbers().separators();
    // The index of the cheapest offer, or nothing. With an index of 1 among three offers, the
    // entry with "n" 2 is the one marked; with no index all are false.
    const std::optional<std::size_t> cheapest = comparison_.cheapest();
    nlohmann::ordered_json offers = nlohmann::ordered_json::array();
    for (std::size_t k = 0; k < comparison_.offers().size(); ++k) {
        const PlanSummary &s = comparison_.offers()[k].summary;
        nlohmann::ordered_json o;
        o["n"] = k + 1;
        o["instalment"] = amount(s.instalment, sep);
        o["rows"] = s.rows;
        // A default-built ordered_json is null, so an offer without this figure keeps the key with
        // a null value.
        o["taeg"] = s.taeg ? nlohmann::ordered_json(taegText(s.taeg, sep)) : nlohmann::ordered_json();
        o["interest"] = amount(s.interest, sep);
        o["totalCost"] = amount(s.totalCost, sep);
        o["totalDue"] = amount(s.totalDue, sep);
        o["cheapest"] = cheapest && *cheapest == k;
        offers.push_back(std::move(o));
    }
    send(Event("compare").with("offers", std::move(offers)));
}

// Needs an open schedule; execute tests for it before calling. Optional figures are written as
// null, while the note and the extras appear only when there is something to tell.
void Driver::dumpSchedule()
{
    const ScheduleSummary &s = schedule_->summary();
    const Separators sep = app_.numbers().separators();
    Event e("schedule");
    e.with("from", s.form)
        .with("rows", static_cast<long long>(schedule_->rowCount()))
        .with("capital", amount(s.capital, sep))
        .with("rate", s.rate)
        .with("perYear", s.perYear)
        .with("instalment", amount(s.instalment, sep))
        .with("last", s.lastInstalment ? std::optional<std::string>(amount(*s.lastInstalment, sep)) : std::nullopt)
        .with("paid", amount(s.totalPaid, sep))
        .with("interest", amount(s.totalInterest, sep))
        .with("balance", amount(s.finalBalance, sep))
        .with("debtGrows", s.debtGrows)
        .with("repaidEarly", static_cast<long long>(s.periodsEarly));
    if (const std::string early = repaidEarlyText(s); !early.empty())
        e.with("note", early);
    if (!schedule_->extras().empty()) {
        nlohmann::ordered_json extras = nlohmann::ordered_json::array();
        const std::vector<AppliedExtra> applied = schedule_->appliedExtras();
        // The index runs over the applied extras but also reads the requested ones, so
        // appliedExtras() has to keep the order of extras() and must not be longer.
        for (std::size_t k = 0; k < applied.size(); ++k) {
            const ExtraRepayment &x = schedule_->extras()[k];
            nlohmann::ordered_json one;
            one["after"] = x.afterPeriod;
            // The amount asked for is written as its value's own text, while "applied" is an
            // amount formatted with the current separators.
            one["amount"] = x.amount.text();
            one["mode"] = x.mode == ExtraMode::ShorterTerm ? "term" : "instalment";
            one["applied"] = amount(applied[k].applied, sep);
            one["repaysAll"] = applied[k].repaysAll;
            if (applied[k].newInstalment)
                one["instalment"] = amount(*applied[k].newInstalment, sep);
            extras.push_back(std::move(one));
        }
        e.with("extras", std::move(extras))
            .with("extraPaid", amount(s.extraPaid, sep))
            .with("interestSaved", amount(s.interestSaved, sep))
            .with("newInstalment",
                  s.newInstalment ? std::optional<std::string>(amount(*s.newInstalment, sep)) : std::nullopt);
    }
    send(e);
}

Driver::Status Driver::scheduleCommand(std::span<const std::string_view> args, int n)
{
    if (!schedule_)
        return error(n, "the schedule is not open");
    const Window *from = app_.window(scheduleFrom_);
    // A copy is edited, so the open schedule does not change until a new one has been computed
    // from the whole list.
    std::vector<ExtraRepayment> extras = schedule_->extras();
    if (args.size() == 1 && args[0] == "clear") {
        extras.clear();
    } else if (args.size() == 4 && args[0] == "extra" && (args[3] == "term" || args[3] == "instalment")) {
        std::int64_t after = 0;
        const auto [end, ec] = std::from_chars(args[1].data(), args[1].data() + args[1].size(), after);
        // The whole word must have been read: "12" is accepted, while "12x" stops at the x and is
        // an error, as is a number too large for the type.
        if (ec != std::errc() || end != args[1].data() + args[1].size())
            return error(n, "schedule extra needs the period after which it is paid, a whole number");
        extras.push_back({after, CalcValue(std::string(args[2])),
                          args[3] == "term" ? ExtraMode::ShorterTerm : ExtraMode::LowerInstalment});
    } else {
        return error(n, "schedule needs extra AFTER AMOUNT term|instalment, or clear");
    }
    try {
        // withExtras gives back a new schedule. If it throws, the assignment is never reached and
        // schedule_ still holds the old one.
        schedule_ = schedule_->withExtras(std::move(extras));
    } catch (const CalcFailure &failure) {
        // Refused as the window refuses it: the schedule stays as it was.
        message(*from, failure.what());
        return Status::Continue;
    }
    if (frontEnd_)
        frontEnd_->showSchedule(*from, *schedule_);
    return Status::Continue;
}

// An action name that is not known ends the script, while an export that fails is told as a
// message and the script goes on. Both pdf and print end in an event, by different ways according
// to the front end.
Driver::Status Driver::scheduleMenu(std::string_view action, int n)
{
    if (!schedule_)
        return error(n, "the schedule is not open");
    // The schedule's messages and files are told as the window it came from.
    const Window *from = app_.window(scheduleFrom_);
    const Separators sep = app_.numbers().separators();
    if (action == "csv" || action == "xlsx") {
        const std::optional<std::string> queued = takeSavePath();
        if (!queued)
            return Status::Continue; // the file dialog is cancelled
        const std::string &path = *queued;
        const ExportResult written = action == "csv" ? writeScheduleCsv(*schedule_, path, sep, {}, scheduleSubtotals_)
                                                     : writeScheduleWorkbook(*schedule_, path, sep, scheduleSubtotals_);
        // A status that is neither Written nor Failed sends no event at all.
        if (written.status == ExportStatus::Written)
            send(Event("file").with("form", "Schedule").with("path", path).with("kind", action));
        else if (written.status == ExportStatus::Failed)
            message(*from, written.message);
        return Status::Continue;
    }
    if (action == "copy") {
        // Rows are copied by period number, counted from 1. Taking all of them means that a
        // schedule with 3 rows asks for periods 1, 2 and 3.
        std::vector<std::int64_t> periods(static_cast<std::size_t>(schedule_->rowCount()));
        for (std::size_t k = 0; k < periods.size(); ++k)
            periods[k] = static_cast<std::int64_t>(k) + 1;
        send(Event("clipboard").with("form", "Schedule").with("text", copyRowsText(*schedule_, periods, sep)));
        return Status::Continue;
    }
    // With a front end the file event is sent only after the PDF was written without a failure
    // text. Without one the action falls through to the print event below.
    if (action == "pdf" && frontEnd_) {
        const std::optional<std::string> queued = takeSavePath();
        if (!queued)
            return Status::Continue; // the file dialog is cancelled
        const std::string &path = *queued;
        if (const std::string failure = frontEnd_->scheduleAction(action, path); !failure.empty())
            message(*from, failure);
        else
            send(Event("file").with("form", "Schedule").with("path", path).with("kind", "pdf"));
        return Status::Continue;
    }
    if (action == "pdf" || action == "print") {
        // Without Qt nothing is drawn: the event says what would be, and a
        // queued path is used up as the file dialog would have used it.
        Event e("print");
        e.with("form", "Schedule").with("kind", action);
        if (action == "pdf")
            if (const std::optional<std::string> queued = takeSavePath())
                e.with("path", *queued);
        send(e);
        // Only print can come here with a front end present, because pdf has returned above.
        if (frontEnd_)
            if (const std::string failure = frontEnd_->scheduleAction(action, {}); !failure.empty())
                message(*from, failure);
        return Status::Continue;
    }
    if (action == "close") {
        // Kept aside so that openSchedule can carry its extra repayments over to the next
        // schedule.
        closedSchedule_ = std::move(schedule_);
        // The move alone would leave schedule_ engaged, and the tests for an open schedule would
        // still pass on a moved-from value.
        schedule_.reset();
        scheduleSubtotals_ = false;
        send(Event("hide").with("form", "Schedule"));
        if (frontEnd_)
            frontEnd_->scheduleAction(action, {});
        return Status::Continue;
    }
    return error(n, "no menu action " + std::string(action) + " on the schedule");
}

// Tells the text handed over by the caller before the waiting notices, then takes notices until an
// empty one comes back. It needs a history: history_ is not tested here.
void Driver::tellHistory(const Window &w, std::string first)
{
    if (!first.empty())
        message(w, first);
    for (std::string notice = history_->takeNotice(); !notice.empty(); notice = history_->takeNotice())
        message(w, notice);
}

// Gets the store for a command that reads or clears it. Pending records are written first, so the
// command sees them all. The status is set only on failure, so callers start it at Continue and
// return it when the result is null.
history::Store *Driver::historyStore(int n, Status &status)
{
    if (history_)
        history_->flush();
    history::Store *store = history_ ? history_->store() : nullptr;
    if (!store)
        status = error(n, "no history is kept");
    return store;
}

void Driver::dumpHistory()
{
    if (history_)
        history_->flush();
    history::Store *store = history_ ? history_->store() : nullptr;
    if (!store)
        return;
    // Counted once, after the flush, and used as the limit for all the pages.
    const std::int64_t count = store->count({});
    constexpr std::int64_t kPage = 500;
    std::int64_t n = 0;
    // Reads at most 500 records at a time, so that a long history is not held in memory at once:
    // 1200 records are read at offsets 0, 500 and 1000.
    for (std::int64_t offset = 0; offset < count; offset += kPage)
        for (const history::Record &r : store->page({}, offset, kPage)) {
            // Made as an object from the start, since a default-built value without captions would
            // be printed as null and not as {}.
            nlohmann::ordered_json captions = nlohmann::ordered_json::object();
            for (const auto &[control, text] : r.captions)
                captions[control] = text;
            // The number counts on across the pages. It is the one that reopen takes, as both read
            // the store in the same order.
            send(Event("history")
                     .with("n", static_cast<long long>(++n))
                     .with("time", r.time)
                     .with("form", r.form)
                     .with("answers", nlohmann::ordered_json(r.answers))
                     .with("captions", std::move(captions)));
        }
}

// Tries the record as a cash-flow sheet, then as days, then as a plan, and at last as the result
// of an application window. The first reading that succeeds decides, and it replaces whatever that
// window held. Sheets and plans reopened this way are not recorded again.
Driver::Status Driver::reopen(std::string_view k, int n)
{
    long long index = 0;
    const auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), index);
    if (ec != std::errc() || end != k.data() + k.size() || index < 1)
        return error(n, "reopen needs an entry number from 1");
    Status status = Status::Continue;
    history::Store *store = historyStore(n, status);
    if (!store)
        return status;
    // Entries are numbered from 1 and offsets from 0, so "reopen 3" reads one record at offset 2.
    // A number past the end gives an empty page.
    const std::vector<history::Record> found = store->page({}, index - 1, 1);
    if (found.empty())
        return error(n, "no history entry " + std::string(k));
    if (std::optional<cashflows::FlowSheet> sheet = history::flowSheetOf(found[0])) {
        flows_ = std::move(sheet);
        send(Event("show").with("form", "Flows").with("from", "History"));
        if (frontEnd_)
            frontEnd_->showFlows(*flows_);
        return Status::Continue;
    }
    if (std::optional<dates::DaySheet> sheet = history::daySheetOf(found[0])) {
        days_ = std::move(sheet);
        send(Event("show").with("form", "Days").with("from", "History"));
        if (frontEnd_)
            frontEnd_->showDays(*days_);
        return Status::Continue;
    }
    if (const std::optional<PlanConditions> conditions = history::planConditionsOf(found[0])) {
        // The origin is left empty, as the plan does not come from a loan window; the show event
        // names the history instead.
        plan_.emplace(*conditions, std::string());
        send(Event("show").with("form", "Plan").with("from", "History"));
        if (frontEnd_)
            frontEnd_->planChanged(&*plan_);
        return Status::Continue;
    }
    const WindowDef *def = app_.windowDef(found[0].form);
    // The test of def has to come first, as toResult is handed the dereferenced definition.
    if (!def || !app_.reopen(found[0].form, history::toResult(found[0], *def)))
        return error(n, "history entry " + std::string(k) + " cannot be reopened");
    return Status::Continue;
}

Driver::Status Driver::historyMenu(std::string_view action, int n)
{
    if (!historyOpen_)
        return error(n, "the history is not open");
    // Handled before the store is asked for, so that the window can be closed even when no history
    // is kept.
    if (action == "close") {
        historyOpen_ = false;
        send(Event("hide").with("form", "History"));
        if (frontEnd_)
            frontEnd_->closeHistory();
        return Status::Continue;
    }
    Status status = Status::Continue;
    history::Store *store = historyStore(n, status);
    if (!store)
        return status;
    if (action == "clear") {
        // A confirmation with nothing queued is answered no.
        bool yes = false;
        // Confirmations have a queue of their own, apart from the answers, and each question uses
        // up one.
        if (!confirmations_.empty()) {
            yes = confirmations_.front();
            confirmations_.pop_front();
        }
        send(
            Event("confirm").with("form", "History").with("text", messages::kHistoryClearQuestion).with("answer", yes));
        // The store is touched only after a yes. Anything short of clearing all of it is told with
        // the store's own notice.
        if (yes && store->clear() != history::Store::Cleared::All)
            send(Event("message")
                     .with("form", "History")
                     .with("title", messages::kAppTitle)
                     .with("text", store->notice()));
        return Status::Continue;
    }
    if (action == "csv" || action == "xlsx") {
        const std::optional<std::string> queued = takeSavePath();
        if (!queued)
            return Status::Continue; // the file dialog is cancelled
        const std::string &path = *queued;
        // Both writers return the reason for a failure as text, and an empty text means that the
        // file was written.
        const std::string failure = action == "csv"
                                        ? history::writeCsv(path, *store, {}, app_.numbers().separators().decimal)
                                        : history::writeWorkbook(path, *store, {}, app_.numbers().separators());
        if (failure.empty())
            send(Event("file").with("form", "History").with("path", path).with("kind", action));
        else
            send(Event("message").with("form", "History").with("title", messages::kAppTitle).with("text", failure));
        return Status::Continue;
    }
    return error(n, "no menu action " + std::string(action) + " on the history");
}

// Opening the window again keeps the series it holds; a new one is started only when none is open.
// The close action is what discards it.
void Driver::openFlows(const Window &w)
{
    if (!flows_)
        flows_.emplace();
    send(Event("show").with("form", "Flows").with("from", w.name()));
    if (frontEnd_)
        frontEnd_->showFlows(*flows_);
}

// As with openFlows, days that are already open keep their dates.
void Driver::openDays(const Window &w)
{
    if (!days_)
        days_.emplace();
    send(Event("show").with("form", "Days").with("from", w.name()));
    if (frontEnd_)
        frontEnd_->showDays(*days_);
}

// A series whose figures cannot be computed is not recorded. There is no flush here: the places
// that read the history flush before they do so.
void Driver::recordFlows()
{
    if (!history_ || !flows_)
        return;
    const Separators sep = app_.numbers().separators();
    const cashflows::FiguresText t = cashflows::describe(flows_->figures(), sep);
    if (!t.error.empty())
        return;
    if (const std::string notice = history_->record(history::flowsRecord(*flows_, t, sep)); !notice.empty())
        toolMessage("Flows", notice);
}

// The figures need both dates, so a sheet with only one of them set is not recorded.
void Driver::recordDays()
{
    if (!history_ || !days_ || !days_->from() || !days_->to())
        return;
    if (const std::string notice = history_->record(history::daysRecord(*days_, app_.numbers().separators()));
        !notice.empty())
        toolMessage("Days", notice);
}

// Takes the form's name in place of a Window, since the cash-flow and days sheets are not windows
// of the application.
void Driver::toolMessage(std::string_view form, std::string_view text)
{
    send(Event("message").with("form", form).with("title", messages::kAppTitle).with("text", text));
    if (frontEnd_)
        frontEnd_->toolMessage(form, text);
}

// As in planCommand, a line that cannot be read ends the script, while a refused value becomes a
// message. Recording and the call to the front end come last, so both see accepted changes only.
Driver::Status Driver::flowsCommand(std::string_view rest, int n)
{
    if (!flows_)
        return error(n, "the cash-flow window is not open");
    const Separators sep = app_.numbers().separators();
    const auto [verb, tail] = firstWord(rest);
    std::string failure;
    if (verb == "add") {
        // AMOUNT alone, or PERIOD-OR-DATE AMOUNT [NOTE]; "-" is no period.
        const auto [first, afterFirst] = firstWord(tail);
        const auto [second, note] = firstWord(afterFirst);
        if (first.empty())
            return error(n, "flows add needs an amount");
        // With no second word the first is the amount. "add 100" has no period, "add 2 100 rent"
        // has period 2, amount 100 and the note "rent", and "add - 100" has an amount without a
        // period.
        const bool alone = second.empty();
        const std::string_view when = alone || first == "-" ? std::string_view() : first;
        // The last argument is the number, counted from 1, of the row that this flow would become.
        const cashflows::FlowReading r =
            cashflows::readFlow(when, alone ? first : second, note, sep, flows_->flows().size() + 1);
        failure = r.flow ? flows_->add(*r.flow) : r.error;
    } else if (verb == "clear" && tail.empty()) {
        flows_->clear();
    } else if (verb == "rate") {
        failure = flows_->setRate(tail, sep);
    } else if (verb == "finance") {
        failure = flows_->setFinance(tail, sep);
    } else if (verb == "reinvest") {
        failure = flows_->setReinvest(tail, sep);
    } else if (verb == "remove" || verb == "move") {
        const std::vector<std::string_view> rows = words(tail);
        std::vector<std::size_t> numbers;
        for (std::string_view r : rows) {
            std::size_t k = 0;
            const auto [end, ec] = std::from_chars(r.data(), r.data() + r.size(), k);
            // Row 0 has to be refused before the subtraction below, which would wrap around to a
            // huge unsigned index.
            if (ec != std::errc() || end != r.data() + r.size() || k < 1)
                return error(n, "a row is a number from 1");
            numbers.push_back(k - 1);
        }
        // The count is tested after the numbers, so a word that is not a number is the error
        // reported first. The upper bound is not tested here; remove and move answer with a text.
        if (numbers.size() != (verb == "remove" ? 1u : 2u))
            return error(n, verb == "remove" ? "flows remove needs a row" : "flows move needs two rows");
        failure = verb == "remove" ? flows_->remove(numbers[0]) : flows_->move(numbers[0], numbers[1]);
    } else {
        return error(n, "cannot read the command: flows " + std::string(rest.substr(0, 70)));
    }
    if (!failure.empty()) {
        toolMessage("Flows", failure);
        return Status::Continue;
    }
    // A series is recorded when its rates are set: the moment its figures
    // are read (not at each row added).
    if (verb == "rate" || verb == "finance" || verb == "reinvest")
        recordFlows();
    if (frontEnd_)
        frontEnd_->flowsChanged(*flows_);
    return Status::Continue;
}

void Driver::dumpFlows()
{
    const Separators sep = app_.numbers().separators();
    const cashflows::FiguresText t = cashflows::describe(flows_->figures(), sep);
    Event e("flows");
    e.with("form", "Flows")
        .with("count", static_cast<long long>(flows_->flows().size()))
        .with("rate", flows_->rateText())
        .with("finance", flows_->financeText())
        .with("reinvest", flows_->reinvestText());
    // When the figures cannot be computed, the event ends with the reason and has none of the
    // figure fields. Otherwise "error" is present as null, so a reader can test the one field in
    // both cases.
    if (!t.error.empty()) {
        e.with("error", t.error);
        send(e);
        return;
    }
    e.withNull("error")
        .with("npv", t.npv)
        .with("npvSpreadsheet", t.npvSpreadsheet)
        .with("irr", nlohmann::ordered_json(t.irr))
        .with("irrSentence", t.irrSentence)
        .with("mirr", t.mirr)
        .with("xnpv", t.xnpv)
        .with("xirr", nlohmann::ordered_json(t.xirr))
        .with("xirrSentence", t.xirrSentence)
        .with("payback", t.payback)
        .with("discountedPayback", t.discountedPayback);
    send(e);
}

// The import shares the path queue with the exports, so a "save" line also names the file to read.
// A cancelled dialog is silent for all of them.
Driver::Status Driver::flowsMenu(std::string_view action, int n)
{
    if (!flows_)
        return error(n, "the cash-flow window is not open");
    const Separators sep = app_.numbers().separators();
    if (action == "csv" || action == "xlsx" || action == "import") {
        const std::optional<std::string> queued = takeSavePath();
        if (!queued)
            return Status::Continue; // the file dialog is cancelled
        const std::string &path = *queued;
        if (action == "csv" || action == "xlsx") {
            const ExportResult written =
                action == "csv" ? writeFlowsCsv(flows_->flows(), path, sep) : writeFlowsWorkbook(*flows_, path, sep);
            if (written.status == ExportStatus::Written)
                send(Event("file").with("form", "Flows").with("path", path).with("kind", action));
            else
                toolMessage("Flows", written.message);
            return Status::Continue;
        }
        // The file is read into a list of its own and goes to the sheet only if reading gave no
        // error. replaceAll can still refuse it, and either reason is told as a message.
        FlowsImport read = readFlowsCsv(path, sep);
        std::string failure = read.error;
        if (failure.empty())
            failure = flows_->replaceAll(std::move(read.flows));
        if (!failure.empty()) {
            toolMessage("Flows", failure);
            return Status::Continue;
        }
        // An import is recorded at once, unlike rows added one by one, which wait for a rate to be
        // set.
        recordFlows();
        send(Event("import")
                 .with("form", "Flows")
                 .with("path", path)
                 .with("count", static_cast<long long>(flows_->flows().size())));
        if (frontEnd_)
            frontEnd_->flowsChanged(*flows_);
        return Status::Continue;
    }
    if (action == "copy") {
        const cashflows::FiguresText t = cashflows::describe(flows_->figures(), sep);
        send(Event("clipboard").with("form", "Flows").with("text", flowsCopyText(*flows_, t, sep)));
        return Status::Continue;
    }
    if (action == "pdf") {
        const std::optional<std::string> queued = takeSavePath();
        if (!queued)
            return Status::Continue; // the file dialog is cancelled
        const std::string &path = *queued;
        const Report report = flowsReport(*flows_, cashflows::describe(flows_->figures(), sep), sep);
        // The front end's writePdf needs a window of the application, and the cash-flow sheet is
        // not one, so the menu window is passed. Without it only the print event is sent.
        const Window *menu = app_.window(app_.menuName());
        if (!frontEnd_ || !menu) {
            // Without Qt there is no PDF: the event says what would be written.
            send(Event("print").with("form", "Flows").with("kind", "pdf").with("path", path));
        } else if (const std::string failure = frontEnd_->writePdf(*menu, report, path); !failure.empty()) {
            toolMessage("Flows", failure);
        } else {
            send(Event("file").with("form", "Flows").with("path", path).with("kind", "pdf"));
        }
        return Status::Continue;
    }
    if (action == "close") {
        // The series is discarded with the window, so the next openFlows starts an empty one.
        flows_.reset();
        send(Event("hide").with("form", "Flows"));
        if (frontEnd_)
            frontEnd_->closeFlows();
        return Status::Continue;
    }
    return error(n, "no menu action " + std::string(action) + " on the cash-flow window");
}

// Dates are passed on as the whole rest of the line and judged by the sheet. A refused one is told
// as a message, and nothing is recorded or shown.
Driver::Status Driver::daysCommand(std::string_view rest, int n)
{
    if (!days_)
        return error(n, "the days window is not open");
    const auto [verb, tail] = firstWord(rest);
    std::string failure;
    if (verb == "from") {
        failure = days_->setFrom(tail);
    } else if (verb == "to") {
        failure = days_->setTo(tail);
    } else if (verb == "add") {
        const std::vector<std::string_view> parts = words(tail);
        if (parts.size() != 2 || (parts[1] != "days" && parts[1] != "months"))
            return error(n, "days add needs a number and days or months");
        // The unit has been tested above, so whatever is not "days" can only be "months".
        failure = days_->setStep(parts[0], parts[1] == "days" ? dates::Step::Days : dates::Step::Months);
    } else {
        return error(n, "cannot read the command: days " + std::string(rest.substr(0, 70)));
    }
    if (!failure.empty()) {
        toolMessage("Days", failure);
        return Status::Continue;
    }
    // Called after every accepted change, but recordDays itself waits until both dates are set: a
    // lone "from" adds no entry, and the "to" that follows does.
    recordDays();
    if (frontEnd_)
        frontEnd_->daysChanged(*days_);
    return Status::Continue;
}

void Driver::dumpDays()
{
    const dates::DayFigures f = days_->figures(app_.numbers().separators());
    // Turns a missing date into a nullopt text, so the event keeps the key with a null value.
    const auto date = [](const std::optional<dates::Date> &d) {
        return d ? std::optional<std::string>(dates::formatDate(*d)) : std::nullopt;
    };
    send(Event("days")
             .with("form", "Days")
             .with("from", date(days_->from()))
             .with("to", date(days_->to()))
             .with("actual", f.actual)
             .with("european360", f.european360)
             .with("us360", f.us360)
             .with("actual360", f.actual360)
             .with("actual365", f.actual365)
             .with("added", f.added));
}

// Copy and pdf both start from daysReport, so they are made from the same figures. Like the
// cash-flow sheet, the days need the menu window for the front end's PDF.
Driver::Status Driver::daysMenu(std::string_view action, int n)
{
    if (!days_)
        return error(n, "the days window is not open");
    const Separators sep = app_.numbers().separators();
    if (action == "copy") {
        send(Event("clipboard").with("form", "Days").with("text", copyText(daysReport(*days_, sep))));
        return Status::Continue;
    }
    if (action == "pdf") {
        const std::optional<std::string> queued = takeSavePath();
        if (!queued)
            return Status::Continue; // the file dialog is cancelled
        const std::string &path = *queued;
        const Window *menu = app_.window(app_.menuName());
        if (!frontEnd_ || !menu) {
            // Without Qt there is no PDF: the event says what would be written.
            send(Event("print").with("form", "Days").with("kind", "pdf").with("path", path));
        } else if (const std::string failure = frontEnd_->writePdf(*menu, daysReport(*days_, sep), path);
                   !failure.empty()) {
            toolMessage("Days", failure);
        } else {
            send(Event("file").with("form", "Days").with("path", path).with("kind", "pdf"));
        }
        return Status::Continue;
    }
    if (action == "close") {
        // The dates are dropped here, so opening the window again starts with empty days.
        days_.reset();
        send(Event("hide").with("form", "Days"));
        if (frontEnd_)
            frontEnd_->closeDays();
        return Status::Continue;
    }
    return error(n, "no menu action " + std::string(action) + " on the days window");
}

void Driver::showHelp(const Window &w)
{
    send(Event("help").with("form", w.name()));
    if (frontEnd_)
        frontEnd_->showHelp(w);
}

void Driver::showAbout(const Window &w)
{
    send(Event("about").with("form", w.name()).with("version", kVersion));
    if (frontEnd_)
        frontEnd_->showAbout(w);
}

// Asks the application to run an action of one of its own windows. An unknown action name, a
// window not ready for it and a disabled action each get their own reason, and all of them end the
// script.
Driver::Status Driver::menu(std::string_view form, std::string_view action, int n)
{
    const std::optional<MenuAction> chosen = menuActionNamed(action);
    if (!chosen)
        return error(n, "no menu action " + std::string(action));
    switch (app_.menu(form, *chosen)) {
    case Application::MenuOutcome::Done:
        break;
    case Application::MenuOutcome::Unavailable:
        return error(n, "no menu action " + std::string(action) + " on a visible " + std::string(form));
    case Application::MenuOutcome::Disabled:
        return error(n, "the menu action " + std::string(action) + " of " + std::string(form) + " is not enabled");
    }
    // The action may have ended the application, in which case no further script line must run.
    return app_.ended() ? Status::Exited : Status::Continue;
}

// Reports a mistake in the script, as opposed to a refusal by the program. The status returned
// makes runLines stop with exit code 2, so callers return it at once.
Driver::Status Driver::error(int line, std::string_view reason)
{
    send(Event("script-error").with("line", line).with("reason", reason));
    return Status::ScriptError;
}

// The form must name a known window, because def is used without a test; execute checks this
// first.
void Driver::dump(std::string_view form)
{
    const WindowDef *def = app_.windowDef(form);
    const Window *w = app_.window(form);
    send(Event("window")
             .with("form", def->name)
             .with("caption", def->caption)
             .with("state", stateName(app_.state(form))));
    // A window that does not exist yet is dumped from a temporary one built from its definition,
    // so its controls are listed in their initial state.
    const Window initial(*def);
    const Window &shown = w ? *w : initial;
    for (const ControlState &c : shown.controls()) {
        const ControlSpec &s = *c.row;
        Event e("control");
        e.with("form", def->name)
            .with("control", s.name)
            .with("kind", kindName(s.kind))
            .with("caption", c.caption)
            .with("left", s.left)
            .with("top", s.top)
            .with("width", s.width)
            .with("height", s.height)
            .with("background", colour(s.background))
            .with("color", colour(s.color))
            .with("align", s.align == Align::Centre ? "centre" : "left")
            .with("font", s.font)
            .with("size", s.fontSize)
            .with("bold", s.bold);
        // An option is reported as true or false, a check box as its number. The other kinds have
        // no value but keep the key, as null.
        if (s.kind == ControlKind::Option)
            e.with("value", c.value != 0);
        else if (s.kind == ControlKind::Check)
            e.with("value", c.value);
        else
            e.withNull("value");
        send(e);
    }
}

// Runs one script line; n is needed only for error events. The tests are tried from top to bottom,
// and a command with the wrong number of words matches none of them and reaches the error at the
// end. The special names Schedule, Plan, Compare, History, Flows and Days therefore have to be
// tested before the general menu and dump commands.
Driver::Status Driver::execute(std::string_view line, int n)
{
    // Lets a script with CRLF line ends read like one with plain newlines.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty() || line.front() == '#')
        return Status::Continue;

    const auto [command, rest] = firstWord(line);
    // Handled before the line is cut into words, so the answer keeps its blanks. "answer" alone
    // queues an empty text, which is not the same as a cancel.
    if (command == "answer") {
        answers_.emplace_back(std::string(rest));
        return Status::Continue;
    }
    const std::vector<std::string_view> args = words(rest);
    const auto needArgs = [&](std::size_t count) { return args.size() == count; };
    const auto knownForm = [&](std::string_view f) { return app_.windowDef(f) != nullptr; };

    if (command == "cancel" && needArgs(0)) {
        answers_.emplace_back(std::nullopt);
        return Status::Continue;
    }
    if (command == "separators" && needArgs(2)) {
        const auto d = singleCodePoint(args[0]);
        const auto g = singleCodePoint(args[1]);
        // Two equal separators would leave a number such as "1.234" with two readings.
        if (!d || !g || *d == *g)
            return error(n, "separators need two different single characters");
        // A separator that a number is also made of would change what it reads as.
        const auto partOfNumbers = [](char32_t c) {
            return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'e' || c == U'E' || c <= U' ' ||
                   c == 0x7f;
        };
        if (partOfNumbers(*d) || partOfNumbers(*g))
            return error(n, "a separator cannot be a digit, a sign, the exponent letter or a blank");
        app_.setSeparators({*d, *g});
        return Status::Continue;
    }
    if (command == "select" && needArgs(1)) {
        if (!app_.selectOption(args[0]))
            return error(n, "no option " + std::string(args[0]) + " on a visible Form1");
        return Status::Continue;
    }
    // Must stand before the general check command, which looks the name up among the application's
    // windows.
    if (command == "check" && needArgs(3) && (args[0] == "Schedule" || args[0] == "Plan")) {
        // "Subtotali annuali", the one check box of the schedule and of the
        // plan; the front end ticks its own as well.
        const bool schedule = args[0] == "Schedule";
        const std::string window = schedule ? "schedule" : "plan";
        if (schedule ? !schedule_ : !plan_)
            return error(n, "the " + window + " is not open");
        if (args[1] != "Subtotals")
            return error(n, "no check box " + std::string(args[1]) + " on the " + window);
        if (args[2] != "0" && args[2] != "1")
            return error(n, "a check box is set to 0 or 1");
        // A reference, so that the assignment below changes the flag of the chosen window. The
        // exports read that flag later.
        bool &subtotals = schedule ? scheduleSubtotals_ : planSubtotals_;
        subtotals = args[2] == "1";
        if (frontEnd_) {
            const std::string_view action = subtotals ? "subtotals" : "nosubtotals";
            if (schedule)
                frontEnd_->scheduleAction(action, {});
            else
                frontEnd_->planAction(action, {});
        }
        return Status::Continue;
    }
    if (command == "check" && needArgs(3)) {
        // Tested apart from setCheck, so that a misspelt window gets another reason than a window
        // that is not visible.
        if (!knownForm(args[0]))
            return error(n, "no window " + std::string(args[0]));
        if (args[2] != "0" && args[2] != "1")
            return error(n, "a check box is set to 0 or 1");
        if (!app_.setCheck(args[0], args[1], args[2] == "1" ? 1 : 0))
            return error(n, "no check box " + std::string(args[1]) + " on a visible " + std::string(args[0]));
        return Status::Continue;
    }
    if (command == "click" && needArgs(2)) {
        if (!knownForm(args[0]))
            return error(n, "no window " + std::string(args[0]));
        if (!app_.click(args[0], args[1]))
            return error(n, "no button " + std::string(args[1]) + " on a visible " + std::string(args[0]));
        // A click can end the application, and so can closing a window below; Exited then stops
        // the script with exit code 0.
        return app_.ended() ? Status::Exited : Status::Continue;
    }
    if (command == "close" && needArgs(1)) {
        if (!knownForm(args[0]))
            return error(n, "no window " + std::string(args[0]));
        if (!app_.close(args[0]))
            return error(n, std::string(args[0]) + " is not visible");
        return app_.ended() ? Status::Exited : Status::Continue;
    }
    if (command == "save") {
        // The path is the whole rest of the line and not a word, so it may contain blanks.
        if (rest.empty())
            return error(n, "save needs a path");
        savePaths_.emplace_back(rest);
        return Status::Continue;
    }
    if (command == "confirm" && needArgs(1)) {
        if (args[0] != "yes" && args[0] != "no")
            return error(n, "a confirmation is yes or no");
        confirmations_.push_back(args[0] == "yes");
        return Status::Continue;
    }
    if (command == "wait" && needArgs(1)) {
        int ms = -1;
        const auto [end, ec] = std::from_chars(args[0].data(), args[0].data() + args[0].size(), ms);
        // Starting at -1 is not enough to catch bad input: the end of the word and the error code
        // are tested too, so "50ms" and a number too large for an int are refused.
        if (ec != std::errc() || end != args[0].data() + args[0].size() || ms < 0 || ms > kLongestWait)
            return error(n, "wait needs a number of milliseconds from 0 to " + std::to_string(kLongestWait));
        // Without a front end there is nothing to wait for, so the line is checked and then passes
        // at once.
        if (frontEnd_)
            frontEnd_->wait(ms);
        return Status::Continue;
    }
    if (command == "menu" && needArgs(2) && args[0] == "Schedule")
        return scheduleMenu(args[1], n);
    if (command == "schedule")
        return scheduleCommand(args, n);
    if (command == "plan")
        return planCommand(rest, n);
    if (command == "menu" && needArgs(2) && args[0] == "Plan")
        return planMenu(args[1], n);
    if (command == "menu" && needArgs(2) && args[0] == "Compare")
        return compareMenu(args[1], n);
    if (command == "dump" && needArgs(1) && args[0] == "Plan") {
        if (!plan_)
            return error(n, "the plan is not open");
        dumpPlan();
        return Status::Continue;
    }
    if (command == "dump" && needArgs(1) && args[0] == "Compare") {
        dumpCompare();
        return Status::Continue;
    }
    if (command == "menu" && needArgs(2) && args[0] == "History")
        return historyMenu(args[1], n);
    if (command == "menu" && needArgs(2) && args[0] == "Flows")
        return flowsMenu(args[1], n);
    if (command == "menu" && needArgs(2) && args[0] == "Days")
        return daysMenu(args[1], n);
    if (command == "flows")
        return flowsCommand(rest, n);
    if (command == "days")
        return daysCommand(rest, n);
    if (command == "dump" && needArgs(1) && (args[0] == "Flows" || args[0] == "Days")) {
        // Picks the sheet that the name asks for and tests that one alone, as dumpFlows and
        // dumpDays use theirs without a test.
        if (args[0] == "Flows" ? !flows_ : !days_)
            return error(n, "the " + std::string(args[0] == "Flows" ? "cash-flow" : "days") + " window is not open");
        if (args[0] == "Flows")
            dumpFlows();
        else
            dumpDays();
        return Status::Continue;
    }
    if (command == "reopen" && needArgs(1))
        return reopen(args[0], n);
    if (command == "dump" && needArgs(1) && args[0] == "Schedule") {
        if (!schedule_)
            return error(n, "the schedule is not open");
        dumpSchedule();
        return Status::Continue;
    }
    if (command == "dump" && needArgs(1) && args[0] == "History") {
        Status status = Status::Continue;
        // Called for its test and its error event; the pointer itself is not needed, as
        // dumpHistory fetches the store again.
        if (historyStore(n, status))
            dumpHistory();
        return status;
    }
    if (command == "menu" && needArgs(2)) {
        if (!knownForm(args[0]))
            return error(n, "no window " + std::string(args[0]));
        return menu(args[0], args[1], n);
    }
    if (command == "dump" && needArgs(1)) {
        if (!knownForm(args[0]))
            return error(n, "no window " + std::string(args[0]));
        dump(args[0]);
        return Status::Continue;
    }
    // Quotes at most the first 80 bytes of the line, so that a very long one does not fill the
    // event.
    return error(n, "cannot read the command: " + std::string(line.substr(0, 80)));
}

namespace {

// End means that no byte at all was read. A last line without a newline still counts as Line, and
// the next call then gives End.
enum class LineRead { Line, End, TooLong };

// One line, without its end; a line longer than kLongestLine is not kept
// whole in memory.
LineRead readLine(std::istream &in, std::string &line)
{
    line.clear();
    std::streambuf *buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        // Reads from the buffer directly, which leaves the stream's state flags alone. A failed
        // read looks like the end here; runLines tells the two apart with readError.
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof())
            return any ? LineRead::Line : LineRead::End;
        any = true;
        if (c == '\n')
            return LineRead::Line;
        // Room for a carriage return before the line end.
        if (line.size() > kLongestLine)
            return LineRead::TooLong;
        // Reached with at most kLongestLine bytes in the line, so it can grow to one byte more.
        // With a limit of 10, an eleventh byte is kept and a twelfth gives TooLong.
        line.push_back(static_cast<char>(c));
    }
}

// Feeds the script to the driver line by line and turns the result into the exit code: 0 when the
// script ends or the application quits, 2 for an error in a line or in reading.
int runLines(std::istream &in, Driver &driver)
{
    std::string line;
    int n = 0;
    for (;;) {
        const LineRead read = readLine(in, line);
        // Counted before the line is looked at, so numbers start at 1 and blank lines and remarks
        // count as well.
        ++n;
        if (read == LineRead::End)
            break;
        // The one extra byte that readLine allows is accepted only as a carriage return, which
        // execute removes. With a limit of 10, ten characters and a carriage return pass, while
        // eleven characters do not.
        if (read == LineRead::TooLong || (line.size() > kLongestLine && line.back() != '\r')) {
            driver.reportError(n, "a line is longer than " + std::to_string(kLongestLine) + " bytes");
            return 2;
        }
        switch (driver.execute(line, n)) {
        case Driver::Status::Continue:
            break;
        case Driver::Status::Exited:
            return 0;
        case Driver::Status::ScriptError:
            return 2;
        }
    }
    // A script cut short by a failed read did not end.
    if (const int error = readError(in); error != 0) {
        // The number is one past the last line that was read, since the attempt that found the end
        // was counted too.
        driver.reportError(n, std::string("the script cannot be read: ") + std::strerror(error));
        return 2;
    }
    return 0;
}

} // namespace

// Runs without a front end, so the driver's constructor starts the application itself and the
// first events can be printed before any script line is read.
int runScript(std::istream &in, std::ostream &out, history::Keeper *history)
{
    Driver driver(
        [&out](const Event &e) {
            out << e.line() << '\n';
            // Flushed after each event, so that a program reading the output through a pipe sees
            // it at once.
            out.flush();
        },
        nullptr, Separators{}, history);
    return runLines(in, driver);
}

int runScript(std::istream &in, std::ostream &out, FrontEnd &frontEnd, Separators separators,
              const std::function<void(Driver &)> &prepare, history::Keeper *history)
{
    Driver driver(
        [&out](const Event &e) {
            out << e.line() << '\n';
            out.flush();
        },
        &frontEnd, separators, history);
    // The order matters: the constructor does not start the application when it is given a front
    // end, so the caller can attach it here. Starting comes next, and the first windows then reach
    // a front end that is ready for them.
    prepare(driver);
    driver.app().start();
    return runLines(in, driver);
}

} // namespace velmora::replay
