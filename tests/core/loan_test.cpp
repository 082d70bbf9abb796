// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {
namespace {

// Each loan window: the formula it shows, which answer each echo label repeats
// (in the order the labels are written), and a set of answers it computes from.
const std::vector<WindowFacts> &allFacts()
{
    // The table is a function-local static, built on the first call and kept until the program
    // ends, so references into it stay valid for every test. The number in each echo pair is an
    // index into the answers: for Form16, {"Label16", 1} repeats answers[1], "10000", while
    // Label23 is written last and repeats answers[0]. The final number is the index of the rate
    // answer in the two windows that echo the rate as a number after a successful click, and -1 in
    // the rest.
    static const std::vector<WindowFacts> facts = {
        {"Form14",
         " C = R * N * (1 - 1 / ((i / 100) / N + 1) ^ (N * A)) / (i / 100)",
         {{"Label16", 0}, {"Label17", 1}, {"Label18", 2}, {"Label12", 3}},
         {"500", "6", "12", "10"},
         -1},
        {"Form15",
         " R = ((i / 100) * C / N) / (1 - 1 / ((i / 100) / N + 1) ^ (N * A))",
         {{"Label16", 0}, {"Label17", 1}, {"Label18", 2}, {"Label12", 3}},
         {"100000", "6", "12", "30"},
         -1},
        {"Form16",
         "U = Int((R + C) * 100 + 0.5) / 100: i = i * 100 ",
         {{"Label16", 1}, {"Label17", 2}, {"Label18", 3}, {"Label12", 4}, {"Label23", 0}},
         {"3672.09", "10000", "5", "1", "3"},
         2},
        {"Form17",
         "B = Int((C * 100 + 0.5) / 100: i = i * 100 ",
         {{"Label16", 1}, {"Label17", 2}, {"Label18", 3}, {"Label12", 4}, {"Label23", 0}},
         {"3672.09", "10000", "5", "1", "2"},
         2},
        {"Form18",
         "A = -(Log(1 - (C * (i / 100)) / (N * R)) / (Log(1 + i / 100 / N) * N)) ",
         {{"Label16", 1}, {"Label17", 2}, {"Label18", 3}, {"Label23", 0}},
         {"500", "20000", "6", "12"},
         -1},
        {"Form19",
         " C = R * (1 - (1 + ì) ^ -(N * A)) / ì, ì = i / N / 100: i calcolato per approssimazioni successive",
         {{"Label16", 0}, {"Label17", 3}, {"Label18", 2}, {"Label23", 1}},
         {"10000", "1000", "1", "12"},
         -1},
    };
    return facts;
}

// Binds the two-argument lookup to this file's table, so tests can name a window by its form
// alone. The returned reference points into the static table, so callers may hold it without
// copying.
const WindowFacts &factsOf(std::string_view form)
{
    return factsOf(allFacts(), form);
}

// A session with the window open, under point or comma decimal separators.
Session openWindow(const WindowFacts &f, bool decimalComma = false)
{
    // The facts name only the form, so the menu option that leads to it is looked up first. The
    // default of false means that a test gets decimal points unless it asks for the comma.
    return openTopic(optionFor(f.form), decimalComma);
}

// One click of "Introduci i dati " and what the labels show afterwards.
struct Shown {
    // Both fields are compared as exact text, so the number format is tested along with the value:
    // "5100" and "5100.00" would be different results.
    const char *label;
    const char *text;
};

// The answers stand in the order of the prompts. The flag comes last and has a default, so only
// cases that need the decimal comma have to spell it out.
struct Case {
    const char *what;
    std::vector<Answer> answers;
    std::vector<Shown> shown;
    bool decimalComma = false;
};

// Each case runs on a fresh window: the click computes without any message,
// writes the formula, and leaves the listed labels as given.
void expectComputed(std::string_view form, const std::vector<Case> &cases)
{
    const WindowFacts &f = factsOf(form);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(form) + ": " + c.what);
        // A new session for each case keeps captions left by the previous case from satisfying
        // this one's expectations.
        Session s = openWindow(f, c.decimalComma);
        s.run(entryScript(f, c.answers));
        // These are EXPECT checks, so when an unwanted message appears the captions are still
        // compared and the report shows both.
        EXPECT_EQ(s.texts("message"), std::vector<std::string>{});
        // The formula is compared character by character, including leading and trailing blanks
        // such as the one that ends the Form16 text.
        EXPECT_EQ(s.caption(form, "Label14"), f.formula);
        for (const Shown &sh : c.shown)
            EXPECT_EQ(s.caption(form, sh.label), sh.text) << sh.label;
    }
}

