// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/application.h"
#include "calculators/loan/plan_session.h"
#include "calculators/loan/schedule.h"
#include "cashflows/flows.h"
#include "dates/day_sheet.h"
#include "history/keeper.h"
#include "replay/event.h"

#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora::replay {

// The real windows a script can drive (velmora --script): every effect the
// core has reaches them after its event is printed, and they fill their own
// dialogs with what the script queued.
class FrontEnd : public Port {
public:
    // Shows the real prompt, typed in with `answer` and accepted, or cancelled
    // when it is nullopt; returns what the dialog gave.
    virtual std::optional<std::string> askScripted(const Window &window, std::string_view prompt,
                                                   const std::optional<std::string> &answer) = 0;
    // Lets the windows and the screen catch up for ms milliseconds.
    virtual void wait(int ms) = 0;
    // Shows the schedule the driver built for a window's "schedule" action.
    virtual void showSchedule(const Window &window, const Schedule &schedule) = 0;
    // An action of the open schedule window ("pdf" to path, "print" on the
    // default printer, "close"): "" when done, or the Italian sentence of a
    // failure.
    virtual std::string scheduleAction(std::string_view action, const std::string &path) = 0;
    virtual void closeHistory() = 0;
    // The cash-flow and days windows: shown with the driver's own model,
    // told of every change to it, closed; a message over one of them.
    virtual void showFlows(const cashflows::FlowSheet &) {}
    virtual void flowsChanged(const cashflows::FlowSheet &) {}
    virtual void closeFlows() {}
    virtual void showDays(const dates::DaySheet &) {}
    virtual void daysChanged(const dates::DaySheet &) {}
    virtual void closeDays() {}
    virtual void toolMessage(std::string_view /*form*/, std::string_view /*text*/) {}
    // The loan plan the driver keeps was opened or changed (plan is nullptr
    // once it is closed), or the comparison changed.
    virtual void planChanged(const PlanSession * /*plan*/) {}
    virtual void comparisonChanged(const PlanComparison &) {}
    // An action of the open plan window ("pdf" to path, "print"): "" when
    // done, or the Italian sentence of a failure.
    virtual std::string planAction(std::string_view /*action*/, const std::string & /*path*/) { return {}; }
};

// Runs the core with a scripted port: user actions come from script lines,
// prompt answers from a queue filled by "answer" and "cancel" lines, and every
// effect the program has is reported as an Event.
class Driver : private Port {
public:
    enum class Status { Continue, Exited, ScriptError };

    // With a front end, the script drives its real windows as well; with a
    // keeper, every result goes into the history.
    explicit Driver(std::function<void(const Event &)> sink, FrontEnd *frontEnd = nullptr, Separators separators = {},
                    history::Keeper *history = nullptr);

    // Carries out one script line (1-based number for error reports).
    Status execute(std::string_view line, int lineNumber);

    Application &app() { return app_; }
    const Application &app() const { return app_; }

    // Reports a line that cannot be read as a script error.
    void reportError(int line, std::string_view reason) { error(line, reason); }

    // What the scripted printer answers; tests set it to exercise failures.
    void setPrintOutcome(PrintOutcome outcome) { printOutcome_ = outcome; }

private:
    void created(const Window &window) override;
    void shown(const Window &window) override;
    void hidden(const Window &window) override;
    void captionChanged(const Window &window, const ControlState &control) override;
    void resultChanged(const Window &window) override;
    void valueChanged(const Window &window, const ControlState &control) override;
    std::optional<std::string> ask(const Window &window, std::string_view prompt) override;
    void message(const Window &window, std::string_view text) override;
    PrintOutcome print(const Window &window) override;
    void quit() override;
    std::optional<std::string> askSavePath(const Window &window, std::string_view suggestedName,
                                           FileKind kind) override;
    std::string writePdf(const Window &window, const Report &report, const std::string &path) override;
    std::string writeWorkbook(const Window &window, const Report &report, const std::string &path) override;
    void fileWritten(const Window &window, const std::string &path, FileKind kind) override;
    void printReport(const Window &window, const Report &report, bool preview) override;
    void copy(const Window &window, const Report &report, const std::string &plainText) override;
    void openSchedule(const Window &window) override;
    void openHistory(const Window &window) override;
    void openFlows(const Window &window) override;
    void openDays(const Window &window) override;
    void openPlan(const Window &window) override;
    void showHelp(const Window &window) override;
    void showAbout(const Window &window) override;

