// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_harness.h"

#include "messages/messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {
namespace {

// Each investment calculator: the formula it shows, which answer each echo
// label repeats, and answers it computes from.
const std::vector<WindowFacts> &allFacts()
{
    // Built on the first call and kept for the rest of the run, so references into it stay valid.
    // Answer indexes count from zero in the order of the prompts: in the Form8 row, {"Label19", 1}
    // means Label19 repeats the second answer, "121". The order of the label pairs matters too,
    // because the tests expect the echo captions to be written in that order. Formula texts are
    // compared character by character, so the leading space and the inner spacing are part of the
    // expected value.
    static const std::vector<WindowFacts> facts = {
        {"Form4",
         " (ì=ì/N/100):(R = i * T / ((1  + i) ^ (N * A) - 1)",
         {{"Label16", 1}, {"Label17", 2}, {"Label18", 3}, {"Label19", 0}},
         {"1000", "5", "1", "10"}},
        {"Form5",
         " (ì=ì/N/100):( R = P * (i / ((1 + i) ^ (N * A) - 1) + i)",
         {{"Label16", 1}, {"Label17", 2}, {"Label18", 3}, {"Label19", 0}},
         {"1000", "5", "1", "10"}},
        {"Form6",
         " (ì=ì/N/100):( P = T / (1 + i) ^ (N * A)",
         {{"Label16", 1}, {"Label17", 2}, {"Label18", 3}, {"Label19", 0}},
         {"1000", "5", "1", "10"}},
        {"Form7",
         " (ì=ì/100):(P = R * N / i * (1 - 1 / ((1 + i / N) ^ (N * A)))",
         {{"Label16", 1}, {"Label17", 2}, {"Label18", 3}, {"Label19", 0}},
         {"1000", "5", "1", "10"}},
        {"Form8",
         " i = N * ((T / P) ^ (1 / (N * A)) - 1) * 100",
         {{"Label16", 0}, {"Label17", 2}, {"Label18", 3}, {"Label19", 1}},
         {"100", "121", "1", "2"}},
        {"Form9",
         " i = ((T / P) ^ (1 / A) - 1) * 100",
         {{"Label16", 0}, {"Label17", 1}, {"Label18", 2}},
         {"100", "121", "2"}},
    };
    return facts;
}

// Lets the tests look up a window by form name alone. The call inside passes two arguments, so it
// goes to a different overload and does not recurse.
const WindowFacts &factsOf(std::string_view form)
{
    return factsOf(allFacts(), form);
}

// Takes a snapshot of the result, the formula and then the echoes, so that two moments can be
// compared with one ==. The position is fixed: index 0 is Label10 and index 1 is Label14, which
// the menu test relies on when it reads before[1].
std::vector<std::string> labelsNow(const Session &s, const WindowFacts &f)
{
    std::vector<std::string> out{s.caption(f.form, "Label10"), s.caption(f.form, "Label14")};
    for (const Written &e : f.writes)
        out.push_back(s.caption(f.form, e.label));
    return out;
}

// One successful computation. The answers follow the order of the prompts, while the echoes follow
// the window's writes, so the two lists usually differ in order: Form4 asks for the future value
// first but repeats it last. Result and echoes are compared as text, so the decimal separator and
// any dropped zeros count.
struct ComputeCase {
    const char *name;
    const char *form;
    const char *separators; // "" keeps the point and comma of the default
    std::vector<Answer> answers;
    std::string result;
    std::vector<std::string> echoes; // in the order the echo labels are written
};

// Form4 to Form7 expect amounts rounded to two decimals without trailing zeros: 1000 * (0.05 /
// (1.05 ^ 10 - 1) + 0.05) is about 129.505 and shows as "129.5". Form8 and Form9 expect the rate
// unrounded, to 15 significant digits. In Form4 to Form7 the rate echo is the number read, so " 5
// " and "05" both come back as "5", while the other echoes keep their text, blanks included. Form8
// and Form9 echo each answer as typed, so "01000" keeps its zero.
const ComputeCase kComputeCases[] = {
    {"DepositReachingFutureValueMonthly",
     "Form4",
     "",
     {"15528.23", "5", "12", "10"},
     "100",
     {"5", "12", "10", "15528.23"}},
    {"DepositReachingFutureValueYearly",
     "Form4",
     "",
     {"12577.89", "5", "1", "10"},
     "1000",
     {"5", "1", "10", "12577.89"}},
    {"DepositRateEchoShownTo15Digits", "Form4", "", {"1000", "7", "12", "10"}, "5.78", {"7", "12", "10", "1000"}},
    {"DepositBlanksKeptInEchoesButNotInRateEcho",
     "Form4",
     "",
     {" 15528.23 ", " 5 ", "12 ", " 10"},
     "100",
     {"5", "12 ", " 10", " 15528.23 "}},
    {"DepositWithCommaSeparator", "Form4", ", .", {"1234,5", "5,5", "12", "10"}, "7,74", {"5,5", "12", "10", "1234,5"}},
    {"WithdrawalMonthly", "Form5", "", {"10000", "5", "12", "10"}, "106.07", {"5", "12", "10", "10000"}},
    {"WithdrawalYearlyDropsTrailingZero", "Form5", "", {"1000", "5", "1", "10"}, "129.5", {"5", "1", "10", "1000"}},
    {"WithdrawalRateEchoShownTo15Digits", "Form5", "", {"1000", "7", "12", "10"}, "11.61", {"7", "12", "10", "1000"}},
    {"WithdrawalWithPointGrouping", "Form5", ", .", {"1.000", "5", "1", "10"}, "129,5", {"5", "1", "10", "1.000"}},
    {"WithdrawalWithCommaGrouping", "Form5", "", {"1,000", "5", "1", "10"}, "129.5", {"5", "1", "10", "1,000"}},
    {"InitialInvestmentYearly", "Form6", "", {"1000", "5", "1", "10"}, "613.91", {"5", "1", "10", "1000"}},
    {"InitialInvestmentMonthly", "Form6", "", {"1000", "6", "12", "10"}, "549.63", {"6", "12", "10", "1000"}},
    {"InitialInvestmentDropsTrailingZero", "Form6", "", {"10000", "8", "4", "20"}, "2051.1", {"8", "4", "20", "10000"}},
    {"InitialInvestmentAtZeroRate", "Form6", "", {"1000", "0", "1", "10"}, "1000", {"0", "1", "10", "1000"}},
    {"InitialInvestmentRateEchoShownTo15Digits",
     "Form6",
     "",
     {"1000", "7", "12", "10"},
     "497.6",
     {"7", "12", "10", "1000"}},
    {"InitialInvestmentOfNegativeFutureValue",
     "Form6",
     "",
     {"-1000", "5", "1", "10"},
     "-613.91",
     {"5", "1", "10", "-1000"}},
    {"InitialInvestmentLeadingZeroRateEchoedAsNumber",
     "Form6",
     "",
     {"1000", "05", "1", "10"},
     "613.91",
     {"5", "1", "10", "1000"}},
    {"InitialInvestmentWithCommaSeparator",
     "Form6",
     ", .",
     {"1234,5", "2,5", "4", "10"},
     "962,18",
     {"2,5", "4", "10", "1234,5"}},
    {"MinimumInvestmentMonthly", "Form7", "", {"100", "6", "12", "10"}, "9007.35", {"6", "12", "10", "100"}},
    {"MinimumInvestmentYearly", "Form7", "", {"1000", "5", "1", "10"}, "7721.73", {"5", "1", "10", "1000"}},
    {"MinimumInvestmentRateEchoShownTo15Digits",
     "Form7",
     "",
     {"100", "7", "12", "10"},
     "8612.64",
     {"7", "12", "10", "100"}},
    {"MinimumInvestmentLeadingZeroRateEchoedAsNumber",
     "Form7",
     "",
     {"100", "06", "12", "10"},
     "9007.35",
     {"6", "12", "10", "100"}},
    {"NominalRateShownTo15Digits", "Form8", "", {"100", "121", "1", "2"}, "10", {"100", "1", "2", "121"}},
    {"NominalRateUnrounded", "Form8", "", {"1000", "1500", "12", "5"}, "8.13676431376136", {"1000", "12", "5", "1500"}},
    {"NominalRateDoubling", "Form8", "", {"1000", "2000", "1", "1"}, "100", {"1000", "1", "1", "2000"}},
    {"NominalRateOfUnchangedValue", "Form8", "", {"1000", "1000", "1", "1"}, "0", {"1000", "1", "1", "1000"}},
    {"NominalRateOfFallingValue", "Form8", "", {"1000", "500", "1", "1"}, "-50", {"1000", "1", "1", "500"}},
    {"NominalRateEchoesAsTyped", "Form8", "", {"01000", "2000", "1", "1"}, "100", {"01000", "1", "1", "2000"}},
    {"NominalRateWithCommaSeparator",
     "Form8",
     ", .",
     {"1.000", "1500,0", "12", "5"},
     "8,13676431376136",
     {"1.000", "12", "5", "1500,0"}},
    {"EffectiveRateShownTo15Digits", "Form9", "", {"100", "121", "2"}, "10", {"100", "121", "2"}},
    {"EffectiveRateUnrounded", "Form9", "", {"1000", "1500", "5"}, "8.44717711976985", {"1000", "1500", "5"}},
    {"EffectiveRateWithCommaSeparator",
     "Form9",
     ", .",
     {"1000", "1500", "5,0"},
     "8,44717711976985",
     {"1000", "1500", "5,0"}},
};

// Carries no state of its own. Each test opens a new session, so no case depends on labels left by
// another.
class InvestmentCompute : public ::testing::TestWithParam<ComputeCase> {};

// After a computation the formula comes first, then the result and the echoes
// in the frame's order.
TEST_P(InvestmentCompute, WritesFormulaResultAndEchoes)
{
    const ComputeCase &c = GetParam();
    const WindowFacts &f = factsOf(c.form);
    Session s = replaySession(openScript(f));
    // The decimal separator comes first and the grouping separator second. With ", ." the answer
    // "1234,5" has a fraction and "1.000" means one thousand. The change is made before any answer
    // is given, so it governs both reading the input and writing the result.
    if (*c.separators)
        s.run(std::string("separators ") + c.separators + "\n");
    // Drops the events of opening the window, so that the checks below see only what this one
    // computation did.
    s.clearEvents();
    s.run(entryScript(f, c.answers));

    expectAllPromptsAsked(s, f, c.answers);
    EXPECT_TRUE(s.of("message").empty());
    // Label14 leads here, unlike in labelsNow, because this list follows the order of writing.
    std::vector<Caption> expected{{"Label14", f.formula}, {"Label10", c.result}};
    // The index k runs over the window's writes and is also used on the case's echoes, so a row
    // must give one echo for each write: three for Form9 and four for the other windows.
    for (std::size_t k = 0; k < f.writes.size(); ++k)
        expected.push_back({f.writes[k].label, c.echoes[k]});
    // Comparing the whole list also catches an extra, repeated or reordered caption, which reading
    // the final labels would not show.
    EXPECT_EQ(captionEvents(s), expected);
}

// The row's name becomes part of the test name, so it must be unique within its table and made of
// letters and digits, with no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, InvestmentCompute, ::testing::ValuesIn(kComputeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Needs no expected texts, because they follow from the answers: an empty result and echoes equal
// to the input.
struct MissingCase {
    const char *name;
    const char *form;
    std::vector<Answer> answers;
};

// Both a cancelled prompt and an empty answer count as missing. A single blank does not: it goes
// on to the computation and fails there, so such rows belong in kFailureCases. Echoes are
// unconverted here, so a rate of "05" stays "05", although a completed Form6 computation would
// show "5".
const MissingCase kMissingCases[] = {
    {"DepositThirdCancelled", "Form4", {"15528.23", "5", kCancel, "10"}},
    {"DepositLastLeftEmpty", "Form4", {"15528.23", "5", "12", ""}},
    {"WithdrawalFirstCancelled", "Form5", {kCancel, "5", "12", "10"}},
    {"WithdrawalAllCancelled", "Form5", {kCancel, kCancel, kCancel, kCancel}},
    {"InitialInvestmentSecondCancelled", "Form6", {"1000", kCancel, "1", "10"}},
    {"InitialInvestmentLeadingZeroRateEchoedAsTyped", "Form6", {"1000", "05", kCancel, "10"}},
    {"MinimumInvestmentSecondCancelled", "Form7", {"100", kCancel, "12", "10"}},
    {"MinimumInvestmentRateEchoKeepsItsBlanks", "Form7", {"100", " 5,0 ", "", "10"}},
    {"NominalRateFirstCancelled", "Form8", {kCancel, "121", "1", "2"}},
    {"NominalRateThirdLeftEmpty", "Form8", {"100", "121", "", "2"}},
    {"EffectiveRateFirstCancelled", "Form9", {kCancel, "121", "2"}},
    {"EffectiveRateLastCancelled", "Form9", {"100", "121", kCancel}},
};

class InvestmentMissingData : public ::testing::TestWithParam<MissingCase> {};

// A second click with a missing answer still asks everything, then empties the
// result, echoes what was typed and keeps the first click's formula.
TEST_P(InvestmentMissingData, EmptiesResultEchoesAsTypedAndKeepsFormula)
{
    const MissingCase &c = GetParam();
    const WindowFacts &f = factsOf(c.form);
    Session s = replaySession(openScript(f));
    // A complete first click fills the labels, so that the second one has a result to empty and a
    // formula to keep.
    s.run(entryScript(f, f.good));
    // Stops here if the first click did not compute; otherwise the final check on the formula
    // would blame the second click.
    ASSERT_EQ(s.caption(f.form, "Label14"), f.formula);
    s.clearEvents();
    s.run(entryScript(f, c.answers));

    expectAllPromptsAsked(s, f, c.answers);
    EXPECT_EQ(s.texts("message"), std::vector<std::string>{std::string(messages::kInsufficientData)});
    // Label14 is left out on purpose: comparing the full list proves that the second click does
    // not write the formula at all.
    std::vector<Caption> expected{{"Label10", ""}};
    // A cancelled answer holds no text and is expected as an empty echo. For Form8 with "100",
    // "121", "", "2" the echoes become "100", "", "2" and "121".
    for (const Written &e : f.writes)
        expected.push_back({e.label, c.answers[e.answer].value_or("")});
    EXPECT_EQ(captionEvents(s), expected);
    // The message comes before any label is rewritten.
    ASSERT_FALSE(s.events().empty());
    std::size_t firstCaption = 0;
    while (s.events()[firstCaption].type() != "caption")
        ++firstCaption;
    EXPECT_EQ(s.events()[firstCaption - 1].type(), "message");
    EXPECT_EQ(s.caption(f.form, "Label14"), f.formula);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvestmentMissingData, ::testing::ValuesIn(kMissingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Complements the parameterized test, where an earlier click had already put the formula there.
// The parameterized cases run under the prefix Cases/, so this plain test forms a suite of its own
// despite the shared name.
TEST(InvestmentMissingData, FirstClickLeavesTheFormulaLabelEmpty)
{
    for (const WindowFacts &f : allFacts()) {
        SCOPED_TRACE(f.form);
        std::vector<Answer> answers = f.good;
        // Index 1 exists for each window, since even Form9, the shortest, asks three questions.
        // The change is made on a copy, so the shared table keeps its complete answers.
        answers[1] = kCancel;
        Session s = replaySession(openScript(f) + entryScript(f, answers));
        EXPECT_EQ(s.texts("message"), std::vector<std::string>{std::string(messages::kInsufficientData)});
        EXPECT_EQ(s.caption(f.form, "Label14"), "");
        EXPECT_EQ(s.caption(f.form, "Label10"), "");
    }
}

// Holds answers that are all present but cannot be computed. The message text is not part of the
// row, because the test only requires it to be non-empty and different from the one for missing
// data.
struct FailureCase {
    const char *name;
    const char *form;
    std::vector<Answer> answers;
};

// The rows cover text that is not a number, division by zero, powers without a real value and
// overflow. A rate of -300 with one period gives the base 1 - 3 = -2, which has no real power 0.5.
// A rate of 100 over 2000 years needs 2 ^ 2000, beyond the range of a double, and 1E308 * 50
// overflows in the product instead. A zero rate fails in Form4, Form5 and Form7, which divide by
// zero, but not in Form6, where it is a valid case with the result 1000.
const FailureCase kFailureCases[] = {
    {"DepositFutureValueNotANumber", "Form4", {"mille", "5", "12", "10"}},
    {"DepositYearsOneBlank", "Form4", {"15528.23", "5", "12", " "}},
    {"DepositNoDepositsPerYear", "Form4", {"15528.23", "5", "0", "10"}},
    {"DepositZeroRate", "Form4", {"15528.23", "0", "12", "10"}},
    {"DepositZeroYears", "Form4", {"15528.23", "5", "12", "0"}},
    {"DepositNegativeBaseFractionalPower", "Form4", {"15528.23", "-300", "1", "0.5"}},
    {"DepositPowerOverflows", "Form4", {"15528.23", "100", "1", "2000"}},
    {"DepositProductOverflows", "Form4", {"1E308", "5000", "1", "10"}},
    {"WithdrawalInvestmentNotANumber", "Form5", {"10000", "5%", "12", "10"}},
    {"WithdrawalInvestmentOneBlank", "Form5", {" ", "5", "12", "10"}},
    {"WithdrawalNoWithdrawalsPerYear", "Form5", {"10000", "5", "0", "10"}},
    {"WithdrawalZeroRate", "Form5", {"10000", "0", "12", "10"}},
    {"WithdrawalZeroYears", "Form5", {"10000", "5", "12", "0"}},
    {"WithdrawalNegativeBaseFractionalPower", "Form5", {"10000", "-300", "1", "0.5"}},
    {"WithdrawalPowerOverflows", "Form5", {"10000", "100", "1", "2000"}},
    {"InitialInvestmentRateNotANumber", "Form6", {"1000", "cinque", "1", "10"}},
    {"InitialInvestmentRateOneBlank", "Form6", {"1000", " ", "1", "10"}},
    {"InitialInvestmentNoPeriodsPerYear", "Form6", {"1000", "5", "0", "10"}},
    {"InitialInvestmentZeroBase", "Form6", {"1000", "-100", "1", "10"}},
    {"InitialInvestmentNegativeBaseFractionalPower", "Form6", {"1000", "-300", "1", "0.5"}},
    {"InitialInvestmentPowerOverflows", "Form6", {"1000", "100", "1", "2000"}},
    {"MinimumInvestmentYearsNotANumber", "Form7", {"100", "6", "12", "dieci"}},
    {"MinimumInvestmentWithdrawalOneBlank", "Form7", {" ", "6", "12", "10"}},
    {"MinimumInvestmentNoWithdrawalsPerYear", "Form7", {"100", "6", "0", "10"}},
    {"MinimumInvestmentZeroRate", "Form7", {"100", "0", "12", "10"}},
    {"MinimumInvestmentZeroBase", "Form7", {"100", "-100", "1", "10"}},
    {"MinimumInvestmentNegativeBaseFractionalPower", "Form7", {"100", "-300", "1", "0.5"}},
    {"MinimumInvestmentPowerOverflows", "Form7", {"100", "100", "1", "2000"}},
    {"MinimumInvestmentProductOverflows", "Form7", {"1E308", "6", "12", "10"}},
    {"NominalRateFutureValueNotANumber", "Form8", {"100", "121 euro", "1", "2"}},
    {"NominalRatePeriodsOneBlank", "Form8", {"100", "121", " ", "2"}},
    {"NominalRateZeroInvestment", "Form8", {"0", "121", "1", "2"}},
    {"NominalRateZeroYears", "Form8", {"100", "121", "1", "0"}},
    {"NominalRateNegativeRatioFractionalPower", "Form8", {"100", "-121", "1", "2"}},
    {"NominalRateZeroToNegativePower", "Form8", {"100", "0", "1", "-1"}},
    {"NominalRatePowerOverflows", "Form8", {"1", "10", "1", "0.001"}},
    {"NominalRateRatioOverflows", "Form8", {"1E-300", "1E300", "1", "1"}},
    {"EffectiveRateInvestmentNotANumber", "Form9", {"cento", "121", "2"}},
    {"EffectiveRateYearsOneBlank", "Form9", {"100", "121", " "}},
    {"EffectiveRateZeroInvestment", "Form9", {"0", "121", "2"}},
    {"EffectiveRateZeroYears", "Form9", {"100", "121", "0"}},
    {"EffectiveRateNegativeRatioFractionalPower", "Form9", {"100", "-121", "2"}},
    {"EffectiveRateZeroToNegativePower", "Form9", {"100", "0", "-1"}},
    {"EffectiveRatePowerOverflows", "Form9", {"1", "10", "0.001"}},
};

class InvestmentFailure : public ::testing::TestWithParam<FailureCase> {};

// A failing operation is reported once and leaves every label as the previous
// click left it.
TEST_P(InvestmentFailure, ReportsAndChangesNoLabel)
{
    const FailureCase &c = GetParam();
    const WindowFacts &f = factsOf(c.form);
    Session s = replaySession(openScript(f));
    s.run(entryScript(f, f.good));
    // Taken after a successful click, so the labels hold real values and an unwanted clearing
    // would show up in the comparison.
    const std::vector<std::string> before = labelsNow(s, f);
    s.clearEvents();
    s.run(entryScript(f, c.answers));

    // All questions are asked even when the first answer is already unusable, as with "mille" in
    // Form4.
    expectAllPromptsAsked(s, f, c.answers);
    const std::vector<std::string> messages = s.texts("message");
    // Fatal on purpose, because the checks below read messages[0].
    ASSERT_EQ(messages.size(), 1u);
    // The local vector shares its name with the namespace, but a name before :: is looked up only
    // among namespaces and types, so messages::kInsufficientData still finds the constant.
    EXPECT_NE(messages[0], messages::kInsufficientData);
    EXPECT_FALSE(messages[0].empty());
    EXPECT_EQ(s.events().back().type(), "message");
    // Complements the snapshot comparison, which alone would miss a label that was changed and
    // then restored.
    EXPECT_TRUE(s.of("caption").empty());
    EXPECT_EQ(labelsNow(s, f), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvestmentFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The blocks every calculator window shares: a typo in a transcribed row shows
// up as a broken pairing or a block of the wrong size.
TEST(InvestmentLayout, FollowsTheCalculatorFrame)
{
    for (const WindowFacts &f : allFacts()) {
        SCOPED_TRACE(f.form);
        Session s = replaySession(openScript(f));
        const Window &w = *s.driver->app().window(f.form);
        // Returns a copy of the control's transcribed row, as opposed to the control's current
        // state, which is read through w.at(name) directly.
        const auto row = [&](std::string_view name) { return *w.at(name).row; };

        const ControlSpec title = row("Label7");
        EXPECT_EQ(title.fontSize, kTitleSize);
        EXPECT_EQ(title.color, Rgb{0x0000FF});
        EXPECT_EQ(title.background, Rgb{0x80FF80});
        EXPECT_EQ(title.align, Align::Centre);
        EXPECT_EQ(title.height, 375);

        const ControlSpec entry = row("Command4");
        // The trailing blank belongs to the caption.
        EXPECT_EQ(entry.caption, "Introduci i dati ");
        EXPECT_EQ(entry.width, 2055);
        EXPECT_EQ(entry.height, 495);
        EXPECT_EQ(entry.background, std::nullopt);

        EXPECT_EQ(row("Label20").caption, "Devi conoscere:");
        EXPECT_EQ(row("Label9").caption, "Risultato");
        EXPECT_EQ(row("Label9").width, 2895);
        EXPECT_EQ(row("Label13").caption, "I tuoi dati:");
        EXPECT_EQ(row("Label13").width, 1335);
        EXPECT_EQ(row("Label15").caption, "Formule applicate:");
        EXPECT_EQ(row("Label15").align, Align::Centre);

        const ControlSpec result = row("Label10");
        EXPECT_EQ(result.top, row("Label5").top);
        EXPECT_EQ(result.background, Rgb{0xFFC0FF});
        EXPECT_EQ(result.align, Align::Left);

        const ControlSpec formula = row("Label14");
        EXPECT_EQ(formula.width, 4695);
        // Form9 has the shorter formula box. Wrapping the literal in a string_view makes this a
        // comparison of characters, not of addresses.
        EXPECT_EQ(formula.height, f.form == std::string_view("Form9") ? 1095 : 1455);
        EXPECT_EQ(formula.align, Align::Centre);

        // These two windows compute a rate, so their result is followed by a percent sign; the
        // others compute an amount.
        const bool percent = f.form == std::string_view("Form8") || f.form == std::string_view("Form9");
        // Checks both directions: the sign must exist in the rate windows and be absent from the
        // others. It is fatal because the block below reads the control.
        ASSERT_EQ(w.find("Label21") != nullptr, percent);
        if (percent) {
            EXPECT_EQ(row("Label21").caption, "%");
            EXPECT_EQ(row("Label21").top, result.top);
            EXPECT_GT(row("Label21").left, result.left);
        }

        // Each echo value stands beside its caption, on the same colour, and starts empty.
        constexpr std::pair<std::string_view, std::string_view> kPairs[] = {
            {"Label16", "Label6"}, {"Label17", "Label8"}, {"Label18", "Label11"}, {"Label19", "Label12"}};
        // Going through the writes limits the check to the echoes a window really has, so for
        // Form9 the pair Label19 and Label12 is not looked up.
        for (const Written &e : f.writes) {
            std::string_view captionLabel;
            for (const auto &[value, caption] : kPairs)
                if (value == e.label)
                    captionLabel = caption;
            // Still empty if the facts name an echo label that has no pair above. Stopping here
            // avoids looking up a control with an empty name.
            ASSERT_FALSE(captionLabel.empty()) << e.label;
            EXPECT_EQ(row(e.label).top, row(captionLabel).top) << e.label;
            EXPECT_EQ(row(e.label).background, row(captionLabel).background) << e.label;
            EXPECT_EQ(row(captionLabel).caption.back(), '=') << captionLabel;
            // Reads the live caption, not the row: the window is open but no data has been
            // entered.
            EXPECT_EQ(w.at(e.label).caption, "") << e.label;
        }
    }
}

// The labels survive a return to the menu and a visit to another calculator.
TEST(InvestmentState, KeptAcrossReturnToTheMenu)
{
    for (const WindowFacts &f : allFacts()) {
        SCOPED_TRACE(f.form);
        Session s = replaySession(openScript(f) + entryScript(f, f.good));
        const std::vector<std::string> before = labelsNow(s, f);
        // Makes sure the computation took place; otherwise the test would only compare empty
        // labels with empty labels.
        ASSERT_EQ(before[1], f.formula);
        // Picks a calculator different from the one under test: Form6 in general, and Form7 when
        // Form6 itself is being tested.
        const WindowFacts &other = f.form == std::string_view("Form6") ? factsOf("Form7") : factsOf("Form6");
        s.clearEvents();
        // The route is: leave the window, open the other calculator, compute there, leave it, and
        // open the first window again. Computing in the other window matters, because it writes
        // labels with the same names, which must not reach this one.
        s.run(std::string("click ") + f.form + " " + commandFor(f.form, CommandRole::Return) + "\n" +
              openScript(other) + entryScript(other, other.good) + "click " + other.form + " " +
              commandFor(other.form, CommandRole::Return) + "\n" + openScript(f));
        // Without this check, a step of the route that failed could leave the labels untouched and
        // let the comparison pass for the wrong reason.
        EXPECT_TRUE(s.of("script-error").empty());
        EXPECT_EQ(s.driver->app().state(f.form), WindowState::Visible);
        EXPECT_EQ(labelsNow(s, f), before);
        // The window's first creation was dropped by clearEvents, so a create event for it now
        // would mean that it was built anew on the way back. The other calculator may well be
        // created here, so only this form is ruled out.
        for (const replay::Event *e : s.of("create"))
            EXPECT_NE(e->form(), f.form);
    }
}

} // namespace
} // namespace velmora::testing