// The answers replace the good ones on a second click in the same window. Leaving the message null
// weakens the check to "one message, and not the insufficient-data one", which suits failures
// whose wording the test does not fix.
struct Failing {
    const char *what;
    std::vector<Answer> answers;
    // The window's own message, where it has one; otherwise any message other
    // than the insufficient-data one.
    const char *message = nullptr;
};

// After a successful click, a failing one shows one message and changes no
// label: no caption event at all, every caption as it was.
void expectFailures(std::string_view form, const std::vector<Failing> &cases)
{
    const WindowFacts &f = factsOf(form);
    for (const Failing &c : cases) {
        SCOPED_TRACE(std::string(form) + ": " + c.what);
        Session s = openWindow(f);
        // The good click fills the labels first. On a fresh window a failing click that wrongly
        // emptied them could go unnoticed.
        s.run(entryScript(f, f.good));
        // An ASSERT inside this helper returns from the helper only: the remaining cases in the
        // list are skipped, but the calling test goes on after the call.
        ASSERT_EQ(s.texts("message"), std::vector<std::string>{});
        // The snapshot has to be taken after the good click and before the failing one, since it
        // is the state that must survive.
        const auto before = s.captions(form);
        // Dropping the events of the good click makes the message and caption checks below speak
        // of the failing click alone.
        s.clearEvents();
        s.run(entryScript(f, c.answers));
        const std::vector<std::string> messages = s.texts("message");
        // Must be an ASSERT, because the next lines index messages[0].
        ASSERT_EQ(messages.size(), 1u);
        // The insufficient-data message belongs to another path, the one for empty answers, which
        // does rewrite the labels. Seeing it here would mean that the input was rejected for the
        // wrong reason.
        EXPECT_NE(messages[0], "I DATI INTRODOTTI NON SONO SUFFICIENTI -- RIPROVA ");
        if (c.message)
            EXPECT_EQ(messages[0], c.message);
        // The two checks cover different mistakes: this one catches a label rewritten with the
        // same text, the next one a caption that changed without an event.
        EXPECT_TRUE(s.of("caption").empty());
        EXPECT_EQ(s.captions(form), before);
    }
}

// Runs the good answers of every window in the table, so a window added to the table is covered
// without a new test. Exact results are left to the tests of the single windows.
TEST(LoanWindows, AskEveryPromptInOrderAndShowTheFormulaAndEchoes)
{
    for (const WindowFacts &f : allFacts()) {
        SCOPED_TRACE(f.form);
        Session s = openWindow(f);
        s.run(entryScript(f, f.good));
        // Comparing whole vectors checks the wording, the number and the order of the prompts at
        // once.
        EXPECT_EQ(s.texts("prompt"), promptsOf(f.form));
        EXPECT_EQ(s.texts("message"), std::vector<std::string>{});
        EXPECT_EQ(s.caption(f.form, "Label14"), f.formula);
        // Only asks that some result is shown, because the table holds no expected value for it.
        EXPECT_NE(s.caption(f.form, "Label10"), "");
        // Label14 first, then the result, then the echoes in their fixed order.
        std::vector<std::string> order;
        for (const replay::Event *e : s.of("caption"))
            order.push_back(e->control());
        // The result label is named here because the table's writes list holds only the echoes.
        std::vector<std::string> expected = {"Label14", "Label10"};
        for (const Written &e : f.writes)
            expected.push_back(e.label);
        // Equality of the full lists also rejects a label written twice or one that should not be
        // written at all.
        EXPECT_EQ(order, expected);
    }
}