    Status menu(std::string_view form, std::string_view action, int line);
    Status scheduleMenu(std::string_view action, int line);
    // "schedule extra AFTER AMOUNT term|instalment" and "schedule clear".
    Status scheduleCommand(std::span<const std::string_view> args, int line);
    Status historyMenu(std::string_view action, int line);
    Status planCommand(std::string_view rest, int line);
    Status planMenu(std::string_view action, int line);
    Status compareMenu(std::string_view action, int line);
    void dumpPlan();
    void recordPlan();
    void dumpCompare();
    // A refusal of the plan window, told as its message box.
    void planMessage(std::string_view text);
    void dumpSchedule();
    void dumpHistory();
    Status flowsCommand(std::string_view rest, int line);
    Status flowsMenu(std::string_view action, int line);
    void dumpFlows();
    Status daysCommand(std::string_view rest, int line);
    Status daysMenu(std::string_view action, int line);
    void dumpDays();
    // The open series or dates, into the history.
    void recordFlows();
    void recordDays();
    // A message over the cash-flow or days window.
    void toolMessage(std::string_view form, std::string_view text);
    Status reopen(std::string_view k, int line);
    // The history's entries for a listing, newest first, or a script error.
    history::Store *historyStore(int line, Status &status);
    // Shows what the history has to say (a file set aside, recording stopped
    // or working again) as messages of w.
    void tellHistory(const Window &w, std::string first = {});

    void send(const Event &e);
    // The next queued answer to a file dialog, used up; nullopt: the dialog is cancelled.
    std::optional<std::string> takeSavePath();
    Status error(int line, std::string_view reason);
    void dump(std::string_view form);

    std::function<void(const Event &)> sink_;
    std::deque<std::optional<std::string>> answers_;
    std::deque<std::string> savePaths_; // answers to the next file dialogs
    std::deque<bool> confirmations_;    // answers to the next confirmations
    FrontEnd *frontEnd_ = nullptr;
    history::Keeper *history_ = nullptr;
    // The open schedule window's schedule and the window it came from.
    std::optional<Schedule> schedule_;
    std::optional<Schedule> closedSchedule_; // the last one closed, for its extra repayments
    std::string scheduleFrom_;
    bool scheduleSubtotals_ = false; // the schedule window shows yearly subtotals
    bool planSubtotals_ = false;     // the plan window shows yearly subtotals
    bool historyOpen_ = false;
    // The open cash-flow and days windows' models.
    std::optional<cashflows::FlowSheet> flows_;
    std::optional<dates::DaySheet> days_;
    // The open loan plan and the offers compared.
    std::optional<PlanSession> plan_;
    PlanComparison comparison_;
    PrintOutcome printOutcome_ = PrintOutcome::Printed;
    Application app_;
};

// Reads a script line by line and prints one JSON line per event, flushing
// after each. Returns the exit status: 0, or 2 after a script error.
int runScript(std::istream &in, std::ostream &out, history::Keeper *history = nullptr);

// The same with the real windows of a front end; `prepare` is called once the
// driver exists (the front end attaches its windows to the application).
int runScript(std::istream &in, std::ostream &out, FrontEnd &frontEnd, Separators separators,
              const std::function<void(Driver &)> &prepare, history::Keeper *history = nullptr);

} // namespace velmora::replay
