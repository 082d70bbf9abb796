// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sessions: the input bytes become replay script lines (separators,
// selects, ticks, answers of any bytes and length, cancels, clicks, closes),
// carried out one by one by the replay driver as velmora-replay does. After each
// line the events it caused are checked:
// - a caption that is not one of the answers typed in that click, not empty and
//   not the formula text is a number written by the number-to-text rule, no
//   caption shows "nan" or "inf", and the same prompts always lead to the same
//   formula text;
// - a data-entry click shows at most one message, and a click whose calculation
//   failed (a message other than the insufficient-data one) writes no caption;
// - a click writes captions only on its own window.
//
// Encoding: each command starts with a byte whose value modulo 10 chooses it;
// the bytes after it choose its arguments (see nextLine).
#include "app/application.h"
#include "calculators/loan/plan_fields.h"
#include "messages/messages.h"
#include "program/windows.h"
#include "replay/replay.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using velmora::CommandRole;
using velmora::ControlKind;
using velmora::Separators;
using velmora::WindowDef;
using velmora::replay::Driver;
using velmora::replay::Event;

class Bytes {
public:
    Bytes(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

struct SeparatorPair {
    const char *decimal;
    const char *grouping;
};
constexpr SeparatorPair kSeparators[] = {
    {".", ","}, {",", "."}, {",", "\u202F"}, {",", "\u00A0"}, {".", "'"}, {"\u066B", "\u066C"}, {",", "_"},
};

// Answers worth trying more often than random bytes would give them.
constexpr std::string_view kAnswers[] = {
    "2",
    "5",
    "10",
    "12",
    "1000",
    "100",
    "0",
    "1",
    "-1",
    "3",
    "0,5",
    "0.5",
    "1.000",
    "1,000",
    "5,0",
    "0,0125",
    "0.0125",
    "-0",
    "1e308",
    "1e309",
    "1E-320",
    "1e-400",
    "+",
    "-",
    ",",
    ".",
    " ",
    "nan",
    "inf",
    "0x10",
    "1647,01",
    "1647.01",
    "15528,23",
    "15528.23",
    "99999999999999999999",
    "1e99999999999999999999",
    " 12 ",
    "1,5e3",
    "360",
    "-1e308",
    "4,94065645841247E-324",
};

std::string_view visibleForm(const Driver &driver)
{
    for (const WindowDef *def : velmora::allWindows())
        if (driver.app().state(def->name) == velmora::WindowState::Visible)
            return def->name;
    return "Form1";
}

// Mostly the visible window; sometimes any window (a script error when hidden).
std::string pickForm(Bytes &in, const Driver &driver)
{
    const std::uint8_t b = in.next();
    if (b < 224)
        return std::string(visibleForm(driver));
    const auto windows = velmora::allWindows();
    return std::string(windows[b % windows.size()]->name);
}

// Names sorted by their number (Option2 before Option10), so that the bytes
// choosing a control do not depend on the order of a window's table.
void sortByNumber(std::vector<std::string_view> &names)
{
    std::sort(names.begin(), names.end(), [](std::string_view a, std::string_view b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
}

std::vector<std::string_view> controlsOfKind(const WindowDef &def, ControlKind kind)
{
    std::vector<std::string_view> out;
    for (const velmora::ControlSpec &c : def.controls)
        if (c.kind == kind)
            out.push_back(c.name);
    sortByNumber(out);
    return out;
}

std::vector<std::string_view> commandsOf(const WindowDef &def)
{
    std::vector<std::string_view> out;
    for (const velmora::CommandBinding &b : def.commands)
        out.push_back(b.command);
    sortByNumber(out);
    return out;
}

// The next script line, from the bytes.
std::string nextLine(Bytes &in, const Driver &driver)
{
    switch (in.next() % 12) {
    case 0: {
        const SeparatorPair &p = kSeparators[in.next() % std::size(kSeparators)];
        return std::string("separators ") + p.decimal + " " + p.grouping;
    }
    case 1: {
        const auto options = controlsOfKind(*velmora::findWindowDef("Form1"), ControlKind::Option);
        const std::size_t k = in.next() % (options.size() + 1);
        return "select " + (k < options.size() ? std::string(options[k]) : std::string("Option9"));
    }
    case 2: {
        const std::string form = pickForm(in, driver);
        const auto checks = controlsOfKind(*velmora::findWindowDef(form), ControlKind::Check);
        const std::uint8_t b = in.next();
        const std::string check =
            checks.empty() ? "Check" + std::to_string(2 + b % 5) : std::string(checks[b % checks.size()]);
        return "check " + form + " " + check + ((in.next() & 1) ? " 1" : " 0");
    }
    case 3: {
        // Any bytes but the line end, up to 64 KiB.
        std::size_t length = in.next();
        if (length >= 250)
            length = std::size_t(in.next()) << 8 | in.next();
        std::string answer;
        for (std::size_t k = 0; k < length && !in.empty(); ++k)
            if (const char c = static_cast<char>(in.next()); c != '\n')
                answer += c;
        return "answer " + answer;
    }
    case 4:
        return "answer " + std::string(kAnswers[in.next() % std::size(kAnswers)]);
    case 5: {
        // A long answer: a short piece repeated, mostly to a few kilobytes,
        // sometimes to 100 000 bytes and more.
        std::string piece;
        for (std::size_t k = 1 + in.next() % 8; k > 0; --k)
            if (const char c = static_cast<char>(in.next()); c != '\n')
                piece += c;
        const std::uint8_t b = in.next();
        const std::size_t length = b < 240 ? std::size_t(b) * 16 : std::size_t(b - 239) * 10000;
        std::string answer;
        while (!piece.empty() && answer.size() < length)
            answer += piece;
        return "answer " + answer;
    }
    case 6:
        return "cancel";
    case 7:
    case 8: {
        const std::string form = pickForm(in, driver);
        const auto commands = commandsOf(*velmora::findWindowDef(form));
        const std::uint8_t b = in.next();
        if (b % (commands.size() + 1) < commands.size())
            return "click " + form + " " + std::string(commands[b % (commands.size() + 1)]);
        return "click " + form + " Command" + std::to_string(1 + b % 4);
    }
    case 9: {
        // Any menu action on any window, also those it does not have; a
        // "wait" or "confirm" now and then.
        const auto items = velmora::menuItems();
        const std::uint8_t b = in.next();
        if (b % (items.size() + 2) == items.size())
            return "wait " + std::to_string(in.next());
        if (b % (items.size() + 2) == items.size() + 1)
            return (in.next() & 1) ? "confirm yes" : "confirm no";
        // Now and then the schedule's or the history's commands, opened or not.
        if (const std::uint8_t c = in.next(); c < 48) {
            constexpr const char *kOthers[] = {"dump Schedule",
                                               "menu Schedule csv",
                                               "menu Schedule pdf",
                                               "menu Schedule print",
                                               "menu Schedule close",
                                               "dump History",
                                               "menu History clear",
                                               "menu History close",
                                               "reopen 1",
                                               "menu History csv",
                                               "menu Schedule xlsx",
                                               "menu History xlsx",
                                               "check Schedule Subtotals 1",
                                               "menu Days copy",
                                               "menu Days pdf",
                                               "menu Days close"};
            return kOthers[c % std::size(kOthers)];
        } else if (c < 64) {
            // Extra repayments on the open schedule, of any period and amount.
            if (c == 63)
                return "schedule clear";
            const std::string period = std::to_string(static_cast<int>(in.next()) * 7 - 30);
            const std::string amount(kAnswers[in.next() % std::size(kAnswers)]);
            return "schedule extra " + period + " " + (amount.empty() ? std::string("0") : amount) +
                   ((in.next() & 1) ? " term" : " instalment");
        }
        return "menu " + pickForm(in, driver) + " " + std::string(items[b % items.size()].script);
    }
    case 10: {
        // The loan plan's commands, open or not, with answers of the table
        // or any bytes as values.
        const std::uint8_t b = in.next();
        const auto value = [&] {
            if (in.next() & 1)
                return std::string(kAnswers[in.next() % std::size(kAnswers)]);
            std::string v;
            for (std::size_t k = in.next() % 24; k > 0 && !in.empty(); --k)
                if (const char c = static_cast<char>(in.next()); c != '\n')
                    v += c;
            return v;
        };
        const char *keep = (in.next() & 1) ? " term" : " instalment";
        switch (b % 8) {
        case 0:
        case 1: {
            const auto fields = velmora::planFields();
            const std::uint8_t f = in.next();
            const std::string key = f % (fields.size() + 1) < fields.size()
                                        ? std::string(fields[f % (fields.size() + 1)].key)
                                        : std::string("bogus");
            return "plan set " + key + " " + value();
        }
        case 2:
            return "plan rate " + value() + " " + value() + keep;
        case 3:
            return "plan extra " + value() + " " + value() + keep;
        case 4:
            return "plan penalty " + value();
        default: {
            constexpr const char *kPlan[] = {"plan clear",         "dump Plan",
                                             "menu Plan compare",  "menu Plan copy",
                                             "menu Plan close",    "dump Compare",
                                             "menu Compare clear", "menu Plan csv",
                                             "menu Form1 plan",    "check Plan Subtotals 1",
                                             "menu Plan xlsx",     "menu Plan print"};
            return kPlan[in.next() % std::size(kPlan)];
        }
        }
    }
    default:
        return "close " + pickForm(in, driver);
    }
}

[[noreturn]] void fail(const std::string &what, const std::vector<std::string> &script)
{
    std::fprintf(stderr, "%s\nscript:\n", what.c_str());
    for (const std::string &line : script)
        std::fprintf(stderr, "  %.200s%s\n", line.c_str(), line.size() > 200 ? "..." : "");
    std::abort();
}

bool mentionsNanOrInf(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

// The label a window writes its formula text into.
std::string_view formulaLabel(std::string_view form)
{
    return velmora::findWindowDef(form)->roles.formula;
}

// Whether a caption may be a number in the rule's form; empty when it is.
std::string numberProblem(const std::string &text, Separators sep)
{
    double x = 0;
    try {
        x = velmora::readNumber(text, sep);
    } catch (const velmora::CalcFailure &) {
        // Next to the largest double, 15 digits round up beyond it and do not
        // read back: the rule writes that one text for all of them.
        if (text == velmora::numberToText(DBL_MAX, sep) || text == velmora::numberToText(-DBL_MAX, sep))
            return {};
        return "a caption is neither an answer, the formula nor a number";
    }
    if (!std::isfinite(x))
        return "a caption reads as a value that is not finite";
    const std::string again = velmora::numberToText(x, sep);
    // Below the normal range a 15-digit decimal need not survive the trip
    // through a double; there the rule only has to write a number that reads
    // back to the same double.
    if (x != 0 && std::fabs(x) < DBL_MIN) {
        if (velmora::readNumber(again, sep) != x)
            return "a tiny caption's number does not read back";
        return {};
    }
    if (again != text)
        return "a caption is a number not written by the number-to-text rule (rule gives \"" + again + "\")";
    return {};
}

// formulas: the formula text each window showed after each sequence of
// prompts so far; the same prompts always lead to the same formula.
void checkStep(const std::vector<Event> &events, const std::string &line, const Driver &driver,
               const std::vector<std::string> &script, std::map<std::string, std::string> &formulas)
{
    // The role of the button a click line pressed.
    bool dataEntry = false;
    std::string clickedForm;
    if (line.rfind("click ", 0) == 0) {
        const std::size_t sp = line.find(' ', 6);
        clickedForm = line.substr(6, sp - 6);
        const std::string command = line.substr(sp + 1);
        for (const velmora::CommandBinding &b : velmora::findWindowDef(clickedForm)->commands)
            if (b.command == command)
                dataEntry = b.role == CommandRole::DataEntry;
    }

    std::vector<std::string> answers;
    std::string prompts = clickedForm;
    int messages = 0;
    bool failed = false;
    bool captions = false;
    for (const Event &e : events) {
        if (e.type() == "prompt") {
            answers.push_back(e.answer().value_or(std::string()));
            prompts += "\n" + e.text();
        }
        if (e.type() == "message" && dataEntry) {
            ++messages;
            failed = failed || e.text() != velmora::messages::kInsufficientData;
        }
        captions = captions || e.type() == "caption";
    }
    if (messages > 1)
        fail("a data-entry click showed " + std::to_string(messages) + " messages", script);
    if (failed && captions)
        fail("a failed calculation changed a label", script);

    const Separators sep = driver.app().numbers().separators();
    for (const Event &e : events) {
        if (e.type() != "caption")
            continue;
        const std::string where = e.form() + " " + e.control() + " = \"" + e.text().substr(0, 200) + "\": ";
        if (e.form() != clickedForm)
            fail(where + "a click wrote on another window", script);
        if (e.text().empty() || std::find(answers.begin(), answers.end(), e.text()) != answers.end())
            continue;
        if (mentionsNanOrInf(e.text()))
            fail(where + "a caption shows nan or inf", script);
        if (e.control() == formulaLabel(e.form())) {
            const auto [known, added] = formulas.emplace(prompts, e.text());
            if (!added && known->second != e.text())
                fail(where + "the same prompts led to another formula \"" + known->second + "\"", script);
            continue;
        }
        if (const std::string problem = numberProblem(e.text(), sep); !problem.empty())
            fail(where + problem, script);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<Event> events;
    Driver driver([&events](const Event &e) { events.push_back(e); });
    std::vector<std::string> script;
    std::map<std::string, std::string> formulas;
    Bytes in(data, size);
    int lineNumber = 0;
    while (!in.empty()) {
        const std::string line = nextLine(in, driver);
        script.push_back(line);
        events.clear();
        const auto start = std::chrono::steady_clock::now();
        const Driver::Status status = driver.execute(line, ++lineNumber);
        // Each step must answer within a second; libFuzzer's own timeout covers
        // the whole input, which may hold several long loan schedules.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1))
            fail("a step took more than a second: " + line, script);
        checkStep(events, line, driver, script, formulas);
        if (status != Driver::Status::Continue)
            break;
    }
    return 0;
}