// Covers the path on which the click ends with the insufficient-data message. Unlike an arithmetic
// failure it does change the labels: the result is emptied, and the echoes take the new answers.
TEST(LoanWindows, AnEmptyAnswerStillAsksTheRestEmptiesTheResultAndKeepsTheFormula)
{
    for (const WindowFacts &f : allFacts()) {
        SCOPED_TRACE(f.form);
        Session s = openWindow(f);
        // A successful click comes first so that there is a result to empty. Without it the check
        // on Label10 would hold for a window that did nothing.
        s.run(entryScript(f, f.good));
        s.clearEvents();

        // Works on a copy, since the good answers belong to the constant table shared by all
        // tests.
        std::vector<Answer> answers = f.good;
        // The second prompt is cancelled, not the last, so the prompt check below can tell whether
        // the window goes on asking. For Form16 this is the principal, answers[1], so Label16 is
        // expected to become empty.
        answers[1] = kCancel;
        // "6.50" tells the two kinds of echo apart: as a number it would show "6.5", as typed text
        // "6.50". The good rate "5" looks the same both ways and would prove nothing.
        if (f.rateEcho >= 0)
            answers[f.rateEcho] = "6.50";
        s.run(entryScript(f, answers));

        EXPECT_EQ(s.texts("prompt"), promptsOf(f.form));
        EXPECT_EQ(s.texts("message"), std::vector<std::string>{"I DATI INTRODOTTI NON SONO SUFFICIENTI -- RIPROVA "});
        EXPECT_EQ(s.caption(f.form, "Label10"), "");
        EXPECT_EQ(s.caption(f.form, "Label14"), f.formula);
        // A cancelled answer holds no text, so value_or turns it into the empty caption expected
        // for its label. The other labels must repeat their answers exactly.
        for (const Written &e : f.writes)
            EXPECT_EQ(s.caption(f.form, e.label), answers[e.answer].value_or("")) << e.label;
    }
}

// A single blank is not an empty text, so it gets past the insufficient-data check and fails only
// when it is read as a number. It must therefore leave the labels alone, which expectFailures
// checks.
TEST(LoanWindows, ABlankAnswerPassesTheEmptyTestAndFailsAsNotANumber)
{
    for (const WindowFacts &f : allFacts()) {
        std::vector<Answer> answers = f.good;
        // For Form17 this works because the good answers ask for two payments: that window reads
        // its first answer only when at least one period runs.
        answers[0] = " ";
        expectFailures(f.form, {{"blank first answer", answers}});
    }
}

// For 1000 a year at 5 per cent over three years, 1.05 ^ 3 is 1.157625, so 1 - 1 / 1.157625 is
// 0.136162; times 1000 and divided by 0.05 that gives 2723.25. The case with " 500" and "12 "
// shows that surrounding blanks are accepted in the numbers yet kept in the echoes.
TEST(LoanPrincipal, ComputesThePresentValueOfThePayments)
{
    expectComputed(
        "Form14",
        {
            {"monthly for ten years", {"500", "6", "12", "10"}, {{"Label10", "45036.73"}}},
            {"yearly for three years", {"1000", "5", "1", "3"}, {{"Label10", "2723.25"}}},
            {"answers echoed as typed",
             {" 500", "6.50", "12 ", "10"},
             {{"Label10", "44034.25"},
              {"Label16", " 500"},
              {"Label17", "6.50"},
              {"Label18", "12 "},
              {"Label12", "10"}}},
            {"decimal comma", {"500", "6,50", "12", "10"}, {{"Label10", "44034,25"}, {"Label17", "6,50"}}, true},
        });
}

