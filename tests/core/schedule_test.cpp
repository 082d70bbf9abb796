// SPDX-License-Identifier: GPL-3.0-or-later
// The amortisation schedule of the loan windows: its rows against the windows'
// own results and against values computed apart, its refusals, extra
// repayments, the lazy rows, and the text it gives to other programs.
#include "replay_harness.h"

#include "calculators/loan/amortisation.h"
#include "calculators/loan/schedule.h"
#include "calculators/loan/window_schedule.h"
#include "export/schedule_csv.h"
#include "messages/messages.h"
#include "values/amount_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::testing {
namespace {

constexpr Separators kPoint{U'.', U','};
constexpr Separators kItalian{U',', U'.'};

LoanTerms terms(ScheduleKind kind, const char *R, const char *C, const char *i, const char *N, const char *term,
                const char *form = "Form16")
{
    return LoanTerms{kind, CalcValue(R), CalcValue(C), CalcValue(i), CalcValue(N), CalcValue(term), form};
}

std::vector<ScheduleRow> allRows(const Schedule &s)
{
    std::vector<ScheduleRow> out;
    ScheduleCursor c = s.cursor();
    ScheduleRow r;
    while (c.next(r))
        out.push_back(r);
    return out;
}

void expectRow(const ScheduleRow &got, const ScheduleRow &want)
{
    SCOPED_TRACE("period " + std::to_string(want.period));
    EXPECT_EQ(got.period, want.period);
    EXPECT_EQ(got.instalment, want.instalment);
    EXPECT_EQ(got.principal, want.principal);
    EXPECT_EQ(got.interest, want.interest);
    EXPECT_EQ(got.balance, want.balance);
    EXPECT_EQ(got.extra, want.extra);
}

// The worked example of the loan loop: R = 3672.09, C = 10000, i = 5, N = 1.
const Schedule &workedExample()
{
    static const Schedule s =
        Schedule::build(terms(ScheduleKind::TermGiven, "3672.09", "10000", "5", "1", "3"), Numbers(kPoint));
    return s;
}

TEST(Schedule, WorkedExampleSettlesTheResidueInTheLastRow)
{
    const std::vector<ScheduleRow> rows = allRows(workedExample());
    ASSERT_EQ(rows.size(), 3u);
    expectRow(rows[0], {1, 367209, 317209, 50000, 682791, 0});
    expectRow(rows[1], {2, 367209, 333069, 34140, 349722, 0});
    expectRow(rows[2], {3, 367208, 349722, 17486, 0, 0});

    const ScheduleSummary &sum = workedExample().summary();
    EXPECT_EQ(sum.instalments, 3);
    EXPECT_EQ(sum.instalment, 367209);
    ASSERT_TRUE(sum.lastInstalment);
    EXPECT_EQ(*sum.lastInstalment, 367208);
    EXPECT_EQ(sum.totalPaid, 367209 + 367209 + 367208);
    EXPECT_EQ(sum.totalInterest, 50000 + 34140 + 17486);
    EXPECT_EQ(sum.totalPrincipal, 1000000);
    EXPECT_EQ(sum.capital, 1000000);
    EXPECT_EQ(sum.rate, "5");
    EXPECT_EQ(sum.form, "Form16");
    EXPECT_FALSE(sum.debtGrows);
}

TEST(Schedule, FirstPeriodsStopAtForm17sBalance)
{
    const Schedule s = Schedule::build(terms(ScheduleKind::FirstPeriods, "3672.09", "10000", "5", "1", "2", "Form17"),
                                       Numbers(kPoint));
    const std::vector<ScheduleRow> rows = allRows(s);
    ASSERT_EQ(rows.size(), 2u);
    expectRow(rows[1], {2, 367209, 333069, 34140, 349722, 0});
    EXPECT_EQ(s.summary().finalBalance, 349722);
    EXPECT_FALSE(s.summary().lastInstalment);
}

// The last row of a schedule is Form16's result for the same answers, and the
// remaining debt before it is Form17's: the windows and the schedule run one loop.
TEST(Schedule, LastRowIsForm16sLastPaymentAndForm17sBalance)
{
    struct Loan {
        const char *R, *C, *i, *N, *A;
        bool comma;
    };
    // clang-format off
    const Loan loans[] = {
        {"599.55", "100000", "6", "12", "30", false}, // 360 periods, a residue of 0.42
        {"599,55", "100.000", "6,5", "12", "30", true}, // the debt not repaid: a larger last payment
        {"3672.09", "10000", "5", "1", "2.5", false}, // a fractional count of periods
        {"599,555", "100.000", "6", "12", "30", true}, // an instalment typed to half a cent
    };
    // clang-format on
    for (const Loan &l : loans) {
        SCOPED_TRACE(std::string(l.R) + " " + l.C + " " + l.i + " " + l.N + " " + l.A);
        Session s = openTopic("Option16", l.comma);
        s.run(answerLines({l.R, l.C, l.i, l.N, l.A}) + "click Form16 Command4\n");
        const Separators sep = l.comma ? kItalian : kPoint;
        const Schedule schedule =
            Schedule::build(terms(ScheduleKind::TermGiven, l.R, l.C, l.i, l.N, l.A), Numbers(sep));
        const Numbers n(sep);
        const auto cents = [&](const std::string &caption) { return std::llround(n.read(CalcValue(caption)) * 100); };
        const ScheduleRow last = schedule.row(schedule.rowCount());
        EXPECT_EQ(last.instalment, cents(s.caption("Form16", "Label10")));
        EXPECT_EQ(last.balance, 0);

        const std::string before = std::to_string(schedule.rowCount() - 1);
        Session f = openTopic("Option17", l.comma);
        f.run(answerLines({l.R, l.C, l.i, l.N, before}) + "click Form17 Command4\n");
        EXPECT_EQ(schedule.row(schedule.rowCount() - 1).balance, cents(f.caption("Form17", "Label10")));
    }
}

// An instalment larger than the one that repays the loan exactly over its
// term repays it sooner: the plan ends at the row that clears the debt, that
// row pays what is still owed plus its interest, no row shows a debt or an
// instalment below zero, and the summary says why in one sentence. The
// window's own result stays as it computed it.
struct EarlyCase {
    const char *what;
    const char *form;
    std::vector<Answer> answers;
    bool comma;
    std::int64_t term;
    const char *result; // the window's own result, as computed before
    const char *reason; // the words on the instalment in the sentence
};

class ScheduleRepaidEarly : public ::testing::TestWithParam<EarlyCase> {};

TEST_P(ScheduleRepaidEarly, EndsAtTheRowThatClearsTheDebt)
{
    const EarlyCase &c = GetParam();
    Session s = openTopic(optionFor(c.form), c.comma);
    s.run(answerLines(c.answers) + "click " + c.form + " Command4\n");
    EXPECT_EQ(s.caption(c.form, "Label10"), c.result);
    const Schedule schedule = scheduleOf(*s.driver->app().window(c.form));
    const std::vector<ScheduleRow> rows = allRows(schedule);
    ASSERT_FALSE(rows.empty());
    ASSERT_LT(static_cast<std::int64_t>(rows.size()), c.term);
    for (const ScheduleRow &r : rows) {
        SCOPED_TRACE("period " + std::to_string(r.period));
        ASSERT_GE(r.balance, 0);
        ASSERT_GT(r.instalment, 0);
        ASSERT_EQ(r.instalment, r.principal + r.interest);
    }
    const ScheduleRow &last = rows.back();
    const Cents owed = rows.size() > 1 ? rows[rows.size() - 2].balance : schedule.summary().capital;
    EXPECT_EQ(last.balance, 0);
    EXPECT_EQ(last.principal, owed);
    EXPECT_LE(last.instalment, schedule.summary().instalment);

    const ScheduleSummary &sum = schedule.summary();
    EXPECT_EQ(sum.instalments, static_cast<std::int64_t>(rows.size()));
    EXPECT_EQ(sum.periodsEarly, c.term - sum.instalments);
    EXPECT_FALSE(sum.debtGrows);
    const std::string sentence = repaidEarlyText(sum);
    // The periods early, or for Form17 the row where the plan ends.
    const std::string count = sum.kind == ScheduleKind::FirstPeriods
                                  ? "la rata " + std::to_string(sum.instalments) + ","
                                  : std::to_string(sum.periodsEarly) + (sum.periodsEarly == 1 ? " rata" : " rate");
    EXPECT_NE(sentence.find(count), std::string::npos) << sentence;
    EXPECT_NE(sentence.find(c.reason), std::string::npos) << sentence;
    EXPECT_NE(sentence.find(std::to_string(c.term) + " rate."), std::string::npos) << sentence;
    // A script reads the same summary.
    s.run(std::string("menu ") + c.form + " schedule\ndump Schedule\n");
    ASSERT_EQ(s.of("schedule").size(), 1u);
    const auto &dumped = s.of("schedule")[0]->fields();
    EXPECT_EQ(dumped["rows"], sum.instalments);
    EXPECT_EQ(dumped["repaidEarly"], sum.periodsEarly);
    EXPECT_EQ(dumped["note"], sentence);
    // Extra repayments end a plan early for their own reason: no sentence.
    if (rows.size() > 1)
        EXPECT_EQ(repaidEarlyText(schedule.withExtras({{1, CalcValue("1"), ExtraMode::ShorterTerm}}).summary()), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Schedule, ScheduleRepaidEarly, ::testing::Values(
    EarlyCase{"RoundedWeeklyPayment", "Form15", {"1000", "2", "52", "25"}, false, 1300, "0.98", "arrotondata"},
    EarlyCase{"RoundedDailyPayment", "Form15", {"100", "1", "365", "10"}, false, 3650, "0.03", "arrotondata"},
    EarlyCase{"RoundedLongLoan", "Form15", {"200000", "3,5", "12000", "83,3333"}, true, 999999, "0,62", "arrotondata"},
    EarlyCase{"TypedPaymentFarAboveTheDebt", "Form16", {"500", "45,000", "6", "12", "10"}, true, 120, "-81357,75", "inserita"},
    EarlyCase{"TypedPaymentRepaysSooner", "Form16", {"1200", "100000", "6", "12", "10"}, false, 120, "-13515.5", "inserita"},
    EarlyCase{"FirstPeriodsPastTheEnd", "Form17", {"1200", "100000", "6", "12", "200"}, false, 200, "-139612.36", "inserita"}),
    [](const auto &info) { return std::string(info.param.what); });
// clang-format on

TEST(Schedule, Mortgage360MatchesAnIndependentLoop)
{
    const Schedule s =
        Schedule::build(terms(ScheduleKind::TermGiven, "599.55", "100000", "6", "12", "30"), Numbers(kPoint));
    EXPECT_EQ(s.rowCount(), 360);
    EXPECT_EQ(s.summary().totalInterest, 11583842); // summed by a separate script
    EXPECT_EQ(s.summary().totalPaid, 21583842);
    EXPECT_EQ(*s.summary().lastInstalment, 59997);
}

// Form18's term is rounded to a tenth of a year: the schedule follows the
// instalment until the loan is repaid instead.
TEST(Schedule, ComputedTermRunsUntilRepaid)
{
    const Schedule s = Schedule::build(
        terms(ScheduleKind::TermComputed, "1100", "200000", "3.5", "12", "21.6", "Form18"), Numbers(kPoint));
    ASSERT_EQ(s.rowCount(), 260);
    const ScheduleRow last = s.row(260);
    EXPECT_EQ(last.instalment, 51044);
    EXPECT_EQ(last.interest, 148);
    EXPECT_EQ(last.balance, 0);
    EXPECT_EQ(s.row(259).instalment, 110000);
    EXPECT_EQ(s.summary().totalPrincipal, 20000000);
}

// A schedule made before it is asked for is built only up to a number of
// periods, whatever the kind of loan: within it, the same schedule as build
// gives; beyond it, or refused, none.
struct UpTo {
    const char *what;
    LoanTerms terms;
    std::int64_t most;
    bool built;
};

class ScheduleUpTo : public ::testing::TestWithParam<UpTo> {};

TEST_P(ScheduleUpTo, IsTheScheduleWithinTheLimitOrNone)
{
    const std::optional<Schedule> s = Schedule::buildUpTo(GetParam().terms, Numbers(kPoint), GetParam().most);
    ASSERT_EQ(s.has_value(), GetParam().built);
    if (!s)
        return;
    const Schedule whole = Schedule::build(GetParam().terms, Numbers(kPoint));
    EXPECT_EQ(s->rowCount(), whole.rowCount());
    EXPECT_EQ(s->summary().totalInterest, whole.summary().totalInterest);
    EXPECT_EQ(s->row(s->rowCount()).instalment, whole.row(whole.rowCount()).instalment);
    // The limit is for building only: extra repayments run as on any schedule.
    const std::vector<ExtraRepayment> extra{ExtraRepayment{1, CalcValue("100"), ExtraMode::LowerInstalment}};
    EXPECT_EQ(s->withExtras(extra).rowCount(), whole.withExtras(extra).rowCount());
    EXPECT_EQ(s->withExtras(extra).summary().totalInterest, whole.withExtras(extra).summary().totalInterest);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Schedule, ScheduleUpTo, ::testing::Values(
    UpTo{"TermGivenAtTheLimit", terms(ScheduleKind::TermGiven, "599.55", "100000", "6", "12", "30"), 360, true},
    UpTo{"TermGivenBeyondIt", terms(ScheduleKind::TermGiven, "599.55", "100000", "6", "12", "30"), 359, false},
    UpTo{"ComputedTermAtTheLimit", terms(ScheduleKind::TermComputed, "1100", "200000", "3.5", "12", "21.6", "Form18"), 260, true},
    UpTo{"ComputedTermBeyondIt", terms(ScheduleKind::TermComputed, "1100", "200000", "3.5", "12", "21.6", "Form18"), 259, false},
    UpTo{"FirstPeriodsBeyondIt", terms(ScheduleKind::FirstPeriods, "1.5", "1000000", "0.0001", "1", "1000000", "Form17"), 100000, false},
    UpTo{"RefusedWithinIt", terms(ScheduleKind::TermGiven, "100", "5000", "6", "12", "0"), 100000, false}),
    [](const auto &info) { return std::string(info.param.what); });
// clang-format on

TEST(Schedule, PaymentBelowTheInterestWarnsThatTheDebtGrows)
{
    const Schedule s =
        Schedule::build(terms(ScheduleKind::TermGiven, "100", "100000", "6", "12", "1"), Numbers(kPoint));
    EXPECT_TRUE(s.summary().debtGrows);
    EXPECT_EQ(s.rowCount(), 12);
    EXPECT_GT(s.row(11).balance, s.row(1).balance);
}

struct Refusal {
    const char *what;
    LoanTerms terms;
    std::string message;
};

class ScheduleRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ScheduleRefusal, GivesItsMessage)
{
    try {
        Schedule::build(GetParam().terms, Numbers(kPoint));
        FAIL() << "built a schedule";
    } catch (const CalcFailure &failure) {
        EXPECT_EQ(failure.what(), GetParam().message);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Schedule, ScheduleRefusal, ::testing::Values(
    Refusal{"MoreThanAMillionPeriods", terms(ScheduleKind::TermGiven, "10", "1000", "1", "1", "1000001"),
            "Troppi periodi: ne sono stati chiesti 1000001, il massimo è 1000000."},
    Refusal{"MoreThanAMillionFirstPeriods", terms(ScheduleKind::FirstPeriods, "10", "1000", "1", "1", "1E+15", "Form17"),
            "Troppi periodi: ne sono stati chiesti 1E+15, il massimo è 1000000."},
    Refusal{"NoPeriodForAZeroTerm", terms(ScheduleKind::TermGiven, "100", "5000", "6", "12", "0"),
            std::string(messages::kScheduleNoPeriod)},
    Refusal{"NoPeriodBelowOne", terms(ScheduleKind::FirstPeriods, "100", "5000", "6", "12", "0.5", "Form17"),
            std::string(messages::kScheduleNoPeriod)},
    Refusal{"PaymentNeverRepays", terms(ScheduleKind::TermComputed, "500", "200000", "3.5", "12", "0", "Form18"),
            std::string(messages::kScheduleNeverRepaid)},
    Refusal{"PaymentOnlyPaysTheInterest", terms(ScheduleKind::TermComputed, "500", "100000", "6", "12", "0", "Form18"),
            std::string(messages::kScheduleNeverRepaid)},
    Refusal{"ComputedTermBeyondTheBound", terms(ScheduleKind::TermComputed, "0.01", "100000", "0", "12", "0", "Form18"),
            std::string(messages::kScheduleTooLong)},
    Refusal{"BalanceOverflows", terms(ScheduleKind::TermGiven, "1", "1000", "1000000", "1", "1000"),
            std::string(messages::kScheduleAmountsTooLarge)},
    Refusal{"ZeroPaymentsAYear", terms(ScheduleKind::TermComputed, "100", "1000", "5", "0", "0", "Form18"),
            "Divisione per zero: con questi dati il calcolo non è possibile."}),
    [](const auto &info) { return std::string(info.param.what); });
// clang-format on

// The 360-period mortgage with 10 000 repaid after the 60th instalment; the
// expected figures come from a separate script that follows the same rules.
struct ExtraCase {
    const char *what;
    ExtraMode mode;
    std::int64_t rows;
    ScheduleRow row61;
    ScheduleRow last;
    Cents totalInterest;
    Cents interestSaved;
};

class ScheduleExtra : public ::testing::TestWithParam<ExtraCase> {};

TEST_P(ScheduleExtra, FollowsTheRepayment)
{
    const ExtraCase &c = GetParam();
    const Schedule base =
        Schedule::build(terms(ScheduleKind::TermGiven, "599.55", "100000", "6", "12", "30"), Numbers(kPoint));
    const Schedule s = base.withExtras({{60, CalcValue("10000"), c.mode}});
    ASSERT_EQ(s.rowCount(), c.rows);
    expectRow(s.row(60), {60, 59955 + 1000000, 13361 + 1000000, 46594, 8305436, 1000000});
    expectRow(s.row(61), c.row61);
    expectRow(s.row(c.rows), c.last);
    EXPECT_EQ(s.summary().totalInterest, c.totalInterest);
    EXPECT_EQ(s.summary().interestSaved, c.interestSaved);
    EXPECT_EQ(s.summary().extraPaid, 1000000);
    EXPECT_EQ(s.summary().totalPrincipal, 10000000);
    EXPECT_EQ(s.summary().totalPaid, 10000000 + c.totalInterest);
    // Rows read in order agree with rows read one at a time.
    const std::vector<ScheduleRow> rows = allRows(s);
    ASSERT_EQ(static_cast<std::int64_t>(rows.size()), c.rows);
    expectRow(rows[60], c.row61);
    // Removing it gives the plain schedule back.
    EXPECT_EQ(s.withExtras({}).summary().totalInterest, base.summary().totalInterest);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Schedule, ScheduleExtra, ::testing::Values(
    ExtraCase{"ShorterTerm", ExtraMode::ShorterTerm, 297, {61, 59955, 18428, 41527, 8287008, 0},
              {297, 32163, 32003, 160, 0, 0}, 8778843, 2804999},
    ExtraCase{"LowerInstalment", ExtraMode::LowerInstalment, 360, {61, 53512, 11985, 41527, 8293451, 0},
              {360, 53523, 53257, 266, 0, 0}, 10650911, 932931}),
    [](const auto &info) { return std::string(info.param.what); });
// clang-format on

TEST(Schedule, ExtraRepaymentsAreCheckedAndCanRepayEverything)
{
    const Schedule &s = workedExample();
    const auto refusal = [&](std::vector<ExtraRepayment> extras) {
        try {
            s.withExtras(std::move(extras));
        } catch (const CalcFailure &failure) {
            return std::string(failure.what());
        }
        return std::string("accepted");
    };
    EXPECT_EQ(refusal({{1, CalcValue("0"), ExtraMode::ShorterTerm}}), messages::kExtraNotPositive);
    EXPECT_EQ(refusal({{3, CalcValue("100"), ExtraMode::ShorterTerm}}),
              "Il rimborso anticipato dopo la rata 3 non è possibile: il piano va dalla rata 1 alla rata 3.");
    EXPECT_EQ(refusal({{0, CalcValue("100"), ExtraMode::LowerInstalment}}),
              "Il rimborso anticipato dopo la rata 0 non è possibile: il piano va dalla rata 1 alla rata 3.");
    EXPECT_EQ(refusal({{1, CalcValue("dieci"), ExtraMode::ShorterTerm}}), "«dieci» non è un numero valido.");

    // More than the debt left repays it as shown and ends the schedule.
    const Schedule all = s.withExtras({{1, CalcValue("9000"), ExtraMode::ShorterTerm}});
    ASSERT_EQ(all.rowCount(), 1);
    expectRow(all.row(1), {1, 367209 + 682791, 1000000, 50000, 0, 682791});
    // Two repayments, listed out of order, apply in period order.
    const Schedule two =
        s.withExtras({{2, CalcValue("100"), ExtraMode::ShorterTerm}, {1, CalcValue("100"), ExtraMode::ShorterTerm}});
    EXPECT_EQ(two.row(1).balance, 672791);
    EXPECT_EQ(two.row(2).extra, 10000);
    EXPECT_EQ(two.extras().size(), 2u);
}

// Every row adds up in cents as a reader checks it by hand: the instalment is
// its principal plus its interest, the debt falls by the principal, and the
// principal paid over the plan is the capital. An instalment or an extra
// repayment typed to a fraction of a cent is carried exactly by the loop,
// which shows the cents each row paid.
struct AddsUpCase {
    const char *what;
    const char *R;
    std::vector<ExtraRepayment> extras;
};

class ScheduleAddsUp : public ::testing::TestWithParam<AddsUpCase> {};

TEST_P(ScheduleAddsUp, EveryRowInCents)
{
    const AddsUpCase &c = GetParam();
    const Schedule s = Schedule::build(terms(ScheduleKind::TermGiven, c.R, "100000", "6", "12", "30"), Numbers(kPoint))
                           .withExtras(c.extras);
    Cents debt = s.summary().capital;
    Cents principal = 0, paid = 0;
    for (const ScheduleRow &r : allRows(s)) {
        SCOPED_TRACE("period " + std::to_string(r.period));
        EXPECT_EQ(r.instalment, r.principal + r.interest);
        EXPECT_EQ(r.balance, debt - r.principal);
        EXPECT_GE(r.balance, 0);
        debt = r.balance;
        principal += r.principal;
        paid += r.instalment;
    }
    EXPECT_EQ(debt, 0);
    EXPECT_EQ(principal, s.summary().capital);
    EXPECT_EQ(s.summary().totalPrincipal, principal);
    EXPECT_EQ(s.summary().totalPaid, paid);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Schedule, ScheduleAddsUp, ::testing::Values(
    AddsUpCase{"InstalmentInCents", "599.55", {}},
    AddsUpCase{"InstalmentToAHalfCent", "599.555", {}},
    AddsUpCase{"InstalmentToATenthOfACent", "599.5512", {}},
    AddsUpCase{"ExtraToAFractionOfACent", "599.55", {{60, CalcValue("10000.004"), ExtraMode::ShorterTerm}}},
    AddsUpCase{"LowerInstalmentThenHalfCents", "599.555", {{24, CalcValue("5000"), ExtraMode::LowerInstalment}}}),
    [](const auto &info) { return std::string(info.param.what); });
// clang-format on

// A million periods: any row, computed from the nearest checkpoint, is the
// row a plain loop over every period gives.
TEST(Schedule, LazyRowsMatchAPlainLoop)
{
    const Schedule s = Schedule::build(
        terms(ScheduleKind::FirstPeriods, "1.5", "1000000", "0.0001", "1", "1000000", "Form17"), Numbers(kPoint));
    ASSERT_EQ(s.rowCount(), 1000000);
    std::vector<std::int64_t> wanted = {1, 1023, 1024, 1025, 2048, 500000, 999999, 1000000};
    std::vector<ScheduleRow> plain;
    double B = 1000000, R = 1.5, rate = 0.0001 / 100, N = 1;
    std::size_t w = 0;
    for (std::int64_t k = 1; k <= 1000000 && w < wanted.size(); ++k) {
        double interest = std::floor(100 * ((B * rate) / N) + 0.5) / 100;
        B = B - (R - interest);
        if (k == wanted[w]) {
            const Cents ic = std::llround(interest * 100);
            plain.push_back({k, 150, 150 - ic, ic, static_cast<Cents>(std::floor(B * 100 + 0.5)), 0});
            ++w;
        }
    }
    for (std::size_t k = 0; k < wanted.size(); ++k)
        expectRow(s.row(wanted[k]), plain[k]);
    EXPECT_NE(s.row(1).interest, s.row(999999).interest);
}

TEST(Schedule, YearsAndSubtotalLines)
{
    // 30 monthly periods: two whole years and a half.
    const Schedule s =
        Schedule::build(terms(ScheduleKind::TermGiven, "3500", "100000", "6", "12", "2.5"), Numbers(kPoint));
    ASSERT_EQ(s.rowCount(), 30);
    EXPECT_EQ(s.yearCount(), 3);
    EXPECT_EQ(s.tableLineCount(true), 33);
    // clang-format off
    const struct { std::int64_t line; bool subtotal; std::int64_t index; } lines[] = {
        {0, false, 1}, {11, false, 12}, {12, true, 1}, {13, false, 13}, {25, true, 2}, {26, false, 25},
        {31, false, 30}, {32, true, 3},
    };
    // clang-format on
    for (const auto &l : lines) {
        const TableLine t = s.tableLine(l.line, true);
        EXPECT_EQ(t.subtotal, l.subtotal) << l.line;
        EXPECT_EQ(t.index, l.index) << l.line;
    }
    Cents interest = 0, paid = 0;
    for (std::int64_t y = 1; y <= 3; ++y) {
        interest += s.year(y).interest;
        paid += s.year(y).instalments;
    }
    EXPECT_EQ(interest, s.summary().totalInterest);
    EXPECT_EQ(paid, s.summary().totalPaid);
    EXPECT_EQ(s.year(3).firstPeriod, 25);
    EXPECT_EQ(s.year(3).lastPeriod, 30);
    EXPECT_EQ(s.year(2).balance, s.row(24).balance);
    const std::vector<RowTotals> groups = s.groups(12);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2].interest, s.year(3).interest);
}

