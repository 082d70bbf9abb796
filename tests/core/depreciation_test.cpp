// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/messages.h"
#include "values/failures.h"
#include "window_harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::testing {
namespace {

// Each depreciation and discount window: the formula it shows, the labels a
// click writes after the formula (in the order written, each a result or an
// answer), and answers it computes from.
const std::vector<WindowFacts> &allFacts()
{
    // A function-local static is built on first use and lives until the program ends, so
    // references into the table stay valid in the tests. In each write the number is an index into
    // the answers, while kResult marks a computed value. The order of the writes is itself tested:
    // Form13 puts its second result, Label12, after the echoes.
    static const std::vector<WindowFacts> facts = {
        {"Form10",
         " D = 100 * (1 - (T / P) ^ (1 / A))",
         {{"Label10", kResult}, {"Label16", 0}, {"Label17", 1}, {"Label18", 2}},
         {"10000", "5000", "3"}},
        {"Form11",
         " D = P * i * (1 - i) ^ (A - 1)",
         {{"Label10", kResult}, {"Label16", 0}, {"Label17", 1}, {"Label18", 2}},
         {"10000", "20", "3"}},
        {"Form12",
         " S = Int(100 * P * (1 - i / 100) ^ A + 0.5) / 100",
         {{"Label10", kResult}, {"Label16", 0}, {"Label17", 1}, {"Label18", 2}},
         {"10000", "20", "3"}},
        {"Form13",
         " S = T * D * N / 360: C = T - S",
         {{"Label10", kResult}, {"Label16", 0}, {"Label17", 1}, {"Label18", 2}, {"Label12", kResult}},
         {"1000", "12", "90"}},
    };
    return facts;
}

const WindowFacts &factsOf(std::string_view form)
{
    // The two-argument overload does the search; this one fixes the table to the one above.
    return factsOf(allFacts(), form);
}

// Every label a click may write, as it stands now.
std::vector<Caption> labelsNow(const Session &s, const WindowFacts &f)
{
    // The formula label goes first because callers check before[0] against the window's formula.
    // It is not part of f.writes, so it has to be added here.
    std::vector<Caption> out{{"Label14", s.caption(f.form, "Label14")}};
    for (const Written &w : f.writes)
        out.push_back({w.label, s.caption(f.form, w.label)});
    return out;
}

// One successful click. The answers are in the order of the prompts, and shown must have one text
// for each entry in the window's writes, so four for Form10 to Form12 and five for Form13.
struct ComputeCase {
    const char *name;
    const char *form;
    const char *separators; // "" keeps the default point and comma
    std::vector<Answer> answers;
    // The labels after the formula, in the order written: results and echoes.
    std::vector<std::string> shown;
};

const ComputeCase kComputeCases[] = {
    // Depreciation rate: rounded half-up to 3 decimals, trailing zeros dropped.
    {"RateDropsTheZeroThirdDecimal", "Form10", "", {"10000", "5000", "3"}, {"20.63", "10000", "5000", "3"}},
    {"RateToThreeDecimals", "Form10", "", {"20000", "8000", "5"}, {"16.745", "20000", "8000", "5"}},
    {"RateHalvedInOneYear", "Form10", "", {"1000", "500", "1"}, {"50", "1000", "500", "1"}},
    {"RateJustBelowTenShownAsTen", "Form10", "", {"100", "81", "2"}, {"10", "100", "81", "2"}},
    // (1 - g) * 100 is 24.062499999999996 here, so the half-up rounding stays below the tie.
    {"RateRoundsTheComputedDouble", "Form10", "", {"960", "729", "1"}, {"24.062", "960", "729", "1"}},
    {"RateOfUnchangedPrice", "Form10", "", {"1000", "1000", "3"}, {"0", "1000", "1000", "3"}},
    {"RateOfWorthlessAsset", "Form10", "", {"1000", "0", "3"}, {"100", "1000", "0", "3"}},
    {"RateNegativeWhenValueRises", "Form10", "", {"1000", "1200", "2"}, {"-9.545", "1000", "1200", "2"}},
    {"RateOverFractionalYears", "Form10", "", {"1000", "500", "2.5"}, {"24.214", "1000", "500", "2.5"}},
    {"RateEchoesKeepTheirBlanks", "Form10", "", {" 10000", "5000 ", " 3 "}, {"20.63", " 10000", "5000 ", " 3 "}},
    {"RateWithCommaSeparator", "Form10", ", .", {"1.000", "500", "2,5"}, {"24,214", "1.000", "500", "2,5"}},
    {"RateWithCommaGrouping", "Form10", "", {"10,000", "5,000", "3"}, {"20.63", "10,000", "5,000", "3"}},

    // Depreciation amount: the rate echo is the recomputed percentage.
    {"AmountInTheThirdYear", "Form11", "", {"10000", "20", "3"}, {"1280", "10000", "20", "3"}},
    {"AmountInTheFirstYear", "Form11", "", {"10000", "20", "1"}, {"2000", "10000", "20", "1"}},
    {"AmountDropsTrailingZero", "Form11", "", {"5000", "10", "4"}, {"364.5", "5000", "10", "4"}},
    {"AmountRateEchoShownTo15Digits", "Form11", "", {"10000", "7", "3"}, {"605.43", "10000", "7", "3"}},
    {"AmountAtFullRateLater", "Form11", "", {"10000", "100", "2"}, {"0", "10000", "100", "2"}},
    {"AmountAtFullRateInTheFirstYear", "Form11", "", {"10000", "100", "1"}, {"10000", "10000", "100", "1"}},
    {"AmountRateAboveFullWholeYears", "Form11", "", {"1000", "300", "3"}, {"12000", "1000", "300", "3"}},
    {"AmountNegativeRate", "Form11", "", {"1000", "-10", "2"}, {"-110", "1000", "-10", "2"}},
    {"AmountFractionalYear", "Form11", "", {"10000", "20", "2.5"}, {"1431.08", "10000", "20", "2.5"}},
    // 11.5 * 0.1 * 0.9 rounds up to 1.04; working with the percentage would give 1.03.
    {"AmountRateTakenAsFractionFirst", "Form11", "", {"11.5", "10", "2"}, {"1.04", "11.5", "10", "2"}},
    {"AmountLeadingZeroRateEchoedAsNumber", "Form11", "", {"10000", "020", "3"}, {"1280", "10000", "20", "3"}},
    {"AmountRateEchoLosesItsBlanks", "Form11", "", {" 10000 ", " 20 ", " 3"}, {"1280", " 10000 ", "20", " 3"}},
    {"AmountWithCommaSeparator", "Form11", ", .", {"5.000", "2,5", "2"}, {"121,88", "5.000", "2,5", "2"}},

    // Saved value: the formula's own rounding; the rate echo stays as typed.
    {"SavedAfterThreeYears", "Form12", "", {"10000", "20", "3"}, {"5120", "10000", "20", "3"}},
    {"SavedDropsTrailingZero", "Form12", "", {"10000", "10", "5"}, {"5904.9", "10000", "10", "5"}},
    {"SavedToTheCent", "Form12", "", {"20000", "15", "4"}, {"10440.12", "20000", "15", "4"}},
    {"SavedAtZeroRate", "Form12", "", {"10000", "0", "3"}, {"10000", "10000", "0", "3"}},
    {"SavedAtFullRate", "Form12", "", {"10000", "100", "3"}, {"0", "10000", "100", "3"}},
    {"SavedNegativeRate", "Form12", "", {"10000", "-10", "2"}, {"12100", "10000", "-10", "2"}},
    // 100 * 14.7 * 0.95 is 1396.5 exactly; rounding 14.7 * 0.95 half-up would give 13.96.
    {"SavedHundredAppliedBeforeThePower", "Form12", "", {"14.7", "5", "1"}, {"13.97", "14.7", "5", "1"}},
    {"SavedRoundsUpToWholeNumber", "Form12", "", {"42.1", "5", "1"}, {"40", "42.1", "5", "1"}},
    {"SavedLeadingZeroRateEchoedAsTyped", "Form12", "", {"10000", "020", "3"}, {"5120", "10000", "020", "3"}},
    {"SavedRateEchoKeepsItsBlanks", "Form12", "", {"10000", " 20 ", "3"}, {"5120", "10000", " 20 ", "3"}},
    {"SavedWithCommaSeparator", "Form12", ", .", {"14,7", "5,0", "1"}, {"13,97", "14,7", "5,0", "1"}},

    // Bill discount: two unrounded results, the proceeds written last.
    {"DiscountOverNinetyDays", "Form13", "", {"1000", "12", "90"}, {"30", "1000", "12", "90", "970"}},
    {"DiscountFractionalRate", "Form13", "", {"5000", "7.5", "60"}, {"62.5", "5000", "7.5", "60", "4937.5"}},
    {"DiscountUnroundedFifteenDigits",
     "Form13",
     "",
     {"1000", "7", "30"},
     {"5.83333333333333", "1000", "7", "30", "994.166666666667"}},
    {"DiscountOfOneDay",
     "Form13",
     "",
     {"10000", "6", "1"},
     {"1.66666666666667", "10000", "6", "1", "9998.33333333333"}},
    // ((T * D) * N) / 360; T * (D * N / 360) would end in ...334.
    {"DiscountEvaluatedLeftToRight",
     "Form13",
     "",
     {"777", "7", "61"},
     {"9.21608333333333", "777", "7", "61", "767.783916666667"}},
    {"DiscountAtZeroRate", "Form13", "", {"1000", "0", "30"}, {"0", "1000", "0", "30", "1000"}},
    {"DiscountAtMaturity", "Form13", "", {"1000", "12", "0"}, {"0", "1000", "12", "0", "1000"}},
    {"DiscountEatsTheWholeBill", "Form13", "", {"1000", "36", "1000"}, {"1000", "1000", "36", "1000", "0"}},
    {"DiscountBeyondTheBillGivesNegativeProceeds",
     "Form13",
     "",
     {"1000", "36", "2000"},
     {"2000", "1000", "36", "2000", "-1000"}},
    {"DiscountRateEchoLosesItsBlanks", "Form13", "", {" 1000", " 12 ", "90 "}, {"30", " 1000", "12", "90 ", "970"}},
    {"DiscountLeadingZeroRateEchoedAsNumber", "Form13", "", {"1000", "012", "90"}, {"30", "1000", "12", "90", "970"}},
    {"DiscountWithCommaSeparator",
     "Form13",
     ", .",
     {"5.000", "7,5", "60,0"},
     {"62,5", "5.000", "7,5", "60,0", "4937,5"}},
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// reports, instead of a dump of the struct's bytes.
void PrintTo(const ComputeCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture adds no state of its own. It carries the parameter and gives TEST_P and
// INSTANTIATE_TEST_SUITE_P the common suite name that ties them together.
class DepreciationCompute : public ::testing::TestWithParam<ComputeCase> {};

// After a computation the formula comes first, then the results and echoes in
// the frame's order, and nothing else is shown.
TEST_P(DepreciationCompute, WritesFormulaResultsAndEchoes)
{
    const ComputeCase &c = GetParam();
    const WindowFacts &f = factsOf(c.form);
    Session s = replaySession(openScript(f));
    // An empty text starts with its terminating zero, so the default separators stay. Otherwise
    // the change must run before the answers are entered, because it decides how they are read:
    // with ", ." the texts "1.000" and "2,5" mean 1000 and 2.5, and the rate comes out as
    // "24,214".
    if (*c.separators)
        s.run(std::string("separators ") + c.separators + "\n");
    // Clearing here leaves only the events of the click under test, so the exact comparison at the
    // end is not disturbed by what opening the window recorded.
    s.clearEvents();
    s.run(entryScript(f, c.answers));

    expectAllPromptsAsked(s, f, c.answers);
    EXPECT_TRUE(s.of("message").empty());
    // This must be an ASSERT, as the loop below indexes c.shown by the positions in f.writes and
    // would run past the end of a short row.
    ASSERT_EQ(c.shown.size(), f.writes.size());
    std::vector<Caption> expected{{"Label14", f.formula}};
    for (std::size_t k = 0; k < f.writes.size(); ++k)
        expected.push_back({f.writes[k].label, c.shown[k]});
    // Comparing the full lists checks the texts, their order and that no further caption was
    // written, all at once.
    EXPECT_EQ(captionEvents(s), expected);
}

// The lambda turns the case name into the test's name suffix. GoogleTest needs these names to be
// unique and made of letters, digits and underscores, so a new row has to follow that.
INSTANTIATE_TEST_SUITE_P(Cases, DepreciationCompute, ::testing::ValuesIn(kComputeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// There is no list of expected labels here, because the test derives them from the answers and the
// window's writes.
struct MissingCase {
    const char *name;
    const char *form;
    std::vector<Answer> answers;
};

// Both a cancelled prompt and an empty text count as missing. A single blank does not: it goes on
// to the conversion and fails there, as the rows named OneBlank in the failure table show. Cases
// differ in which answer is missing, so the check cannot depend on the first or last prompt alone.
const MissingCase kMissingCases[] = {
    {"RatePriceCancelled", "Form10", {kCancel, "5000", "3"}},
    {"RateYearsLeftEmpty", "Form10", {"10000", "5000", ""}},
    {"AmountRateCancelled", "Form11", {"10000", kCancel, "3"}},
    // Without a computation the rate echo is the text typed.
    {"AmountLeadingZeroRateEchoedAsTyped", "Form11", {"10000", "020", kCancel}},
    {"SavedPriceLeftEmpty", "Form12", {"", "20", "3"}},
    {"SavedEverythingCancelled", "Form12", {kCancel, kCancel, kCancel}},
    {"DiscountDaysCancelled", "Form13", {"1000", "12", kCancel}},
    {"DiscountRateEchoKeepsItsBlanks", "Form13", {"1000", " 7,0 ", ""}},
};

void PrintTo(const MissingCase &c, std::ostream *os)
{
    *os << c.name;
}

class DepreciationMissingData : public ::testing::TestWithParam<MissingCase> {};

// A second click with a missing answer still asks everything, shows the
// message, then empties the results, echoes what was typed and keeps the first
// click's formula.
TEST_P(DepreciationMissingData, EmptiesResultsEchoesAsTypedAndKeepsFormula)
{
    const MissingCase &c = GetParam();
    const WindowFacts &f = factsOf(c.form);
    // The first click uses good answers so that there are results to empty and a formula to keep.
    Session s = replaySession(openScript(f) + entryScript(f, f.good));
    // These two are preconditions. If the first click had written nothing, finding empty results
    // after the second would prove nothing.
    ASSERT_EQ(s.caption(f.form, "Label14"), f.formula);
    ASSERT_NE(s.caption(f.form, "Label10"), "");
    s.clearEvents();
    s.run(entryScript(f, c.answers));

    expectAllPromptsAsked(s, f, c.answers);
    // Comparing with a list of one text also proves that the message was shown once.
    EXPECT_EQ(s.texts("message"), std::vector<std::string>{std::string(messages::kInsufficientData)});
    std::vector<Caption> expected;
    // A negative index marks a result, which must become empty. An echo takes the typed text, or
    // an empty one where the prompt was cancelled. For Form13 with "1000", "12" and a cancel, the
    // expected texts are "", "1000", "12", "", "". Label14 is left out on purpose: the formula
    // must not be written again, not even with the same text.
    for (const Written &w : f.writes)
        expected.push_back({w.label, w.answer < 0 ? std::string() : c.answers[w.answer].value_or("")});
    EXPECT_EQ(captionEvents(s), expected);
    // The message comes after the last prompt and before any label is rewritten.
    std::size_t firstCaption = 0;
    // The bound is tested before the element is read, so the scan also ends properly when no
    // caption event exists.
    while (firstCaption < s.events().size() && s.events()[firstCaption].type() != "caption")
        ++firstCaption;
    // The index is unsigned, so subtracting 1 from zero below would wrap round to a huge value.
    ASSERT_GT(firstCaption, 0u);
    EXPECT_EQ(s.events()[firstCaption - 1].type(), "message");
    EXPECT_EQ(s.caption(f.form, "Label14"), f.formula);
}

INSTANTIATE_TEST_SUITE_P(Cases, DepreciationMissingData, ::testing::ValuesIn(kMissingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The counterpart of the test above: with no earlier computation there is no formula to keep, so
// Label14 stays empty even though the echoes are written.
TEST(DepreciationMissingData, FirstClickLeavesTheFormulaLabelEmpty)
{
    for (const WindowFacts &f : allFacts()) {
        SCOPED_TRACE(f.form);
        // The answers are copied because the table is constant and shared by the other tests.
        std::vector<Answer> answers = f.good;
        // Cancelling the first answer leaves the second one present, so it can be dereferenced
        // below. Label17 echoes that second answer in each of the four windows.
        answers[0] = kCancel;
        Session s = replaySession(openScript(f) + entryScript(f, answers));
        EXPECT_EQ(s.texts("message"), std::vector<std::string>{std::string(messages::kInsufficientData)});
        EXPECT_EQ(s.caption(f.form, "Label14"), "");
        EXPECT_EQ(s.caption(f.form, "Label10"), "");
        EXPECT_EQ(s.caption(f.form, "Label17"), *answers[1]);
    }
}

// Form13 is the one window with two results, and its second is written after the echoes. Both must
// be emptied, or old proceeds of 970 would stand beside a missing discount.
TEST(DepreciationMissingData, DiscountEmptiesBothResultsAfterAComputation)
{
    const WindowFacts &f = factsOf("Form13");
    Session s = replaySession(openScript(f) + entryScript(f, f.good));
    EXPECT_EQ(s.caption("Form13", "Label10"), "30");
    EXPECT_EQ(s.caption("Form13", "Label12"), "970");
    s.run(entryScript(f, std::vector<Answer>{"1000", "12", kCancel}));
    EXPECT_EQ(s.caption("Form13", "Label10"), "");
    EXPECT_EQ(s.caption("Form13", "Label12"), "");
    EXPECT_EQ(s.caption("Form13", "Label14"), f.formula);
}

// One click whose answers are all present but cannot be computed. The message is the complete text
// expected, including the rejected input where the failure quotes it.
struct FailureCase {
    const char *name;
    const char *form;
    std::vector<Answer> answers;
    std::string message;
};

const FailureCase kFailureCases[] = {
    {"RatePriceNotANumber", "Form10", {"diecimila", "5000", "3"}, failures::notANumber("diecimila")},
    {"RateYearsOneBlank", "Form10", {"10000", "5000", " "}, failures::notANumber(" ")},
    {"RatePriceBeyondDoubles", "Form10", {"1E400", "5000", "3"}, failures::numberTooLarge("1E400")},
    {"RateZeroPrice", "Form10", {"0", "5000", "3"}, failures::divisionByZero()},
    {"RateZeroPriceAndSale", "Form10", {"0", "0", "3"}, failures::divisionByZero()},
    {"RateZeroYears", "Form10", {"10000", "5000", "0"}, failures::divisionByZero()},
    {"RateNegativeRatioFractionalPower", "Form10", {"10000", "-5000", "2"}, failures::negativeBaseFractionalExponent()},
    {"RateZeroSaleNegativeYears", "Form10", {"10000", "0", "-1"}, failures::zeroToNegativePower()},
    {"RateRatioOverflows", "Form10", {"1E-300", "1E300", "1"}, failures::resultTooLarge()},
    {"RatePowerOverflows", "Form10", {"1", "10", "0.001"}, failures::resultTooLarge()},
    {"RatePercentageOverflows", "Form10", {"1", "1E307", "1"}, failures::resultTooLarge()},
    {"RateRoundingOverflows", "Form10", {"1", "1E306", "1"}, failures::resultTooLarge()},

    {"AmountRateNotANumber", "Form11", {"10000", "20%", "3"}, failures::notANumber("20%")},
    {"AmountPriceOneBlank", "Form11", {" ", "20", "3"}, failures::notANumber(" ")},
    {"AmountYearsNotANumber", "Form11", {"10000", "20", "tre"}, failures::notANumber("tre")},
    {"AmountRateBeyondDoubles", "Form11", {"10000", "1E400", "3"}, failures::numberTooLarge("1E400")},
    {"AmountRateAboveFullFractionalYears",
     "Form11",
     {"10000", "150", "2.5"},
     failures::negativeBaseFractionalExponent()},
    {"AmountFullRateBeforeTheFirstYear", "Form11", {"10000", "100", "0.5"}, failures::zeroToNegativePower()},
    {"AmountPriceTimesRateOverflows", "Form11", {"1E308", "1000", "1"}, failures::resultTooLarge()},
    {"AmountPowerOverflows", "Form11", {"1", "-100000", "200"}, failures::resultTooLarge()},
    {"AmountProductOverflows", "Form11", {"1E200", "-10000", "60"}, failures::resultTooLarge()},
    {"AmountRoundingOverflows", "Form11", {"1E307", "100", "1"}, failures::resultTooLarge()},

    {"SavedPriceNotANumber", "Form12", {"diecimila", "20", "3"}, failures::notANumber("diecimila")},
    {"SavedAgeOneBlank", "Form12", {"10000", "20", " "}, failures::notANumber(" ")},
    {"SavedRateNotANumber", "Form12", {"10000", "venti", "3"}, failures::notANumber("venti")},
    {"SavedRateAboveFullFractionalAge", "Form12", {"10000", "150", "2.5"}, failures::negativeBaseFractionalExponent()},
    {"SavedFullRateNegativeAge", "Form12", {"10000", "100", "-1"}, failures::zeroToNegativePower()},
    {"SavedHundredTimesPriceOverflows", "Form12", {"1E307", "20", "3"}, failures::resultTooLarge()},
    {"SavedPowerOverflows", "Form12", {"1", "-100000", "200"}, failures::resultTooLarge()},
    {"SavedProductOverflows", "Form12", {"1E300", "-9900", "8"}, failures::resultTooLarge()},

    {"DiscountFaceValueNotANumber", "Form13", {"mille", "12", "90"}, failures::notANumber("mille")},
    {"DiscountDaysOneBlank", "Form13", {"1000", "12", " "}, failures::notANumber(" ")},
    {"DiscountRateNotANumber", "Form13", {"1000", "12%", "90"}, failures::notANumber("12%")},
    {"DiscountDaysBeyondDoubles", "Form13", {"1000", "12", "1E400"}, failures::numberTooLarge("1E400")},
    {"DiscountFaceValueTimesRateOverflows", "Form13", {"1E308", "100000", "1"}, failures::resultTooLarge()},
    {"DiscountTimesDaysOverflows", "Form13", {"1E300", "100", "1E10"}, failures::resultTooLarge()},
    {"DiscountProceedsOverflow", "Form13", {"1.7975E308", "-100", "1"}, failures::resultTooLarge()},
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// A separate fixture class gives these cases their own suite name and parameter type, since a
// TestWithParam suite takes one type of case.
class DepreciationFailure : public ::testing::TestWithParam<FailureCase> {};

// A failing step is reported once, after every prompt, and leaves every label
// as the previous click left it.
TEST_P(DepreciationFailure, ReportsAndChangesNoLabel)
{
    const FailureCase &c = GetParam();
    const WindowFacts &f = factsOf(c.form);
    // The good click fills the labels first, so that a failing click which emptied or partly
    // rewrote them would be noticed.
    Session s = replaySession(openScript(f) + entryScript(f, f.good));
    const std::vector<Caption> before = labelsNow(s, f);
    // Without the formula in place the comparison at the end could pass on labels that were empty
    // all along.
    ASSERT_EQ(before[0].text, f.formula);
    s.clearEvents();
    s.run(entryScript(f, c.answers));

    expectAllPromptsAsked(s, f, c.answers);
    EXPECT_EQ(s.texts("message"), std::vector<std::string>{c.message});
    // This guards the table itself: a row expecting the missing-data text would belong to the
    // other suite, where labels do change.
    EXPECT_NE(c.message, messages::kInsufficientData);
    // Since the message is the last event, no prompt and no label change can follow the failure.
    EXPECT_EQ(s.events().back().type(), "message");
    // The event check and the label check complement each other. This one catches a label
    // rewritten with the same text, which the comparison of final texts below cannot see.
    EXPECT_TRUE(s.of("caption").empty());
    EXPECT_EQ(labelsNow(s, f), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DepreciationFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The blocks every calculator window shares: a slip in a transcribed row shows
// up as a broken pairing or a block of the wrong size.
TEST(DepreciationLayout, FollowsTheCalculatorFrame)
{
    for (const WindowFacts &f : allFacts()) {
        SCOPED_TRACE(f.form);
        Session s = replaySession(openScript(f));
        // The window belongs to the session's application, so this reference is valid while s
        // lives, that is, for one pass of the loop.
        const Window &w = *s.driver->app().window(f.form);
        // The lambda returns a copy of the control's fixed specification. Live text is read
        // through w.at(name).caption instead, which is why some checks below use one and some the
        // other.
        const auto row = [&](std::string_view name) { return *w.at(name).row; };
        // Wrapping the literal in a string_view makes this a comparison of characters, not of
        // pointers.
        const bool discount = f.form == std::string_view("Form13");

        const ControlSpec title = row("Label7");
        EXPECT_EQ(title.fontSize, kTitleSize);
        EXPECT_EQ(title.color, Rgb{0x0000FF});
        EXPECT_EQ(title.background, Rgb{0x80FF80});
        EXPECT_EQ(title.align, Align::Centre);

        const ControlSpec entry = row("Command4");
        // Captions are matched character for character, so the blank at the end here and the
        // capital last letter of "RisultatI:" further down are part of the expectation.
        EXPECT_EQ(entry.caption, "Introduci i dati ");
        EXPECT_EQ(entry.width, 2055);
        EXPECT_EQ(entry.height, 495);
        // An empty optional means that the row gives the button no background colour of its own.
        EXPECT_EQ(entry.background, std::nullopt);

        EXPECT_EQ(row("Label9").caption, discount ? "RisultatI:" : "Risultato");
        EXPECT_EQ(row("Label13").caption, "I tuoi dati:");
        EXPECT_EQ(row("Label15").caption, "Formule applicate:");

        const ControlSpec formula = row("Label14");
        EXPECT_EQ(formula.width, 4695);
        EXPECT_EQ(formula.height, 1095);
        EXPECT_EQ(formula.align, Align::Centre);
        // The specification has been checked above; this reads the live label, which must be empty
        // until a computation writes the formula.
        EXPECT_EQ(w.at("Label14").caption, "");

        // Each result and echo value stands beside its caption, on the same
        // colour, and starts empty.
        std::vector<std::pair<std::string_view, std::string_view>> pairs = {
            {"Label10", "Label5"}, {"Label16", "Label6"}, {"Label17", "Label8"}, {"Label18", "Label11"}};
        // The pair for the second result is added for Form13 alone, because the other windows do
        // not write a Label12.
        if (discount)
            pairs.emplace_back("Label12", "Label3");
        // Equal tops and a greater left edge put the value to the right of its caption on the same
        // line. The failure messages carry the label's name, as the loop would otherwise hide
        // which pair broke.
        for (const auto &[value, caption] : pairs) {
            EXPECT_EQ(row(value).top, row(caption).top) << value;
            EXPECT_EQ(row(value).background, row(caption).background) << value;
            EXPECT_GT(row(value).left, row(caption).left) << value;
            EXPECT_EQ(row(caption).caption.back(), '=') << caption;
            EXPECT_EQ(w.at(value).caption, "") << value;
        }

        // The two conditions must agree, so the label has to exist in Form10 and be absent
        // elsewhere. This uses find, whose null result stands for a control that the window does
        // not have.
        ASSERT_EQ(w.find("Label21") != nullptr, f.form == std::string_view("Form10"));
        if (w.find("Label21")) {
            // The unit sign sits to the right of the result on its line. Form10's result is a
            // percentage, and its caption text holds the bare number, such as "20.63".
            EXPECT_EQ(row("Label21").caption, "%");
            EXPECT_EQ(row("Label21").top, row("Label10").top);
            EXPECT_GT(row("Label21").left, row("Label10").left);
        }
    }
}

// A window left with "Ritorna" and opened again
// shows the last result, echoes and formula.
TEST(DepreciationState, KeptAcrossReturnToTheMenu)
{
    for (const WindowFacts &f : allFacts()) {
        SCOPED_TRACE(f.form);
        Session s = replaySession(openScript(f) + entryScript(f, f.good));
        const std::vector<Caption> before = labelsNow(s, f);
        ASSERT_EQ(before[0].text, f.formula);
        // The window visited in between must differ from the one under test, so Form12 is paired
        // with Form11 and the rest with Form12. It computes too, and writes labels with the same
        // names, which would expose state shared between windows.
        const WindowFacts &other = f.form == std::string_view("Form12") ? factsOf("Form11") : factsOf("Form12");
        s.clearEvents();
        // The order is: leave the window, open and compute the other, leave that one, then open
        // the first again. The return button is looked up for each form, not assumed to have one
        // name.
        s.run(std::string("click ") + f.form + " " + commandFor(f.form, CommandRole::Return) + "\n" +
              openScript(other) + entryScript(other, other.good) + "click " + other.form + " " +
              commandFor(other.form, CommandRole::Return) + "\n" + openScript(f));
        // If a script line failed, the first window might not have been left at all, and its
        // unchanged labels would pass the test for the wrong reason.
        EXPECT_TRUE(s.of("script-error").empty());
        EXPECT_EQ(s.driver->app().state(f.form), WindowState::Visible);
        EXPECT_EQ(s.driver->app().state("Form1"), WindowState::Hidden);
        EXPECT_EQ(labelsNow(s, f), before);
        // The events were cleared after the first opening, so a create event for this form would
        // mean that reopening built a new window instead of showing the kept one. Creating the
        // other window is allowed.
        for (const replay::Event *e : s.of("create"))
            EXPECT_NE(e->form(), f.form);
    }
}

} // namespace
} // namespace velmora::testing