// With a zero rate the power is 1, so the formula becomes 0 / 0. A rate of -300 makes the base -3
// + 1 = -2, which has no real power 0.5. In the last case 2 ^ 2000 exceeds a double; carried on as
// infinity it would give 1 / infinity = 0 and a believable result of 500, so the overflow itself
// has to be reported.
TEST(LoanPrincipal, ArithmeticFailuresChangeNoLabel)
{
    expectFailures("Form14", {
                                 {"payment not a number", {"abc", "6", "12", "10"}},
                                 {"zero rate divides zero by zero", {"500", "0", "12", "10"}},
                                 {"zero payments a year", {"500", "6", "0", "10"}},
                                 {"negative base to a fractional power", {"500", "-300", "1", "0.5"}},
                                 {"power overflows", {"500", "100", "1", "2000"}},
                             });
}

// The inverse of the Form14 calculation: 10000 * 0.05 = 500, divided by 0.136162, gives 3672.09.
// This payment and the 599.55 of the thirty-year loan are the regular payments fed to the Form16,
// Form17 and Form18 tests, so a change here affects those inputs too. With the decimal comma,
// "100.000" is one hundred thousand and is echoed with its point.
TEST(LoanPayment, ComputesThePaymentThatRepaysThePrincipal)
{
    expectComputed("Form15", {
                                 {"thirty-year monthly loan", {"100000", "6", "12", "30"}, {{"Label10", "599.55"}}},
                                 {"three yearly payments", {"10000", "5", "1", "3"}, {{"Label10", "3672.09"}}},
                                 {"rate echoed as typed",
                                  {"100000", "6.50", "12", "30"},
                                  {{"Label10", "632.07"}, {"Label16", "100000"}, {"Label17", "6.50"}}},
                                 {"decimal comma and grouping point",
                                  {"100.000", "6,50", "12", "30"},
                                  {{"Label10", "632,07"}, {"Label16", "100.000"}, {"Label17", "6,50"}},
                                  true},
                             });
}

// As in Form14, an overflowing power must not pass as infinity: the divisor would become 1 - 0 and
// the window would show 100000, the plain interest at 100 per cent.
TEST(LoanPayment, ArithmeticFailuresChangeNoLabel)
{
    expectFailures("Form15", {
                                 {"years not a number", {"100000", "6", "12", "x"}},
                                 {"zero rate divides zero by zero", {"100000", "0", "12", "30"}},
                                 {"zero payments a year", {"100000", "6", "0", "30"}},
                                 {"negative base to a fractional power", {"100000", "-300", "1", "0.5"}},
                                 {"power overflows", {"100000", "100", "1", "2000"}},
                             });
}

// The balance is rounded to cents in each period. From 10000 at 5 per cent with payments of
// 3672.09 it goes to 6827.91, then 3497.22, then -0.01, and the last payment is 3672.09 - 0.01 =
// 3672.08. The period count is N * A without its fraction, so 3.5 runs 3; when it is 0 the loop is
// skipped and R + C is shown, rounded to cents. In the million-period case the interest of 10
// equals the payment, so the balance stays at 1000.
TEST(LastPayment, FollowsTheLoanPeriodByPeriod)
{
    // The rate is echoed as a number here, so "6.50" shows as 6.5. The " 7 " case guards the
    // formatting: in binary floating point 0.07 * 100 is 7.000000000000001, which must still
    // appear as 7.
    expectComputed(
        "Form16",
        {
            {"worked example: the last period leaves -0.01",
             {"3672.09", "10000", "5", "1", "3"},
             {{"Label10", "3672.08"},
              {"Label16", "10000"},
              {"Label17", "5"},
              {"Label18", "1"},
              {"Label12", "3"},
              {"Label23", "3672.09"}}},
            {"360 periods leave 0.42", {"599.55", "100000", "6", "12", "30"}, {{"Label10", "599.97"}}},
            {"3.5 years of yearly payments run 3 periods",
             {"3672.09", "10000", "5", "1", "3.5"},
             {{"Label10", "3672.08"}, {"Label12", "3.5"}}},
            {"no year: R + C", {"100", "5000", "6", "12", "0"}, {{"Label10", "5100"}}},
            {"no payment a year: R + C, no division by N",
             {"100", "5000", "6", "0", "10"},
             {{"Label10", "5100"}, {"Label18", "0"}}},
            {"no period rounds R + C to cents", {"0.005", "1234.561", "6", "12", "0"}, {{"Label10", "1234.57"}}},
            {"rate echoed as a number",
             {"599.55", "100000", "6.50", "12", "30"},
             {{"Label10", "36570.3"}, {"Label17", "6.5"}}},
            {"7 per cent echoed as 7", {"599.55", "100000", " 7 ", "12", "30"}, {{"Label17", "7"}}},
            {"the longest schedule: 1000000 periods", {"10", "1000", "1", "1", "1000000"}, {{"Label10", "1010"}}},
            {"decimal comma and grouping point",
             {"599,55", "100.000", "6,50", "12", "30"},
             {{"Label10", "36570,3"}, {"Label16", "100.000"}, {"Label17", "6,5"}, {"Label23", "599,55"}},
             true},
        });
}

