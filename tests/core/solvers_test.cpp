// SPDX-License-Identifier: GPL-3.0-or-later
// The two solver windows: the ticked boxes pick a combination, its prompts are
// asked, and the fifth quantity is computed and shown with the formula.
#include "messages/messages.h"
#include "replay_harness.h"
#include "solvers/root_finder.h"
#include "values/failures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::testing {
namespace {

// Plays scripts against the two solver windows and checks their prompts, messages and labels, then
// calls the numeric solvers directly. The window tests are mostly tables, with one googletest case
// per row giving the ticks, the answers and the expected outcome. A session is opened, the boxes
// are ticked, the recorded events are cleared, and then the answers are queued and the button
// clicked, so event checks see that click alone. Tests of refused input first fill the labels with
// a worked example, so that a label left alone can be told from an empty one. The direct tests
// build a total from a known root and ask the solver to find that root again.
constexpr const char *kInsufficient = "I DATI INTRODOTTI NON SONO SUFFICIENTI -- RIPROVA ";

// The prompts, from the windows' own descriptions.
const std::string kAskP = promptAbout("Form2", "(P)");
const std::string kAskI = promptAbout("Form2", "(i)");
const std::string kAskNPeriods = promptAbout("Form2", "(N)");
const std::string kAskA = promptAbout("Form2", "(A)");
const std::string kAskTFuture = promptAbout("Form2", "(T)");
const std::string kAskR = promptAbout("Form3", "(R)");
const std::string kAskNDeposits = promptAbout("Form3", "(N)");
// Form3 asks T in two spellings, by the combination ticked.
const std::string kAskTLower = promptAbout("Form3", "anni  (T)");
// The two spellings differ in letter case, so the lookup has to be case-sensitive to tell them
// apart. The lower-case one is asked when solving for R or i, the upper-case one when solving for
// the years.
const std::string kAskTUpper = promptAbout("Form3", "ANNI  (T)");

// The formula texts.
constexpr const char *kFutureValue = " (ì=ì/N/100):  (T=(P*(1+i)^(N*A))";
// The formula texts are compared whole, so the leading space and the accented letters count.
constexpr const char *kInitial = " (ì=ì/N/100):  (P=(T/(1+i)^(N*A))";
constexpr const char *kNominalRate = " (ì=((T/P)^(1/(N*A))-1):  (ì=ì*N*100)";
constexpr const char *kPeriods = " T = P * (1 + i / N / 100) ^ (N * A): N calcolato per approssimazioni successive";
constexpr const char *kYears = " Y = ((1 / N) * Log(T / P)) / Log( 1 + i)";
constexpr const char *kTotal = " (ì=ì/N/100):  (T=(R*((1+i)^(N*A)-1)/i)";
constexpr const char *kDeposit = " (ì=ì/N/100): ( R = i * T / ((1  + i) ^ (N * Y) - 1)";
constexpr const char *kAnnuityRate =
    " (ì=ì/N/100):  T = R * ((1 + ì) ^ (N * A) - 1) / ì: ì calcolato per approssimazioni successive";
constexpr const char *kDepositYears = "i = i / N / 100: A = (Log((i * T + R) / R)) / (N * Log(1 + i))";

constexpr const char *kNoPeriods = "Nessun numero di periodi per anno corrisponde a questi dati.";
constexpr const char *kNoRate = "Nessun tasso di interesse corrisponde a questi dati.";
// data() carries no length, so the text has to end in a null character to be compared as a C
// string.
constexpr const char *kSingleDeposit = messages::kSingleDepositRate.data();

// How to reach a solver window and which labels show what.
struct Solver {
    const char *form;
    const char *calculate;
    // Written before the value labels when a calculation succeeds, and left alone when the ticks
    // match no combination.
    const char *formulaLabel;
    std::array<const char *, 5> valueLabels; // in the order they are written
};

// Form2's value labels show P, i, N, A, T; Form3's R, i, N, A, T.
const Solver kInvestment{"Form2", "Command3", "Label14", {"Label10", "Label11", "Label12", "Label13", "Label7"}};
// The same label name plays different parts: Label14 is the formula in Form2 but the total T in
// Form3. Tests must therefore go through these tables and not name labels across windows.
const Solver kDeposits{"Form3", "Command2", "Label6", {"Label10", "Label11", "Label12", "Label13", "Label14"}};

// Ticks as the numbers of the boxes ticked: "2346" ticks Check2, Check3, Check4, Check6.
std::string tickLines(const Solver &w, std::string_view ticks)
{
    std::string s;
    // Writes a line for each of the five boxes, including the 0 lines, so ticks left by an earlier
    // press in the same session are removed. For "246" the values from Check2 to Check6 are 1, 0,
    // 1, 0, 1.
    for (char box = '2'; box <= '6'; ++box)
        s += std::string("check ") + w.form + " Check" + box +
             (ticks.find(box) != std::string_view::npos ? " 1\n" : " 0\n");
    return s;
}

Session openWindow(const Solver &w, bool comma = false)
{
    // The separators are set before the window is opened. With decimal comma and point for
    // thousands, "2.500,5" is read as 2500.5.
    std::string script = comma ? "separators , .\n" : "";
    script += "select " + optionFor(w.form) + "\nclick Form1 Command1\n";
    return replaySession(script);
}

// Ticks the boxes, queues the answers and presses "Calcola", keeping only the
// events of the press.
void press(Session &s, const Solver &w, std::string_view ticks, const std::vector<std::string> &answers)
{
    s.run(tickLines(w, ticks));
    // Drops the events recorded so far but not the label texts, so a test can still compare labels
    // with those of an earlier press.
    s.clearEvents();
    // The answers go ahead of the click because the click asks its prompts straight away and takes
    // the queued answers in order.
    s.run(answerLines({answers.begin(), answers.end()}) + "click " + w.form + " " + w.calculate + "\n");
}

// The formula comes first, then the values in label order, so a whole window can be compared
// before and after in one step.
std::array<std::string, 6> shownLabels(const Session &s, const Solver &w)
{
    std::array<std::string, 6> out;
    out[0] = s.caption(w.form, w.formulaLabel);
    for (std::size_t k = 0; k < 5; ++k)
        out[k + 1] = s.caption(w.form, w.valueLabels[k]);
    return out;
}

// One successful calculation. The answers follow the order of the prompts and the shown values the
// order of the labels, and the two often differ: when P is solved the answers are T, i, N, A, but
// the labels show P, i, N, A, T.
struct Combination {
    const char *name;
    const Solver *window;
    const char *ticks;
    bool comma;
    // Typed exactly like this, spaces and leading zeros included, since some rows check which of
    // them survive in the labels.
    std::vector<std::string> answers;
    std::vector<std::string> prompts;
    const char *formula;
    std::array<const char *, 5> shown; // P or R, i, N, A, T
};

// Ticks mark the known quantities, and the one left out is computed; with all five ticked the
// result is the same as for "2345", and T is not asked. The first row gives 1000 * (1 +
// 0.05/12)^120 = 1647.01. In most combinations the rate is shown as a number, so "05" becomes "5",
// while the other answers stay as typed, such as " 1000 " and "012". Solving for the periods keeps
// "05" too.
const std::vector<Combination> &combinations()
{
    // Built on the first call and then shared. The rows copy the prompt strings defined above,
    // which must be initialised by then.
    static const std::vector<Combination> cases = {
        // The investment window.
        {"FutureValue",
         &kInvestment,
         "2345",
         false,
         {"1000", "5", "12", "10"},
         {kAskP, kAskI, kAskNPeriods, kAskA},
         kFutureValue,
         {"1000", "5", "12", "10", "1647.01"}},
        {"FutureValueWithAllFiveTicked",
         &kInvestment,
         "23456",
         false,
         {"1000", "5", "12", "10"},
         {kAskP, kAskI, kAskNPeriods, kAskA},
         kFutureValue,
         {"1000", "5", "12", "10", "1647.01"}},
        {"FutureValueRewritesTheRate",
         &kInvestment,
         "2345",
         false,
         {" 1000 ", "05", "012", "10.5"},
         {kAskP, kAskI, kAskNPeriods, kAskA},
         kFutureValue,
         {" 1000 ", "5", "012", "10.5", "1688.62"}},
        {"FutureValueWithDecimalComma",
         &kInvestment,
         "2345",
         true,
         {"2.500,5", "4,5", "4", "7,5"},
         {kAskP, kAskI, kAskNPeriods, kAskA},
         kFutureValue,
         {"2.500,5", "4,5", "4", "7,5", "3497,7"}},
        {"InitialInvestment",
         &kInvestment,
         "3456",
         false,
         {"1647.01", "05", "12", "10"},
         {kAskTFuture, kAskI, kAskNPeriods, kAskA},
         kInitial,
         {"1000", "5", "12", "10", "1647.01"}},
        {"InitialInvestmentWithDecimalComma",
         &kInvestment,
         "3456",
         true,
         {"3500,75", "3,25", "2", "12"},
         {kAskTFuture, kAskI, kAskNPeriods, kAskA},
         kInitial,
         {"2377,65", "3,25", "2", "12", "3500,75"}},
        {"NominalRate",
         &kInvestment,
         "2456",
         false,
         {"1647.01", "1000", "12", "10"},
         {kAskTFuture, kAskP, kAskNPeriods, kAskA},
         kNominalRate,
         {"1000", "5", "12", "10", "1647.01"}},
        {"NominalRateWithDecimalComma",
         &kInvestment,
         "2456",
         true,
         {"2000", "1000,0", "4", "10"},
         {kAskTFuture, kAskP, kAskNPeriods, kAskA},
         kNominalRate,
         {"1000,0", "6,99", "4", "10", "2000"}},
        {"PeriodsPerYearQuarterly",
         &kInvestment,
         "2356",
         false,
         {"1643.62", "1000", "5", "10"},
         {kAskTFuture, kAskP, kAskI, kAskA},
         kPeriods,
         {"1000", "5", "4", "10", "1643.62"}},
        {"PeriodsPerYearMonthlyKeepsTheRateAsTyped",
         &kInvestment,
         "2356",
         false,
         {"1647.01", "1000", "05", "10"},
         {kAskTFuture, kAskP, kAskI, kAskA},
         kPeriods,
         {"1000", "05", "12", "10", "1647.01"}},
        {"PeriodsPerYearRoundedToOneDecimal",
         &kInvestment,
         "2356",
         true,
         {"1.640,61", "1000", "5", "10"},
         {kAskTFuture, kAskP, kAskI, kAskA},
         kPeriods,
         {"1000", "5", "2,5", "10", "1.640,61"}},
        {"PeriodsPerYearNearTheContinuousLimit",
         &kInvestment,
         "2356",
         false,
         {"1648.72", "1000", "5", "10"},
         {kAskTFuture, kAskP, kAskI, kAskA},
         kPeriods,
         {"1000", "5", "16218.6", "10", "1648.72"}},
        {"Years",
         &kInvestment,
         "2346",
         false,
         {"1647.01", "1000", "05", "12"},
         {kAskTFuture, kAskP, kAskI, kAskNPeriods},
         kYears,
         {"1000", "5", "12", "10", "1647.01"}},
        {"YearsWithDecimalComma",
         &kInvestment,
         "2346",
         true,
         {"1600", "1000", "4,5", "12"},
         {kAskTFuture, kAskP, kAskI, kAskNPeriods},
         kYears,
         {"1000", "4,5", "12", "10,5", "1600"}},

        // The regular-deposit window.
        {"TotalValue",
         &kDeposits,
         "2345",
         false,
         {"100", "5", "12", "10"},
         {kAskR, kAskI, kAskNDeposits, kAskA},
         kTotal,
         {"100", "5", "12", "10", "15528.23"}},
        {"TotalValueWithAllFiveTicked",
         &kDeposits,
         "23456",
         false,
         {"100", "05", "12", "10"},
         {kAskR, kAskI, kAskNDeposits, kAskA},
         kTotal,
         {"100", "5", "12", "10", "15528.23"}},
        {"TotalValueWithDecimalComma",
         &kDeposits,
         "2345",
         true,
         {"250,5", "3,5", "4", "15"},
         {kAskR, kAskI, kAskNDeposits, kAskA},
         kTotal,
         {"250,5", "3,5", "4", "15", "19656,46"}},
        {"RegularDeposit",
         &kDeposits,
         "3456",
         false,
         {"15528.23", "05", "12", "10"},
         {kAskTLower, kAskI, kAskNDeposits, kAskA},
         kDeposit,
         {"100", "5", "12", "10", "15528.23"}},
        {"RegularDepositWithDecimalComma",
         &kDeposits,
         "3456",
         true,
         {"20.000", "3,5", "4", "15"},
         {kAskTLower, kAskI, kAskNDeposits, kAskA},
         kDeposit,
         {"254,88", "3,5", "4", "15", "20.000"}},
        {"AnnuityRate",
         &kDeposits,
         "2456",
         false,
         {"15528.23", "100", "012", "10"},
         {kAskTLower, kAskR, kAskNDeposits, kAskA},
         kAnnuityRate,
         {"100", "5", "012", "10", "15528.23"}},
        {"AnnuityRateZeroWhenTheTotalIsTheSumOfDeposits",
         &kDeposits,
         "2456",
         false,
         {"1000", "100", "1", "10"},
         {kAskTLower, kAskR, kAskNDeposits, kAskA},
         kAnnuityRate,
         {"100", "0", "1", "10", "1000"}},
        {"AnnuityRateNegativeWhenTheTotalIsBelowTheSum",
         &kDeposits,
         "2456",
         true,
         {"900", "100", "1", "10"},
         {kAskTLower, kAskR, kAskNDeposits, kAskA},
         kAnnuityRate,
         {"100", "-2,4", "1", "10", "900"}},
        {"AnnuityRateHigh",
         &kDeposits,
         "2456",
         true,
         {"20000", "100", "12", "10"},
         {kAskTLower, kAskR, kAskNDeposits, kAskA},
         kAnnuityRate,
         {"100", "9,6", "12", "10", "20000"}},
        {"DepositYears",
         &kDeposits,
         "2346",
         false,
         {"100", "05", "15528.23", "12"},
         {kAskR, kAskI, kAskTUpper, kAskNDeposits},
         kDepositYears,
         {"100", "5", "12", "10", "15528.23"}},
        {"DepositYearsWithDecimalComma",
         &kDeposits,
         "2346",
         true,
         {"250", "4,5", "20000", "4"},
         {kAskR, kAskI, kAskTUpper, kAskNDeposits},
         kDepositYears,
         {"250", "4,5", "4", "14,3", "20000"}},
    };
    return cases;
}

class SolverCombination : public ::testing::TestWithParam<Combination> {};

TEST_P(SolverCombination, AsksItsPromptsAndShowsFormulaThenValues)
{
    const Combination &c = GetParam();
    const Solver &w = *c.window;
    Session s = openWindow(w, c.comma);
    press(s, w, c.ticks, c.answers);

    // Compares the whole list, so a missing, extra or reordered prompt fails.
    EXPECT_EQ(s.texts("prompt"), c.prompts);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(s.of("message").empty()) << s.texts("message").front();
    const auto captions = s.of("caption");
    // Exactly six also means that no label is written twice. The check is fatal because the lines
    // below index the list.
    ASSERT_EQ(captions.size(), 6u);
    EXPECT_EQ(captions[0]->control(), w.formulaLabel);
    EXPECT_EQ(captions[0]->text(), c.formula);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(captions[k + 1]->control(), w.valueLabels[k]);
        EXPECT_EQ(captions[k + 1]->text(), c.shown[k]) << w.valueLabels[k];
    }
}

