// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile answers on every window: each answer of the table is given at each
// prompt position, with a plain number at the other prompts. A click either
// computes (every caption that is not an answer is empty, the window's formula
// text or a number written by the number-to-text rule, never nan or inf) or shows
// one message and changes no label. On a calculator window an empty answer
// elsewhere leads to the insufficient-data message, and the echoes then show the
// hostile text exactly as typed.
#include "core/replay_harness.h"
#include "messages/messages.h"
#include "program/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::answerLines;
using testing::replaySession;
using testing::Session;

// The answers, written for a point as decimal separator and a comma as
// grouping symbol; for the Italian pair the two are swapped.
struct Hostile {
    const char *name;
    std::string text;
};

std::vector<Hostile> hostileAnswers()
{
    using namespace std::string_literals;
    return {
        {"100 000 digits", std::string(100000, '9')},
        {"100 000 letters", std::string(100000, 'x')},
        {"a number and 99 999 blanks", "2" + std::string(99999, ' ')},
        {"100 000 zeros before a number", std::string(99999, '0') + "2"},
        {"NUL alone", "\0"s},
        {"NUL inside a number", "1\0"s
                                "2"},
        {"NUL after a number", "2\0"s},
        {"control characters", "\x01\x02\x1b[0m\x7f"},
        {"a tab before a number", "\t2"},
        {"a backspace inside a number", "2\b5"},
        {"a vertical tab and form feed around", "\v2\f"},
        {"Arabic-Indic digits", "\u0662\u0665"},
        {"Eastern Arabic-Indic digits", "\u06F2\u06F5"},
        {"full-width digits", "\uFF12\uFF15"},
        {"Devanagari digits", "\u0968"},
        {"a full-width digit after an ASCII one", "2\uFF15"},
        {"right-to-left override", "\u202E25"},
        {"right-to-left mark", "\u200F2"},
        {"Hebrew text", "\u05E9\u05EA\u05D9\u05D9\u05DD"},
        {"Arabic text", "\u0627\u062B\u0646\u0627\u0646"},
        {"a no-break space around", "\u00A02\u00A0"},
        {"invalid UTF-8", "\xff\xfe"
                          "2"},
        {"1e308", "1e308"},
        {"-1e308", "-1e308"},
        {"1e309", "1e309"},
        {"-1e309", "-1e309"},
        {"-0", "-0"},
        {"1e-400", "1e-400"},
        {"1e-308", "1e-308"},
        {"a subnormal", "4.94065645841247E-324"},
        {"the largest double rounded to 15 digits", "1.79769313486232E+308"},
        {"the largest double", "1.7976931348623157e308"},
        {"a lone decimal separator", "."},
        {"a lone grouping symbol", ","},
        {"a lone plus", "+"},
        {"a lone minus", "-"},
        {"two signs", "+-2"},
        {"a sign after the number", "2-"},
        {"a lone exponent", "e5"},
        {"an exponent without digits", "2e"},
        {"a grouping symbol first", ",2"},
        {"a grouping symbol last", "2,"},
        {"two grouping symbols", "2,,000"},
        {"a group of two", "2,00"},
        {"a group of four", "2,0000"},
        {"grouping after the decimal separator", "2.000,000"},
        {"grouping before the decimal separator", "2,.5"},
        {"grouping after a sign", "-,2"},
        {"grouping in the exponent", "2e1,000"},
        {"grouping before the exponent", "2,e3"},
        {"two decimal separators", "2.5.0"},
        {"inf", "inf"},
        {"Infinity", "Infinity"},
        {"-inf", "-inf"},
        {"nan", "nan"},
        {"NaN", "NaN"},
        {"hexadecimal", "0x10"},
        {"hexadecimal float", "0x1p3"},
        {"an exponent of twenty digits", "1e99999999999999999999"},
        {"a tiny exponent of twenty digits", "1e-99999999999999999999"},
        {"a blank", " "},
        {"a blank inside a number", "2 5"},
        {"parentheses", "(2)"},
        {"a currency symbol", "\u20AC2"},
        {"a percent sign", "2%"},
    };
}

struct SeparatorPair {
    const char *name;
    Separators separators;
    const char *line; // the script line that sets them
};
constexpr SeparatorPair kSeparatorPairs[] = {
    {"point and comma", {U'.', U','}, "separators . ,"},
    {"comma and point", {U',', U'.'}, "separators , ."},
};