// The limit on periods is inclusive: 1000000 runs in the test above and 1000001 is refused. In the
// balance case the interest of 10 exceeds the payment of 1, so the debt grows by about 1 per cent
// a period and leaves the range of a double after some 70 thousand of the million periods. The
// mistyped term asks for 12 * 1E+14 = 1.2E+15 periods, which must be refused before the loop
// starts.
TEST(LastPayment, FailuresChangeNoLabel)
{
    expectFailures("Form16", {
                                 {"principal not a number", {"3672.09", "abc", "5", "1", "3"}},
                                 {"rate not a number", {"3672.09", "10000", "5%", "1", "3"}},
                                 {"payment not a number when a period runs", {"abc", "10000", "5", "1", "3"}},
                                 {"payments a year not a number", {"3672.09", "10000", "5", "uno", "3"}},
                                 {"years not a number", {"3672.09", "10000", "5", "1", "tre"}},
                                 {"number of periods overflows", {"1", "1000", "5", "1E+200", "1E+200"}},
                                 {"balance overflows", {"1", "1000", "1", "1", "1000000"}},
                                 {"one period over the bound",
                                  {"10", "1000", "1", "1", "1000001"},
                                  "Troppi periodi: ne sono stati chiesti 1000001, il massimo è 1000000."},
                                 {"a mistyped term",
                                  {"10", "1000", "1", "12", "1E+14"},
                                  "Troppi periodi: ne sono stati chiesti 1.2E+15, il massimo è 1000000."},
                             });
}

// Here the fifth answer is the number of payments already made, not a term in years. With the same
// loan as in Form16, two payments leave 6827.91 and then 3497.22. A count below 1 runs no period,
// so "abc" and "xyz" are accepted for the payment and the payments a year and simply echoed, and a
// zero N is not divided by.
TEST(RemainingBalance, FollowsTheFirstPaymentsOfTheLoan)
{
    expectComputed(
        "Form17",
        {
            {"worked example after two payments",
             {"3672.09", "10000", "5", "1", "2"},
             {{"Label10", "3497.22"},
              {"Label16", "10000"},
              {"Label17", "5"},
              {"Label18", "1"},
              {"Label12", "2"},
              {"Label23", "3672.09"}}},
            {"98771.99999999999 shown whole", {"599.55", "100000", "6", "12", "12"}, {{"Label10", "98772"}}},
            {"12.5 payments run 12",
             {"599.55", "100000", "6", "12", "12.5"},
             {{"Label10", "98772"}, {"Label12", "12.5"}}},
            {"no payment made: C rounded to cents, R and N never read",
             {"abc", "1234.567", "6", "xyz", "0"},
             {{"Label10", "1234.57"}, {"Label17", "6"}, {"Label18", "xyz"}, {"Label23", "abc"}}},
            {"no payment made on a round principal", {"599.55", "100000", "6", "12", "0"}, {{"Label10", "100000"}}},
            {"fewer than one payment runs none", {"599.55", "100000", "6", "0", "0.9"}, {{"Label10", "100000"}}},
            {"rate echoed as a number",
             {"599.55", "100000", "6.50", "12", "12"},
             {{"Label10", "99284.32"}, {"Label17", "6.5"}}},
            {"decimal comma: 12,5 payments run 12",
             {"599,55", "100000", "6,0", "12", "12,5"},
             {{"Label10", "98772"}, {"Label17", "6"}, {"Label12", "12,5"}},
             true},
        });
}