// The row's name becomes part of the test name, so it must be unique within its table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SolverCombination, ::testing::ValuesIn(combinations()),
                         [](const auto &info) { return std::string(info.param.name); });

// A worked example of each window, to fill the labels before a press that
// must leave them alone.
void fillLabels(Session &s, const Solver &w)
{
    // Compares addresses, not contents: w must refer to one of the two constants themselves. A
    // copy of kInvestment would be taken for the deposit window.
    if (&w == &kInvestment)
        press(s, w, "2345", {"1000", "5", "12", "10"});
    else
        press(s, w, "2345", {"100", "5", "12", "10"});
    // No message means the example was computed and the labels now hold real values, which the
    // callers compare against later.
    ASSERT_TRUE(s.of("message").empty());
}

// A set of ticks for which the window has no combination, so nothing can be computed.
struct Unmatched {
    const char *name;
    const Solver *window;
    const char *ticks;
};

class SolverUnmatchedTicks : public ::testing::TestWithParam<Unmatched> {};

TEST_P(SolverUnmatchedTicks, ShowsTheMessageEmptiesTheValuesAndKeepsTheFormula)
{
    const Unmatched &c = GetParam();
    const Solver &w = *c.window;
    Session s = openWindow(w);
    fillLabels(s, w);
    // Read after the labels were filled, so the comparison at the end is with a real formula and
    // not with an empty text.
    const std::string formula = s.caption(w.form, w.formulaLabel);

    // Answers are queued although none should be used: had a combination been picked by mistake,
    // its prompts would show up in the check below.
    press(s, w, c.ticks, {"1000", "5", "12", "10"});

    EXPECT_TRUE(s.of("prompt").empty());
    EXPECT_EQ(s.texts("message"), std::vector<std::string>{kInsufficient});
    const auto captions = s.of("caption");
    // Five and not six: the values are emptied one by one in label order, and the formula label
    // gets no event.
    ASSERT_EQ(captions.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(captions[k]->control(), w.valueLabels[k]);
        EXPECT_EQ(captions[k]->text(), "");
    }
    EXPECT_EQ(s.caption(w.form, w.formulaLabel), formula);
    // The message comes before the labels are emptied.
    EXPECT_EQ(s.events().front().type(), "message");
}