TEST(AmountText, TwoDecimalsWithOrWithoutGrouping)
{
    constexpr Separators kFrench{U',', U'\u202F'};
    // clang-format off
    const struct { Cents cents; Separators sep; Grouping grouping; const char *text; } cases[] = {
        {0, kItalian, Grouping::Thousands, "0,00"},
        {-1, kItalian, Grouping::Thousands, "-0,01"},
        {5, kPoint, Grouping::None, "0.05"},
        {123456789, kItalian, Grouping::Thousands, "1.234.567,89"},
        {123456789, kItalian, Grouping::None, "1234567,89"},
        {-100000, kPoint, Grouping::Thousands, "-1,000.00"},
        {99999, kPoint, Grouping::Thousands, "999.99"},
        {123456789, kFrench, Grouping::Thousands, "1\u202F234\u202F567,89"},
        {INT64_MIN, kPoint, Grouping::None, "-92233720368547758.08"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(AmountFormat(c.sep, c.grouping).text(c.cents), c.text);
}

class ScheduleFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmora-schedule-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static std::string read(const std::filesystem::path &p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        for (const auto &e : std::filesystem::directory_iterator(dir_))
            out.push_back(e.path().filename().string());
        return out;
    }

    std::filesystem::path dir_;
};

// The file for both separators; an extra repayment in its own column (the
// instalment and the principal stay the regular ones), and the yearly
// subtotals, when shown, on lines of their own marked as such.
TEST_F(ScheduleFiles, CsvBytes)
{
    const Schedule extra = workedExample().withExtras({{1, CalcValue("1000"), ExtraMode::ShorterTerm}});
    const struct {
        const char *what;
        const Schedule &schedule;
        Separators sep;
        bool subtotals;
        std::string bytes;
    } cases[] = {
        {"comma", workedExample(), kItalian, false,
         "\xEF\xBB\xBFN. rata;Rata;Quota capitale;Quota interessi;Rimborso anticipato;Debito residuo\r\n"
         "1;3672,09;3172,09;500,00;0,00;6827,91\r\n"
         "2;3672,09;3330,69;341,40;0,00;3497,22\r\n"
         "3;3672,08;3497,22;174,86;0,00;0,00\r\n"},
        {"point", workedExample(), kPoint, false,
         "\xEF\xBB\xBFN. rata,Rata,Quota capitale,Quota interessi,Rimborso anticipato,Debito residuo\r\n"
         "1,3672.09,3172.09,500.00,0.00,6827.91\r\n"
         "2,3672.09,3330.69,341.40,0.00,3497.22\r\n"
         "3,3672.08,3497.22,174.86,0.00,0.00\r\n"},
        {"extra repayment and subtotals", extra, kItalian, true,
         "\xEF\xBB\xBFN. rata;Rata;Quota capitale;Quota interessi;Rimborso anticipato;Debito residuo\r\n"
         "1;3672,09;3172,09;500,00;1000,00;5827,91\r\n"
         "Totale anno 1;3672,09;3172,09;500,00;1000,00;5827,91\r\n"
         "2;3672,09;3380,69;291,40;0,00;2447,22\r\n"
         "Totale anno 2;3672,09;3380,69;291,40;0,00;2447,22\r\n"
         "3;2569,58;2447,22;122,36;0,00;0,00\r\n"
         "Totale anno 3;2569,58;2447,22;122,36;0,00;0,00\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = dir_ / "piano.csv";
        const ExportResult r = writeScheduleCsv(c.schedule, path, c.sep, {}, c.subtotals);
        ASSERT_EQ(r.status, ExportStatus::Written) << r.message;
        EXPECT_EQ(read(path), c.bytes);
        EXPECT_EQ(entries(), std::vector<std::string>{"piano.csv"});
    }
}

TEST_F(ScheduleFiles, CancelOrFailureLeavesNoFileAndKeepsTheOldOne)
{
    const Schedule big = Schedule::build(
        terms(ScheduleKind::FirstPeriods, "600", "100000", "6", "10", "200000", "Form17"), Numbers(kPoint));
    const std::filesystem::path path = dir_ / "piano.csv";
    std::int64_t calls = 0;
    const auto cancelSecond = [&](std::int64_t done, std::int64_t total) {
        EXPECT_EQ(total, 200000);
        EXPECT_EQ(done, ++calls * kCsvProgressEvery);
        return calls < 2;
    };
    EXPECT_EQ(writeScheduleCsv(big, path, kPoint, cancelSecond).status, ExportStatus::Cancelled);
    EXPECT_TRUE(entries().empty());

    {
        std::ofstream(path) << "old";
    }
    EXPECT_EQ(writeScheduleCsv(big, path, kPoint, [](auto, auto) { return false; }).status, ExportStatus::Cancelled);
    EXPECT_EQ(read(path), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"piano.csv"});

    const ExportResult missing = writeScheduleCsv(big, dir_ / "nowhere" / "piano.csv", kPoint);
    EXPECT_EQ(missing.status, ExportStatus::Failed);
    EXPECT_EQ(missing.message, "Il file «" + (dir_ / "nowhere" / "piano.csv").string() +
                                   "» non è stato scritto: la cartella non esiste.");
    const ExportResult folder = writeScheduleCsv(big, dir_, kPoint);
    EXPECT_EQ(folder.status, ExportStatus::Failed);
    EXPECT_EQ(folder.message,
              "Il file «" + dir_.string() + "» non è stato scritto: il nome indica una cartella, non un file.");

    // A full export replaces the old file and reports the end.
    std::int64_t last = 0;
    EXPECT_EQ(writeScheduleCsv(big, path, kPoint, [&](std::int64_t done, auto) { return last = done, true; }).status,
              ExportStatus::Written);
    EXPECT_EQ(last, 200000);
    const std::string csv = read(path);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 200001);
    EXPECT_EQ(entries(), std::vector<std::string>{"piano.csv"});
}

TEST(ScheduleCopy, SelectedRowsAsTabSeparatedText)
{
    const std::vector<std::int64_t> periods = {1, 3};
    EXPECT_EQ(copyRowsText(workedExample(), periods, kItalian),
              "N. rata\tRata\tQuota capitale\tQuota interessi\tRimborso anticipato\tDebito residuo\n"
              "1\t3672,09\t3172,09\t500,00\t0,00\t6827,91\n"
              "3\t3672,08\t3497,22\t174,86\t0,00\t0,00\n");
}

} // namespace
} // namespace velmora::testing