// Shows what is read even when no period runs: the rate and the principal still have to be
// numbers. The last case fixes the order of the checks: with 1E+15 payments and "abc" as the
// payment, the message must be about the number of periods, so the limit is tested before the
// payment is read.
TEST(RemainingBalance, FailuresChangeNoLabel)
{
    expectFailures("Form17",
                   {
                       {"payments made not a number", {"599.55", "100000", "6", "12", "dodici"}},
                       {"zero payments a year when a period runs", {"599.55", "100000", "6", "0", "1"}},
                       {"payments a year not a number when a period runs", {"599.55", "100000", "6", "x", "1"}},
                       {"rate not a number", {"599.55", "100000", "sei", "12", "0"}},
                       {"principal not a number with no payment made", {"599.55", "abc", "6", "12", "0"}},
                       {"balance overflows", {"1", "1000", "12", "1", "1000000"}},
                       {"one payment over the bound",
                        {"599.55", "100000", "6", "12", "1000001"},
                        "Troppi periodi: ne sono stati chiesti 1000001, il massimo è 1000000."},
                       {"a mistyped number of payments, with R not even a number",
                        {"abc", "100000", "6", "12", "1E+15"},
                        "Troppi periodi: ne sono stati chiesti 1E+15, il massimo è 1000000."},
                   });
}

// The same rate text is entered twice in one window. The successful click echoes it as a number,
// and the cancelled last answer then brings back the typed form, so the change from "6.5" to
// "6.50" proves that the second click rewrote the label.
TEST(RemainingBalance, TheRateEchoIsTheTypedTextAfterTheMessage)
{
    const WindowFacts &f = factsOf("Form17");
    Session s = openWindow(f);
    s.run(entryScript(f, {"599.55", "100000", "6.50", "12", "12"}));
    EXPECT_EQ(s.caption("Form17", "Label17"), "6.5");
    s.run(entryScript(f, {"599.55", "100000", "6.50", "12", kCancel}));
    EXPECT_EQ(s.caption("Form17", "Label17"), "6.50");
    EXPECT_EQ(s.caption("Form17", "Label10"), "");
}

// For 20000 at 6 per cent repaid at 500 a month, C * i / (N * R) is 1200 / 6000 = 0.2; -Log(0.8) =
// 0.22314 divided by 12 * Log(1.005) = 0.05985 gives 3.73, shown as 3.7. A whole result appears
// without a decimal, as "3" or "30".
TEST(LoanTerm, ComputesTheYearsToOneDecimal)
{
    expectComputed(
        "Form18",
        {
            {"2.99999617 shown as 3", {"3672.09", "10000", "5", "1"}, {{"Label10", "3"}}},
            {"monthly", {"500", "20000", "6", "12"}, {{"Label10", "3.7"}}},
            {"quarterly", {"1000", "10000", "8", "4"}, {{"Label10", "2.8"}}},
            {"thirty years", {"599.55", "100000", "6", "12"}, {{"Label10", "30"}}},
            {"rate echoed as typed",
             {"500", "20000", "6.50", "12"},
             {{"Label10", "3.8"}, {"Label16", "20000"}, {"Label17", "6.50"}, {"Label18", "12"}, {"Label23", "500"}}},
            {"decimal comma and grouping point",
             {"500", "20.000", "6,50", "12"},
             {{"Label10", "3,8"}, {"Label17", "6,50"}},
             true},
        });
}