// "2356" is valid in the investment window, where it solves for N. The deposit window has no
// combination for N, so the same ticks are unmatched there.
INSTANTIATE_TEST_SUITE_P(Cases, SolverUnmatchedTicks,
                         ::testing::Values(Unmatched{"InvestmentNothingTicked", &kInvestment, ""},
                                           Unmatched{"InvestmentThreeTicked", &kInvestment, "246"},
                                           Unmatched{"DepositsNothingTicked", &kDeposits, ""},
                                           Unmatched{"DepositsThreeTicked", &kDeposits, "235"},
                                           Unmatched{"DepositsAllButTheDepositsPerYear", &kDeposits, "2356"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct Failure {
    const char *name;
    const Solver *window;
    const char *ticks;
    std::vector<std::string> answers; // "<cancel>" for a cancelled prompt
    // A std::string and not a C string, because some messages are built at run time around the
    // text typed.
    std::string message;
};

// Inputs that the formulas cannot handle, grouped by the quantity solved. Direct formulas report
// the arithmetic failure itself, such as a division by zero. The two searches, for N and for the
// deposit rate, instead say that no value fits, even for a zero investment or zero years, unless
// an answer is not a number at all.
const std::vector<Failure> &failures()
{
    using namespace velmora::failures;
    // Some rows by hand: a rate of -2400 with 12 periods gives 1 + i = -1, raised to 12 * 0.1 =
    // 1.2, a negative base with a fractional exponent. A rate of -1200 gives 1 + i = 0, which has
    // no logarithm. A total of 1648.73 lies just above 1000 * e^0.5 = 1648.72, the limit for 5%
    // over 10 years. With 120 deposits, a total equal to one deposit would need a rate of -100%
    // per period.
    static const std::vector<Failure> cases = {
        // Investment, future value.
        {"FutureValueTextAnswer", &kInvestment, "2345", {"mille", "5", "12", "10"}, notANumber("mille")},
        {"FutureValueCancelledPrompt", &kInvestment, "2345", {"1000", "<cancel>", "12", "10"}, notANumber("")},
        {"FutureValueZeroPeriods", &kInvestment, "2345", {"1000", "5", "0", "10"}, divisionByZero()},
        {"FutureValueNegativeBaseFractionalPower",
         &kInvestment,
         "2345",
         {"1000", "-2400", "12", "0.1"},
         negativeBaseFractionalExponent()},
        {"FutureValueTooLarge", &kInvestment, "2345", {"1000", "5", "12", "1000000"}, resultTooLarge()},
        // Investment, initial investment.
        {"InitialInvestmentZeroPeriods", &kInvestment, "3456", {"1647.01", "5", "0", "10"}, divisionByZero()},
        {"InitialInvestmentEmptyAnswer", &kInvestment, "3456", {"", "5", "12", "10"}, notANumber("")},
        // Investment, nominal rate.
        {"NominalRateZeroInvestment", &kInvestment, "2456", {"1647.01", "0", "12", "10"}, divisionByZero()},
        {"NominalRateZeroYears", &kInvestment, "2456", {"1647.01", "1000", "12", "0"}, divisionByZero()},
        {"NominalRateNegativeRatio",
         &kInvestment,
         "2456",
         {"-1647.01", "1000", "12", "10"},
         negativeBaseFractionalExponent()},
        // Investment, periods per year: no N fits, or the answer is no number.
        {"PeriodsNoGrowth", &kInvestment, "2356", {"1000", "1000", "5", "10"}, kNoPeriods},
        {"PeriodsLoss", &kInvestment, "2356", {"900", "1000", "5", "10"}, kNoPeriods},
        {"PeriodsBeyondContinuousCompounding", &kInvestment, "2356", {"1648.73", "1000", "5", "10"}, kNoPeriods},
        {"PeriodsZeroRate", &kInvestment, "2356", {"1643.62", "1000", "0", "10"}, kNoPeriods},
        {"PeriodsNegativeRate", &kInvestment, "2356", {"900", "1000", "-5", "10"}, kNoPeriods},
        {"PeriodsZeroYears", &kInvestment, "2356", {"1643.62", "1000", "5", "0"}, kNoPeriods},
        {"PeriodsZeroInvestment", &kInvestment, "2356", {"1643.62", "0", "5", "10"}, kNoPeriods},
        {"PeriodsOppositeSigns", &kInvestment, "2356", {"-1643.62", "1000", "5", "10"}, kNoPeriods},
        {"PeriodsTextAnswer", &kInvestment, "2356", {"1643.62", "1000", "5", "dieci"}, notANumber("dieci")},
        // Investment, years.
        {"YearsZeroRate", &kInvestment, "2346", {"1647.01", "1000", "0", "12"}, divisionByZero()},
        {"YearsNegativeRatio", &kInvestment, "2346", {"-1647.01", "1000", "5", "12"}, logarithmOfNonPositive()},
        {"YearsZeroInvestment", &kInvestment, "2346", {"1647.01", "0", "5", "12"}, divisionByZero()},
        {"YearsZeroPeriods", &kInvestment, "2346", {"1647.01", "1000", "5", "0"}, divisionByZero()},
        {"YearsRateWipesOutCapital",
         &kInvestment,
         "2346",
         {"1647.01", "1000", "-1200", "12"},
         logarithmOfNonPositive()},
        // Deposits, total value.
        {"TotalZeroRate", &kDeposits, "2345", {"100", "0", "12", "10"}, divisionByZero()},
        {"TotalZeroDeposits", &kDeposits, "2345", {"100", "5", "0", "10"}, divisionByZero()},
        {"TotalNegativeBaseFractionalPower",
         &kDeposits,
         "2345",
         {"100", "-2400", "12", "0.1"},
         negativeBaseFractionalExponent()},
        {"TotalCancelledPrompt", &kDeposits, "2345", {"100", "5", "12", "<cancel>"}, notANumber("")},
        // Deposits, regular deposit.
        {"DepositZeroYears", &kDeposits, "3456", {"15528.23", "5", "12", "0"}, divisionByZero()},
        {"DepositZeroRate", &kDeposits, "3456", {"15528.23", "0", "12", "10"}, divisionByZero()},
        {"DepositTextAnswer", &kDeposits, "3456", {"15528.23", "cinque", "12", "10"}, notANumber("cinque")},
        // Deposits, interest rate: no rate fits, or the answer is no number.
        {"RateSingleDeposit", &kDeposits, "2456", {"105", "100", "1", "1"}, kSingleDeposit},
        {"RateTotalEqualsDeposit", &kDeposits, "2456", {"100", "100", "12", "10"}, kNoRate},
        {"RateTotalBelowDeposit", &kDeposits, "2456", {"50", "100", "12", "10"}, kNoRate},
        {"RateZeroTotal", &kDeposits, "2456", {"0", "100", "12", "10"}, kNoRate},
        {"RateNegativeDeposit", &kDeposits, "2456", {"15528.23", "-100", "12", "10"}, kNoRate},
        {"RateNegativeDepositsAndYears", &kDeposits, "2456", {"15528.23", "100", "-12", "-10"}, kNoRate},
        {"RateZeroYears", &kDeposits, "2456", {"15528.23", "100", "12", "0"}, kNoRate},
        {"RateTextAnswer", &kDeposits, "2456", {"15528.23", "cento", "12", "10"}, notANumber("cento")},
        // Deposits, years.
        {"DepositYearsZeroDeposit", &kDeposits, "2346", {"0", "5", "15528.23", "12"}, divisionByZero()},
        {"DepositYearsZeroRate", &kDeposits, "2346", {"100", "0", "15528.23", "12"}, divisionByZero()},
        {"DepositYearsNegativeRatio", &kDeposits, "2346", {"100", "-50", "15528.23", "12"}, logarithmOfNonPositive()},
        {"DepositYearsZeroDepositsPerYear", &kDeposits, "2346", {"100", "5", "15528.23", "0"}, divisionByZero()},
    };
    return cases;
}

class SolverFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(SolverFailure, ReportsAfterEveryPromptAndChangesNoLabel)
{
    const Failure &c = GetParam();
    const Solver &w = *c.window;
    Session s = openWindow(w);
    fillLabels(s, w);
    const auto before = shownLabels(s, w);

    // Does the steps of press by hand, because a row may hold a cancelled prompt, which needs its
    // own script line in place of an answer.
    s.run(tickLines(w, c.ticks));
    s.clearEvents();
    std::string script;
    // An empty string becomes an empty answer, which is a different line from a cancel, yet both
    // end in the same message about an empty text.
    for (const std::string &a : c.answers)
        script += a == "<cancel>" ? "cancel\n" : "answer " + a + "\n";
    s.run(script + "click " + w.form + " " + w.calculate + "\n");

    // All four prompts appear even when the first answer is already unusable, as in the "mille"
    // row, so the answers are judged after the last one.
    EXPECT_EQ(s.of("prompt").size(), 4u);
    EXPECT_EQ(s.texts("message"), std::vector<std::string>{c.message});
    // Success would rewrite the rate label and the formula first, so this shows that nothing is
    // written until the calculation has succeeded.
    EXPECT_TRUE(s.of("caption").empty());
    EXPECT_EQ(shownLabels(s, w), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverFailure, ::testing::ValuesIn(failures()),
                         [](const auto &info) { return std::string(info.param.name); });

// The solved quantity at and around the edges of its domain: N with a losing
// rate (a root exactly when 0 < T/P < e^(i*A/100)) and the rate of deposits
// spanning less than one period (a root exactly when 0 < T/R < 1). Each
// expected text is the true value rounded, or the message where no value
// exists; tests/core/solver_reference.py reads these rows and checks every one
// against its own 50-digit computation and against velmora-replay.
struct DomainCase {
    const char *name;
    const Solver *window;
    bool comma;
    std::vector<std::string> answers; // T, P, i, A or T, R, N, A
    // Holds either a result or a message; the test tells them apart by comparing with the three
    // messages for no value.
    const char *expected;             // N or i as shown, or the message
};

// For -0.5% over 5 years the limit is 10000 * e^-0.025 = 9753.099, so 9753.09 still has a root, N
// = 66.8, and 9753.10 has none. For half a period, a total of 1 from deposits of 100 needs (sqrt(1
// + r) - 1) / r = 0.01, so sqrt(1 + r) = 99 and r = 9800, shown as 980000 percent. Where N * A is
// exactly 1 the total equals the deposit at any rate, so no single rate can be named.
const std::vector<DomainCase> &domainCases()
{
    // clang-format off
    static const std::vector<DomainCase> cases = {
        // Periods a year with a losing rate; the limit of T/P is e^(i*A/100).
        {"LosingRateExample", &kInvestment, true, {"9753,05", "10000", "-0,5", "5"}, "12,4"},
        {"LosingRateJustBelowTheLimit", &kInvestment, false, {"9753.09", "10000", "-0.5", "5"}, "66.8"},
        {"LosingRateJustAboveTheLimit", &kInvestment, false, {"9753.10", "10000", "-0.5", "5"}, kNoPeriods},
        {"LosingRateManyPeriodsBelowTheLimit", &kInvestment, false, {"606.52", "1000", "-5", "10"}, "711.3"},
        {"LosingRateCentAboveTheLimit", &kInvestment, false, {"606.54", "1000", "-5", "10"}, kNoPeriods},
        {"LosingRateNoLoss", &kInvestment, false, {"1000", "1000", "-5", "10"}, kNoPeriods},
        {"LosingRateGain", &kInvestment, false, {"1100", "1000", "-5", "10"}, kNoPeriods},
        {"LosingRateBothNegative", &kInvestment, false, {"-940", "-1000", "-2", "3"}, "0.3"},
        {"RateBelowMinusHundred", &kInvestment, false, {"100", "1000", "-150", "1"}, "2.5"},
        {"RateBelowMinusHundredNearTheBase", &kInvestment, true, {"1", "1000", "-150", "1"}, "1,5"},
        {"LosingRateOppositeSigns", &kInvestment, false, {"900", "-1000", "-2", "3"}, kNoPeriods},
        {"LosingRateZeroFuture", &kInvestment, false, {"0", "1000", "-2", "3"}, kNoPeriods},
        {"LosingRateZeroInvestment", &kInvestment, false, {"900", "0", "-2", "3"}, kNoPeriods},
        {"LosingRateZeroYears", &kInvestment, false, {"900", "1000", "-2", "0"}, kNoPeriods},
        {"LosingRateNegativeYears", &kInvestment, false, {"900", "1000", "-2", "-3"}, kNoPeriods},
        {"ZeroRateSameSum", &kInvestment, false, {"1000", "1000", "0", "10"}, kNoPeriods},
        // The rate of deposits spanning less than one period: T/R below 1.
        {"BelowOnePeriodExample", &kDeposits, true, {"53,76", "108,79", "1", "0,5"}, "4,8"},
        {"BelowOnePeriodJustBelowTheDeposit", &kDeposits, false, {"108.78", "108.79", "1", "0.5"}, "-100"},
        {"BelowOnePeriodTotalEqualsTheDeposit", &kDeposits, false, {"108.79", "108.79", "1", "0.5"}, kNoRate},
        {"BelowOnePeriodJustAboveTheDeposit", &kDeposits, false, {"108.80", "108.79", "1", "0.5"}, kNoRate},
        {"BelowOnePeriodZeroRate", &kDeposits, false, {"60", "100", "12", "0.05"}, "0"},
        {"BelowOnePeriodNegativeRate", &kDeposits, true, {"80", "100", "12", "0,05"}, "-1020,9"},
        {"BelowOnePeriodMonthly", &kDeposits, false, {"50", "100", "12", "0.05"}, "1530.5"},
        {"BelowOnePeriodVeryHighRate", &kDeposits, false, {"1", "100", "1", "0.5"}, "980000"},
        {"BelowOnePeriodZeroTotal", &kDeposits, false, {"0", "100", "1", "0.5"}, kNoRate},
        {"BelowOnePeriodNegativeDeposit", &kDeposits, false, {"50", "-100", "1", "0.5"}, kNoRate},
        // Just over one period the factor rises instead: T/R above 1.
        {"AboveOnePeriodJustAboveTheDeposit", &kDeposits, false, {"108.80", "108.79", "1", "1.5"}, "-100"},
        {"AboveOnePeriodJustBelowTheDeposit", &kDeposits, false, {"108.78", "108.79", "1", "1.5"}, kNoRate},
        // A single deposit: every rate or none gives the total.
        {"SingleDepositYearly", &kDeposits, false, {"105", "100", "1", "1"}, kSingleDeposit},
        {"SingleDepositQuarterly", &kDeposits, false, {"100", "100", "4", "0.25"}, kSingleDeposit},
        {"SingleDepositTotalBelow", &kDeposits, true, {"90", "100", "2", "0,5"}, kSingleDeposit},
    };
    // clang-format on
    return cases;
}

class SolverDomainEdge : public ::testing::TestWithParam<DomainCase> {};

TEST_P(SolverDomainEdge, ShowsTheTrueValueOrSaysWhyThereIsNone)
{
    const DomainCase &c = GetParam();
    const Solver &w = *c.window;
    // The window decides which unknown is tested: N in the investment window, the rate in the
    // deposit window.
    const bool investment = &w == &kInvestment;
    Session s = openWindow(w, c.comma);
    // Filling the labels first gives the rows without a solution something to preserve.
    fillLabels(s, w);
    const auto before = shownLabels(s, w);

    press(s, w, investment ? "2356" : "2456", c.answers);

    ASSERT_EQ(s.of("prompt").size(), 4u);
    // Made a std::string so that the comparisons below look at the characters and not at the
    // pointers.
    const std::string expected = c.expected;
    if (expected == kNoPeriods || expected == kNoRate || expected == kSingleDeposit) {
        EXPECT_EQ(s.texts("message"), std::vector<std::string>{expected});
        // A search that finds nothing must leave the formula and all five values of the earlier
        // example in place.
        EXPECT_EQ(shownLabels(s, w), before);
        return;
    }
    EXPECT_TRUE(s.of("message").empty()) << s.texts("message").front();
    EXPECT_EQ(s.caption(w.form, w.formulaLabel), investment ? kPeriods : kAnnuityRate);
    // Label12 shows N, Label11 the rate.
    EXPECT_EQ(s.caption(w.form, investment ? "Label12" : "Label11"), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverDomainEdge, ::testing::ValuesIn(domainCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SolverWindow, TicksAndResultsSurviveAReturnToTheMenu)
{
    Session s = openWindow(kDeposits);
    press(s, kDeposits, "2456", {"15528.23", "100", "12", "10"});
    const auto shown = shownLabels(s, kDeposits);
    // The first click goes back to the menu and the second opens the window again; the option
    // chosen at the start is still selected, so no select line is needed.
    s.run("click Form3 Command3\nclick Form1 Command1\n");
    EXPECT_EQ(shownLabels(s, kDeposits), shown);

    // The same ticks pick the same combination again.
    s.clearEvents();
    // No check lines here: the click relies on the ticks having survived. The answers are T, R, N
    // and A, and ten yearly deposits of 100 add up to exactly 1000, so the rate is 0.
    s.run("answer 1000\nanswer 100\nanswer 1\nanswer 10\nclick Form3 Command2\n");
    EXPECT_EQ(s.texts("prompt"), (std::vector<std::string>{kAskTLower, kAskR, kAskNDeposits, kAskA}));
    EXPECT_EQ(s.caption("Form3", "Label11"), "0");
}

TEST(SolverWindow, StartsWithNothingTickedAndEmptyResults)
{
    for (const Solver *w : {&kInvestment, &kDeposits}) {
        SCOPED_TRACE(w->form);
        // A new session for each window, since ticks and results last as long as the session does.
        Session s = openWindow(*w);
        for (char box = '2'; box <= '6'; ++box)
            EXPECT_EQ(s.driver->app().window(w->form)->at(std::string("Check") + box).value, 0);
        // Covers the formula label as well as the five values.
        for (const std::string &text : shownLabels(s, *w))
            EXPECT_EQ(text, "");
    }
}

TEST(SolverWindow, DepositPictureFillsItsControlUnscaled)
{
    Session s = openWindow(kDeposits);
    const ControlState &image = s.driver->app().window("Form3")->at("Image1");
    EXPECT_EQ(image.row->kind, ControlKind::Picture);
    EXPECT_EQ(image.row->picture, "form3.jpg");
    // 259 x 194 pixels at 15 twips a pixel.
    EXPECT_EQ(image.row->width, 259 * 15);
    EXPECT_EQ(image.row->height, 194 * 15);
}

// Builds the future value from a known N and expects the solver to return that N.
TEST(PeriodsPerYear, SolvesTheCompoundingEquationToFullPrecision)
{
    for (double periods : {0.25, 1.0, 4.0, 12.0, 365.0}) {
        SCOPED_TRACE(periods);
        // Equals 1000 * (1 + 0.05/N)^(10 * N). log1p keeps the digits that adding a small 0.05/N
        // to 1 would lose, so the input is accurate enough for the tight tolerance.
        const double future = 1000 * std::exp(periods * 10 * std::log1p(0.05 / periods));
        // The arguments are the investment, the future value, the rate in percent and the years,
        // so 5 here matches the 0.05 above.
        const std::optional<double> n = solvePeriodsPerYear(1000, future, 5, 10);
        ASSERT_TRUE(n);
        // The growth is flat in N for large N, so the root is only as sharp as the future value allows.
        EXPECT_NEAR(*n, periods, periods * periods * 1e-12);
    }
}

TEST(PeriodsPerYear, FindsNoCountOutsideTheReachableGrowth)
{
    // Without growth N would have to shrink to 0, which is not a count of periods.
    EXPECT_FALSE(solvePeriodsPerYear(1000, 1000, 5, 10));
    // e^0.5 is the limit of continuous compounding, approached as N grows but reached by no finite
    // N.
    EXPECT_FALSE(solvePeriodsPerYear(1000, 1000 * std::exp(0.5), 5, 10));
    EXPECT_FALSE(solvePeriodsPerYear(0, 1500, 5, 10));
    EXPECT_FALSE(solvePeriodsPerYear(1000, 1500, 5, -10));
    // A rate that is not a number gives no result, not a result that is itself not a number.
    EXPECT_FALSE(solvePeriodsPerYear(1000, 1500, std::nan(""), 10));
    // Both negative: the ratio is what counts.
    const std::optional<double> n = solvePeriodsPerYear(-1000, -1643.62, 5, 10);
    ASSERT_TRUE(n);
    // The future value is rounded to cents, so N comes out near 4 but not to full precision.
    EXPECT_NEAR(*n, 4, 1e-3);
    // Barely any growth: a tiny but positive count.
    const std::optional<double> tiny = solvePeriodsPerYear(1000, 1000.000001, 5, 10);
    ASSERT_TRUE(tiny);
    EXPECT_GT(*tiny, 0);
    // Growth of one part in 10^9 puts the root far below this bound, so the search has to reach
    // very close to 0.
    EXPECT_LT(*tiny, 1e-6);
}

TEST(PeriodsPerYear, SolvesALosingRateDownToItsLowestCount)
{
    // A rate of -5% needs N > 0.05; -150% needs N > 1.5.
    for (auto [ratePercent, periods] :
         {std::pair{-5.0, 0.0501}, {-5.0, 1.0}, {-5.0, 12.0}, {-5.0, 365.0}, {-150.0, 1.5001}, {-150.0, 4.0}}) {
        SCOPED_TRACE(periods);
        // The formula takes the rate as a fraction, the solver in percent.
        const double rate = ratePercent / 100;
        const double future = 1000 * std::exp(periods * 10 * std::log1p(rate / periods));
        const std::optional<double> n = solvePeriodsPerYear(1000, future, ratePercent, 10);
        ASSERT_TRUE(n);
        // At or below -rate the base 1 + rate/N is zero or negative and has no logarithm, so the
        // root must stay strictly above it.
        EXPECT_GT(*n, -rate);
        EXPECT_NEAR(*n, periods, periods * periods * 1e-12);
    }
    // At or past the limit e^(-0.5), or no sum left: no count.
    EXPECT_FALSE(solvePeriodsPerYear(1000, 1000 * std::exp(-0.5), -5, 10));
    // With a losing rate the sum can only shrink, so an unchanged sum has no count either.
    EXPECT_FALSE(solvePeriodsPerYear(1000, 1000, -5, 10));
    EXPECT_FALSE(solvePeriodsPerYear(1000, 0, -5, 10));
    // Barely anything left: a count just above the lowest.
    const std::optional<double> low = solvePeriodsPerYear(1000, 1e-300, -5, 10);
    ASSERT_TRUE(low);
    // The sum left needs ln(1 - 0.05/N) to be about -1395, so N lies within rounding of 0.05. The
    // strict comparison checks that the excluded end itself is not returned.
    EXPECT_GT(*low, 0.05);
    EXPECT_LT(*low, 0.0501);
}

// The solver takes the deposit, the total and the number of periods, and returns the rate per
// period as a fraction. Below one period a higher rate gives a smaller total, the reverse of the
// usual case.
TEST(AnnuityRate, SolvesDepositsSpanningLessThanOnePeriod)
{
    for (double count : {0.5, 1e-3, 0.999}) {
        // From near the lower end at -1 up to a million, with 1e-9 close to the point where the
        // formula becomes 0/0.
        for (double rate : {-0.9, -0.01, 1e-9, 0.05, 3.0, 1e6}) {
            SCOPED_TRACE(::testing::Message() << count << " " << rate);
            // The deposit times ((1 + r)^n - 1) / r. expm1 and log1p avoid subtracting nearly
            // equal numbers, which would ruin the total for r = 1e-9.
            const double total = 100 * std::expm1(count * std::log1p(rate)) / rate;
            const std::optional<double> r = solveAnnuityRate(100, total, count);
            ASSERT_TRUE(r);
            // The factor flattens as it nears 0 and 1: the root is only as
            // sharp as the total allows there.
            EXPECT_NEAR(*r, rate, 1e-12 + std::fabs(rate) * 1e-9);
        }
    }
    // Half a period at rate 0 gives half a deposit. The formula is 0/0 there, so the test asks for
    // exactly 0 and not for something close to it.
    EXPECT_EQ(solveAnnuityRate(100, 50, 0.5), 0.0);
    // The factor lies strictly between 0 and 1 here, so a total equal to the deposit, above it or
    // zero has no rate.
    EXPECT_FALSE(solveAnnuityRate(100, 100, 0.5));
    EXPECT_FALSE(solveAnnuityRate(100, 100.01, 0.5));
    EXPECT_FALSE(solveAnnuityRate(100, 0, 0.5));
    // Zero or negative periods are refused even though the total looks reasonable.
    EXPECT_FALSE(solveAnnuityRate(100, 50, 0));
    EXPECT_FALSE(solveAnnuityRate(100, 50, -0.5));
}

TEST(AnnuityRate, SolvesTheAnnuityEquationOnBothSidesOfZero)
{
    // The list includes 5% a year paid monthly, 0.05 / 12, besides losing rates and very high
    // ones.
    for (double rate : {-0.5, -0.01, 1e-9, 0.05 / 12, 0.3, 2.0}) {
        SCOPED_TRACE(rate);
        // Over 120 periods the total rises with the rate, so each total belongs to one rate.
        const double total = 100 * std::expm1(120 * std::log1p(rate)) / rate;
        const std::optional<double> r = solveAnnuityRate(100, total, 120);
        ASSERT_TRUE(r);
        EXPECT_NEAR(*r, rate, 1e-14 + std::fabs(rate) * 1e-12);
    }
    // 120 deposits of 100 with no interest are exactly 12000, so the rate must be exactly 0.
    EXPECT_EQ(solveAnnuityRate(100, 12000, 120), 0.0);
}

TEST(AnnuityRate, FindsNoRateWhereNoneIsDetermined)
{
    // With one period the factor is 1 at any rate, so a total of ten deposits is out of reach.
    EXPECT_FALSE(solveAnnuityRate(100, 1000, 1));
    EXPECT_FALSE(solveAnnuityRate(100, 1000, 0.5));
    // Here any rate would do, and the solver returns none instead of picking one.
    EXPECT_FALSE(solveAnnuityRate(100, 100, 1));
    // Only a rate of -1 would leave just the last deposit, and that end is excluded.
    EXPECT_FALSE(solveAnnuityRate(100, 100, 120));
    EXPECT_FALSE(solveAnnuityRate(0, 100, 120));
    EXPECT_FALSE(solveAnnuityRate(100, -100, 120));
    // A total a hair above one deposit: the rate is just above -1, never -1 itself.
    const std::optional<double> r = solveAnnuityRate(100, 100 * (1 + 1e-12), 120);
    ASSERT_TRUE(r);
    EXPECT_GT(*r, -1);
}

TEST(FindRootAbove, WidensTheBracketUntilTheSignTurns)
{
    // The root lies far beyond the small numbers the search is given, 0 and 1, so it is found only
    // if the bracket keeps growing.
    const std::optional<double> root = findRootAbove([](double x) { return x - 1e6; }, 0, 1);
    ASSERT_TRUE(root);
    // Exact equality is fair here: the function is a plain difference and 1e6 is represented
    // exactly in a double.
    EXPECT_EQ(*root, 1e6);
    // Never turns: approaches 0 from below.
    EXPECT_FALSE(findRootAbove([](double x) { return -1 / (1 + x); }, 0, 1));
    // Not below zero at the open end.
    EXPECT_FALSE(findRootAbove([](double x) { return x; }, 0, 1));
    // Comparisons with a value that is not a number are false, so the search must end without a
    // root and not go on widening.
    EXPECT_FALSE(findRootAbove([](double) { return std::nan(""); }, 0, 1));
}

} // namespace
} // namespace velmora::testing