std::string forPair(std::string text, const SeparatorPair &pair)
{
    if (pair.separators.decimal == U',')
        for (char &c : text)
            c = c == '.' ? ',' : c == ',' ? '.' : c;
    return text;
}

std::string lowercase(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Empty when text is a number as the number-to-text rule writes it.
std::string numberProblem(const std::string &text, Separators sep)
{
    double x = 0;
    try {
        x = readNumber(text, sep);
    } catch (const CalcFailure &) {
        // Next to the largest double, 15 digits round up beyond it and do not
        // read back: the rule writes that one text for all of them.
        if (text == numberToText(DBL_MAX, sep) || text == numberToText(-DBL_MAX, sep))
            return {};
        return "is neither an answer, the formula nor a number";
    }
    if (!std::isfinite(x))
        return "is not finite";
    const std::string again = numberToText(x, sep);
    // Below the normal range 15 digits need not survive the trip through a
    // double; the number written then only has to read back the same.
    if (x != 0 && std::fabs(x) < DBL_MIN)
        return readNumber(again, sep) == x ? "" : "is a tiny number that does not read back";
    return again == text ? "" : "is not written by the number-to-text rule (\"" + again + "\")";
}

const CommandBinding *dataEntry(const WindowDef &def)
{
    for (const CommandBinding &b : def.commands)
        if (b.role == CommandRole::DataEntry)
            return &b;
    return nullptr;
}

std::vector<std::string_view> controlsOfKind(const WindowDef &def, ControlKind kind)
{
    std::vector<std::string_view> out;
    for (const ControlSpec &c : def.controls)
        if (c.kind == kind)
            out.push_back(c.name);
    return out;
}

// The menu line that opens each topic window, found by trying every option.
std::map<std::string, std::string, std::less<>> openingLines()
{
    const WindowDef &menu = *allWindows()[0];
    std::string go;
    for (const CommandBinding &b : menu.commands)
        if (b.role == CommandRole::Go)
            go = b.command;
    std::map<std::string, std::string, std::less<>> lines;
    for (std::string_view option : controlsOfKind(menu, ControlKind::Option)) {
        const std::string line = "select " + std::string(option) + "\nclick Form1 " + go;
        Session s = replaySession(line);
        for (const replay::Event *e : s.of("show"))
            lines[e->form()] = line;
    }
    return lines;
}

// Every control of the window with its caption, as "Label10=...".
std::vector<std::string> captionsOf(const Session &s, std::string_view form)
{
    std::vector<std::string> out;
    for (const ControlState &c : s.driver->app().window(form)->controls())
        out.push_back(std::string(c.row->name) + "=" + c.caption);
    return out;
}

// The first caption that differs, shortened; empty when none does.
std::string firstChange(const std::vector<std::string> &before, const std::vector<std::string> &after)
{
    for (std::size_t k = 0; k < before.size() && k < after.size(); ++k)
        if (before[k] != after[k])
            return "\"" + before[k].substr(0, 80) + "\" became \"" + after[k].substr(0, 80) + "\"";
    return {};
}

// One way into a window's data entry: the lines that open it and tick its
// boxes, and the button that asks the prompts.
struct Entry {
    std::string form;
    std::string setup;
    std::string click;
    std::string description;
};

// What clicking the data-entry button shows with these answers.
struct Outcome {
    std::vector<std::string> answers;
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, std::string>> captions; // control, text
    std::vector<std::string> before, after;                    // every caption of the window
};

class Probe {
public:
    Probe(Entry entry, const SeparatorPair &pair) : entry_(std::move(entry)), pair_(pair) {}

    // The answers are queued in order; nullopt is a Cancel.
    Outcome click(const std::vector<std::optional<std::string>> &answers, const std::string &prime = {}) const
    {
        Session s = replaySession(std::string(pair_.line) + "\n" + entry_.setup);
        if (!prime.empty())
            s.run(prime);
        s.clearEvents();
        Outcome o;
        o.before = captionsOf(s, entry_.form);
        s.run(answerLines(answers) + entry_.click);
        EXPECT_EQ(s.status, replay::Driver::Status::Continue) << entry_.description;
        for (const replay::Event &e : s.events()) {
            if (e.type() == "prompt")
                o.answers.push_back(e.answer().value_or(""));
            else if (e.type() == "message")
                o.messages.push_back(e.text());
            else if (e.type() == "caption")
                o.captions.emplace_back(e.control(), e.text());
        }
        o.after = captionsOf(s, entry_.form);
        return o;
    }

    const Entry &entry() const { return entry_; }

private:
    Entry entry_;
    const SeparatorPair &pair_;
};

// The facts learnt from plain clicks: how many prompts, plain answers that
// compute, which labels only a computation writes (the formula) and what it
// then says.
struct Shape {
    std::size_t prompts = 0;
    std::vector<std::optional<std::string>> plain;
    std::set<std::string> formulaLabels;
    std::map<std::string, std::string> formulaTexts;
    std::string prime; // lines of a click with the plain answers
    bool primeComputes = false;
};

// The first answers, small whole numbers tried in order, that compute.
std::optional<Outcome> plainAnswers(const Probe &w, std::size_t prompts, std::vector<std::optional<std::string>> &out)
{
    static const std::string kPlain[] = {"2", "3", "5", "10", "1000"};
    std::vector<std::size_t> digits(prompts, 0);
    for (;;) {
        out.clear();
        for (std::size_t d : digits)
            out.emplace_back(kPlain[d]);
        Outcome o = w.click(out);
        if (o.messages.empty())
            return o;
        std::size_t k = prompts;
        while (k > 0 && ++digits[k - 1] == std::size(kPlain))
            digits[--k] = 0;
        if (k == 0)
            return std::nullopt;
    }
}

// `insufficient` reaches the insufficient-data message when every prompt is
// cancelled.
Shape learn(const Probe &w, const Probe &insufficient)
{
    Shape shape;
    shape.prompts = w.click({}).answers.size();
    std::set<std::string> writtenWithoutComputing;
    for (const auto &[control, text] : insufficient.click({}).captions)
        writtenWithoutComputing.insert(control);

    const std::optional<Outcome> plain = plainAnswers(w, shape.prompts, shape.plain);
    shape.primeComputes = plain.has_value();
    if (!plain) {
        shape.plain.assign(shape.prompts, "2");
        return shape;
    }
    for (const auto &a : shape.plain)
        shape.prime += "answer " + *a + "\n";
    shape.prime += w.entry().click + "\n";
    for (const auto &[control, text] : plain->captions)
        if (!writtenWithoutComputing.count(control)) {
            shape.formulaLabels.insert(control);
            shape.formulaTexts[control] = text;
        }
    return shape;
}

// The checks every click with these answers must pass.
void expectSound(const Outcome &o, const Shape &shape, const std::vector<std::optional<std::string>> &given,
                 Separators sep, bool someAnswerEmpty)
{
    ASSERT_EQ(o.answers.size(), shape.prompts) << "every prompt is asked";
    ASSERT_LE(o.messages.size(), 1u) << "at most one message per click";
    const auto isAnswer = [&](const std::string &text) {
        return std::find(o.answers.begin(), o.answers.end(), text) != o.answers.end();
    };

    if (!o.messages.empty() && o.messages[0] != messages::kInsufficientData) {
        EXPECT_FALSE(o.messages[0].empty());
        EXPECT_TRUE(o.captions.empty()) << "a failed calculation writes no caption";
        EXPECT_EQ(firstChange(o.before, o.after), "") << "a failed calculation leaves every label as it was";
        return;
    }
    if (!o.messages.empty()) {
        // The insufficient-data path: results emptied, echoes as typed.
        EXPECT_TRUE(someAnswerEmpty) << "the insufficient-data message without an empty answer";
        for (const auto &[control, text] : o.captions) {
            EXPECT_FALSE(shape.formulaLabels.count(control)) << control << ": the formula is kept";
            EXPECT_TRUE(text.empty() || isAnswer(text)) << control << " shows \"" << text.substr(0, 80) << "\"";
        }
        for (const auto &a : given)
            if (a && !a->empty())
                EXPECT_TRUE(
                    std::any_of(o.captions.begin(), o.captions.end(), [&](const auto &c) { return c.second == *a; }))
                    << "the answer \"" << a->substr(0, 80) << "\" is echoed exactly as typed";
        return;
    }

    EXPECT_FALSE(someAnswerEmpty) << "an empty answer computed";
    for (const auto &[control, text] : o.captions) {
        if (text.empty() || isAnswer(text))
            continue;
        if (shape.formulaLabels.count(control)) {
            EXPECT_EQ(text, shape.formulaTexts.at(control)) << control << ": the formula text";
            continue;
        }
        const std::string shown = control + " shows \"" + text.substr(0, 80) + "\"";
        const std::string lower = lowercase(text);
        EXPECT_EQ(lower.find("nan"), std::string::npos) << shown;
        EXPECT_EQ(lower.find("inf"), std::string::npos) << shown;
        const std::string problem = numberProblem(text, sep);
        EXPECT_TRUE(problem.empty()) << shown << ", which " << problem;
    }
}

// Every topic window's ways into its data entry: one for a calculator window,
// one per set of four or five ticked boxes on a solver.
std::vector<Entry> entries(const WindowDef &def, const std::string &opening)
{
    const CommandBinding *button = dataEntry(def);
    const std::string click = "click " + std::string(def.name) + " " + std::string(button->command);
    const auto checks = controlsOfKind(def, ControlKind::Check);
    if (checks.empty())
        return {{std::string(def.name), opening, click, std::string(def.name)}};
    std::vector<Entry> out;
    for (std::size_t left = 0; left <= checks.size(); ++left) {
        std::string setup = opening;
        std::string ticked;
        for (std::size_t k = 0; k < checks.size(); ++k)
            if (k != left) {
                setup += "\ncheck " + std::string(def.name) + " " + std::string(checks[k]) + " 1";
                ticked += " " + std::string(checks[k]);
            }
        out.push_back({std::string(def.name), setup, click, std::string(def.name) + " ticked" + ticked});
    }
    return out;
}

class HostileAnswers : public ::testing::TestWithParam<std::string> {};

TEST_P(HostileAnswers, ComputeOrFailWithoutTouchingTheLabels)
{
    const WindowDef &def = *findWindowDef(GetParam());
    const CommandBinding *button = dataEntry(def);
    ASSERT_NE(button, nullptr);
    const auto openings = openingLines();
    ASSERT_TRUE(openings.count(def.name)) << "no option of the menu opens " << def.name;
    const std::string opening = openings.find(def.name)->second;
    const bool solver = !controlsOfKind(def, ControlKind::Check).empty();
    const std::vector<Hostile> table = hostileAnswers();

    std::size_t mostPrompts = 0;
    for (const SeparatorPair &pair : kSeparatorPairs) {
        for (const Entry &entry : entries(def, opening)) {
            SCOPED_TRACE(entry.description + ", " + pair.name);
            const Probe w(entry, pair);
            // A solver with no box ticked and a calculator with no answer show the
            // insufficient-data message.
            const Probe insufficient(solver ? Entry{entry.form, opening, entry.click, "no tick"} : entry, pair);
            const Shape shape = learn(w, insufficient);
            if (button->handler && shape.prompts > 0) {
                ASSERT_TRUE(shape.primeComputes) << "plain answers do not compute";
            }
            mostPrompts = std::max(mostPrompts, shape.prompts);
            for (std::size_t at = 0; at < shape.prompts; ++at) {
                for (const Hostile &h : table) {
                    SCOPED_TRACE(std::string(h.name) + " at prompt " + std::to_string(at + 1));
                    std::vector<std::optional<std::string>> answers = shape.plain;
                    answers[at] = forPair(h.text, pair);
                    expectSound(w.click(answers, shape.prime), shape, answers, pair.separators, false);

                    // An empty answer at another prompt of a calculator window.
                    if (!solver && shape.prompts > 1) {
                        answers[(at + 1) % shape.prompts] = std::nullopt;
                        expectSound(w.click(answers, shape.prime), shape, answers, pair.separators, true);
                    }
                }
            }
        }
    }
    // Once the window has its handler the table really reaches it.
    if (button->handler) {
        EXPECT_GE(mostPrompts, solver ? 4u : 3u) << "the data-entry button asks no prompt";
    }
}

std::vector<std::string> topicWindows()
{
    std::vector<std::string> names;
    for (const WindowDef *def : allWindows())
        if (dataEntry(*def))
            names.emplace_back(def->name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, HostileAnswers, ::testing::ValuesIn(topicWindows()),
                         [](const auto &info) { return info.param; });

} // namespace
} // namespace velmora