// The payment has to exceed the interest of one period. On 10000 at 6 per cent a year the monthly
// interest is 50: paying 50 makes the logarithm's argument 1 - 600 / 600 = 0, and paying 40 makes
// it 1 - 600 / 480 = -0.25. A zero rate gives Log(1) / Log(1), that is 0 / 0.
TEST(LoanTerm, ArithmeticFailuresChangeNoLabel)
{
    expectFailures("Form18", {
                                 {"capital not a number", {"500", "C", "6", "12"}},
                                 {"zero payments a year", {"500", "20000", "6", "0"}},
                                 {"zero payment", {"0", "20000", "6", "12"}},
                                 {"payment equal to the interest: log of 0", {"50", "10000", "6", "12"}},
                                 {"payment below the interest: log of a negative", {"40", "10000", "6", "12"}},
                                 {"zero rate divides zero by zero", {"500", "20000", "0", "12"}},
                             });
}

// The window has no closed formula, so the cases pin results on both sides of zero: 12 payments of
// 1000 against 12000 give 0, and 10 of 900 against 10000 give -1.87. The quarterly case repeats
// the twelve payments of the first one and shows 11.69, not 4 * 2.92 = 11.68, so rounding has to
// follow the multiplication by N.
TEST(LoanRate, FindsTheRateAtWhichThePaymentsRepayThePrincipal)
{
    expectComputed(
        "Form19",
        {
            {"twelve yearly payments",
             {"10000", "1000", "1", "12"},
             {{"Label10", "2.92"}, {"Label16", "10000"}, {"Label17", "12"}, {"Label18", "1"}, {"Label23", "1000"}}},
            {"the loan priced at 6 per cent", {"100000", "599.55", "12", "30"}, {{"Label10", "6"}}},
            {"zero interest", {"12000", "1000", "12", "1"}, {{"Label10", "0"}}},
            {"quarterly: the same periodic rate, four times a year",
             {"10000", "1000", "4", "3"},
             {{"Label10", "11.69"}}},
            {"monthly for five years", {"20000", "500", "12", "5"}, {{"Label10", "17.27"}}},
            {"payments below the principal: a negative rate", {"10000", "900", "1", "10"}, {{"Label10", "-1.87"}}},
            {"a rate next to -100 per cent", {"1E+20", "1", "1", "1"}, {{"Label10", "-100"}}},
            {"answers echoed as typed",
             {"10000.0", " 1000", "1", "12.0"},
             {{"Label10", "2.92"}, {"Label16", "10000.0"}, {"Label17", "12.0"}, {"Label23", " 1000"}}},
            {"decimal comma and grouping point",
             {"10.000", "1000", "1", "12"},
             {{"Label10", "2,92"}, {"Label16", "10.000"}},
             true},
        });
}

TEST(LoanRate, FailsWhenNoRateFitsOrTheRateIsBeyondTheNumbers)
{
    // Held in one place because five of the cases below must show the same text.
    const char *noRate = "Nessun tasso di interesse corrisponde a questi dati: capitale, pagamento, pagamenti per "
                         "anno e termine in anni devono essere maggiori di zero.";
    // The pair -1 and -12 multiplies to 12 payments, so testing only the product would let it
    // through; each value has to be checked for itself. In the last case the rate per period,
    // about 1E+300, still fits in a double, but multiplying it by 1E+10 periods a year does not.
    expectFailures("Form19",
                   {
                       {"capital not a number", {"diecimila", "1000", "1", "12"}},
                       {"zero capital", {"0", "1000", "1", "12"}, noRate},
                       {"negative payment", {"10000", "-1000", "1", "12"}, noRate},
                       {"zero payments a year", {"10000", "1000", "0", "12"}, noRate},
                       {"negative payments a year and years", {"10000", "1000", "-1", "-12"}, noRate},
                       {"zero years", {"10000", "1000", "12", "0"}, noRate},
                       {"number of payments overflows", {"10000", "1000", "1E+200", "1E+200"}},
                       {"rate too large for a number",
                        {"1E-300", "1E+300", "1", "1"},
                        "Il tasso di interesse che corrisponde a questi dati è troppo grande per essere calcolato."},
                       {"shown rate overflows", {"1", "1E+300", "1E+10", "1"}},
                   });
}

} // namespace
} // namespace velmora::testing
