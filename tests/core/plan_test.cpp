// SPDX-License-Identifier: GPL-3.0-or-later
// The loan plan: the worked figures lenders and the rules publish, the French
// plan "come la finestra" against the loan windows' schedule, rate changes,
// early repayments, costs and the TAEG, and the fields' refusals.
#include "replay_harness.h"

#include "calculators/loan/plan.h"
#include "calculators/loan/plan_fields.h"
#include "calculators/loan/schedule.h"
#include "history/plan_record.h"
#include "messages/messages.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace velmora::testing {
namespace {

constexpr Separators kItalian{U',', U'.'};

PlanConditions conditions(std::initializer_list<std::pair<const char *, const char *>> fields)
{
    PlanConditions c;
    for (const auto &[key, value] : fields)
        setPlanField(c, *planFieldNamed(key), value, kItalian);
    return c;
}

std::string money(Cents c)
{
    return centsText(c, kItalian);
}

TEST(PlanExamples, PublishedFigures)
{
    // All'italiana: 50 000, ten half-yearly instalments at 6 % a year.
    {
        const Plan p = Plan::compute(
            conditions({{"capital", "50000"}, {"rate", "6"}, {"perYear", "2"}, {"term", "5"}, {"method", "italiana"}}));
        ASSERT_EQ(p.rows().size(), 10u);
        EXPECT_EQ(p.rows()[0].principal, 500000);
        EXPECT_EQ(p.rows()[0].interest, 150000);
        EXPECT_EQ(p.rows()[0].instalment, 650000);
        EXPECT_EQ(p.rows()[9].balance, 0);
        EXPECT_EQ(p.rows()[9].interest, 15000); // 5 000 at 3 %
    }
    // Preammortamento tecnico: 100 000 at 7 % for 28 days gives 536,99.
    for (const char *apart : {"0", "1"}) {
        const Plan p = Plan::compute(conditions({{"capital", "100000"},
                                                 {"rate", "7"},
                                                 {"perYear", "12"},
                                                 {"term", "10"},
                                                 {"preTechnical", "28"},
                                                 {"preTechnicalApart", apart}}));
        const Plan plain =
            Plan::compute(conditions({{"capital", "100000"}, {"rate", "7"}, {"perYear", "12"}, {"term", "10"}}));
        if (apart[0] == '1') {
            EXPECT_EQ(p.rows()[0].number, 0);
            EXPECT_EQ(p.rows()[0].interest, 53699);
            EXPECT_EQ(p.rows()[1].instalment, plain.rows()[0].instalment);
        } else {
            EXPECT_EQ(p.rows()[0].interest, plain.rows()[0].interest + 53699);
        }
        EXPECT_EQ(p.summary().interest, plain.summary().interest + 53699);
    }
    // A rate change after 12 of 120 monthly instalments, keeping the term:
    // 1 012,45 at 4 %, the balance 91 699,52, then 1 034,15 at 4,5 % over
    // the 108 instalments left.
    {
        PlanConditions c = conditions({{"capital", "100000"}, {"rate", "4"}, {"perYear", "12"}, {"term", "10"}});
        c.rateChanges.push_back(readRateChange("12", "4,5", "term", kItalian));
        const Plan p = Plan::compute(c);
        EXPECT_EQ(money(p.rows()[0].instalment), "1.012,45");
        EXPECT_EQ(money(p.rows()[11].balance), "91.699,52");
        EXPECT_EQ(money(p.rows()[12].instalment), "1.034,15");
        EXPECT_EQ(p.rows()[12].tan, 450000000);
        EXPECT_EQ(p.rows().size(), 120u);
    }
    // Exact cents: 69 972,00 at 3,5 % a month is 204,085 of interest, 204,09.
    {
        const Plan p =
            Plan::compute(conditions({{"capital", "69972"}, {"rate", "3,5"}, {"perYear", "12"}, {"term", "20"}}));
        EXPECT_EQ(p.rows()[0].interest, 20409);
    }
}

TEST(PlanExamples, TaegOfPublishedFlows)
{
    struct Case {
        const char *name;
        TaegFlows flows;
        std::int64_t taeg;
    };
    const Case cases[] = {
        {"1200 after 546 days", {100000, 546.0 / 365, 120000, 1, {}}, 1296},
        {"the same, 50 withheld", {95000, 546.0 / 365, 120000, 1, {}}, 1690},
        {"600 after one year and two", {100000, 0, 0, 1, {60000, 60000}}, 1307},
        {"no interest", {100000, 0, 0, 12, std::vector<Cents>(10, 10000)}, 0},
        {"less back than lent", {100000, 0, 0, 1, {50000, 40000}}, -1000 + 0},
    };
    for (const Case &k : cases) {
        int evaluations = 0;
        const auto taeg = computeTaeg(k.flows, &evaluations);
        ASSERT_TRUE(taeg) << k.name;
        if (std::string(k.name) != "less back than lent")
            EXPECT_EQ(*taeg, k.taeg) << k.name;
        else
            EXPECT_LT(*taeg, 0);
        EXPECT_LE(evaluations, 40) << k.name;
    }
    // Nothing left of what is lent: no TAEG.
    EXPECT_FALSE(computeTaeg({0, 0, 0, 12, {1000}}));
}

// "Come la finestra", a French plan is the loan windows' schedule row by row.
TEST(PlanWindowRounding, FrenchPlanIsTheWindowsSchedule)
{
    const struct {
        const char *payment, *capital, *rate, *perYear, *years;
    } loans[] = {
        {"1012,45", "100000", "4", "12", "10"},
        {"665,3", "120000", "3,3", "12", "25"},
        {"2000", "90000", "5,25", "4", "15"}, // a payment of the user's, the last settling the rest
        {"3000", "50000", "0", "2", "8"},
    };
    for (const auto &l : loans) {
        const LoanTerms terms{ScheduleKind::TermGiven,
                              CalcValue(l.payment),
                              CalcValue(l.capital),
                              CalcValue(l.rate),
                              CalcValue(l.perYear),
                              CalcValue(l.years),
                              "Form16"};
        const Numbers n(kItalian);
        const Schedule s = Schedule::build(terms, n);
        const std::optional<PlanConditions> c = planConditionsOf(terms, n);
        ASSERT_TRUE(c);
        const Plan p = Plan::compute(*c);
        ASSERT_EQ(static_cast<std::int64_t>(p.rows().size()), s.rowCount()) << l.capital;
        for (std::int64_t k = 1; k <= s.rowCount(); ++k) {
            const ScheduleRow a = s.row(k);
            const PlanRow &b = p.rows()[static_cast<std::size_t>(k - 1)];
            ASSERT_EQ(b.instalment, a.instalment) << l.capital << " row " << k;
            ASSERT_EQ(b.interest, a.interest) << l.capital << " row " << k;
            ASSERT_EQ(b.balance, a.balance) << l.capital << " row " << k;
        }
        EXPECT_EQ(p.summary().interest, s.summary().totalInterest);
    }
}

TEST(PlanRateChanges, KeepingTheInstalment)
{
    PlanConditions c = conditions({{"capital", "100000"}, {"rate", "4"}, {"perYear", "12"}, {"term", "10"}});
    // Lower: the same instalment ends sooner. Higher: later.
    c.rateChanges = {readRateChange("24", "2", "instalment", kItalian)};
    const Plan lower = Plan::compute(c);
    EXPECT_LT(lower.rows().size(), 120u);
    EXPECT_EQ(lower.rows()[30].instalment, lower.rows()[0].instalment);
    c.rateChanges = {readRateChange("24", "6", "instalment", kItalian)};
    const Plan higher = Plan::compute(c);
    EXPECT_GT(higher.rows().size(), 120u);
    EXPECT_EQ(higher.summary().instalmentShortFrom, 0);
    // 13 % a year on about 83 000 is more than 1 012,45 a month: said, term kept.
    c.rateChanges = {readRateChange("24", "15", "instalment", kItalian)};
    const Plan shortPlan = Plan::compute(c);
    EXPECT_EQ(shortPlan.summary().instalmentShortFrom, 25);
    EXPECT_EQ(shortPlan.rows().size(), 120u);
    EXPECT_GT(shortPlan.rows()[24].instalment, shortPlan.rows()[0].instalment);
    EXPECT_EQ(shortPlan.rows().back().balance, 0);
    // After the last instalment: refused, naming both.
    c.rateChanges = {readRateChange("120", "5", "term", kItalian)};
    try {
        (void)Plan::compute(c);
        FAIL();
    } catch (const CalcFailure &f) {
        EXPECT_EQ(std::string(f.what()),
                  "La variazione di tasso dopo la rata 120 non è possibile: il piano va dalla rata 1 alla rata 120.");
    }
}

TEST(PlanExtras, ShorterTermAndLowerInstalmentNetOfPenalty)
{
    PlanConditions c = conditions({{"capital", "100000"}, {"rate", "4"}, {"perYear", "12"}, {"term", "10"}});
    const Plan plain = Plan::compute(c);
    c.penaltyPercent = kPercentUnit; // 1 %
    c.extras = {readExtra("24", "20000", "term", kItalian)};
    const Plan shorter = Plan::compute(c);
    EXPECT_LT(shorter.rows().size(), 120u);
    EXPECT_EQ(shorter.rows()[23].extra, 2000000);
    EXPECT_EQ(shorter.rows()[23].costs, 20000);
    EXPECT_EQ(shorter.summary().penalties, 20000);
    EXPECT_EQ(shorter.summary().interestSaved, plain.summary().interest - shorter.summary().interest - 20000);
    EXPECT_EQ(shorter.rows()[30].instalment, plain.rows()[30].instalment);

    c.extras = {readExtra("24", "20000", "instalment", kItalian)};
    const Plan lower = Plan::compute(c);
    EXPECT_EQ(lower.rows().size(), 120u);
    EXPECT_LT(lower.rows()[30].instalment, plain.rows()[30].instalment);
    EXPECT_GT(shorter.summary().interestSaved, lower.summary().interestSaved);

    // More than the debt repays the debt, and the plan ends there.
    c.extras = {readExtra("24", "1000000", "term", kItalian)};
    const Plan all = Plan::compute(c);
    EXPECT_EQ(all.rows().size(), 24u);
    EXPECT_EQ(all.rows().back().balance, 0);
    EXPECT_EQ(all.rows().back().extra, plain.rows()[23].balance);
}

// What each early repayment did, as the window lists it: the amount applied
// (the debt left when more was given) and the instalment a "riduci la rata"
// one lowered to, in the order the repayments were given.
TEST(PlanExtras, EachSaysWhatItApplied)
{
    PlanConditions c = conditions({{"capital", "100000"}, {"rate", "4"}, {"perYear", "12"}, {"term", "10"}});
    c.extras = {readExtra("36", "10000", "instalment", kItalian), readExtra("24", "5000", "term", kItalian),
                readExtra("60", "1000000", "term", kItalian)};
    const Plan p = Plan::compute(c);
    const std::vector<PlanExtraOutcome> &o = p.summary().extras;
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[0].applied, 1000000);
    EXPECT_FALSE(o[0].repaysAll);
    ASSERT_TRUE(o[0].newInstalment.has_value());
    EXPECT_EQ(*o[0].newInstalment, p.rows()[36].instalment); // the 37th instalment is the new one
    EXPECT_LT(*o[0].newInstalment, p.rows()[35].instalment - p.rows()[35].extra);
    EXPECT_EQ(o[1].applied, 500000);
    EXPECT_FALSE(o[1].newInstalment.has_value());
    // 1 000 000 asked after the 60th: what was left is applied, and the plan ends.
    EXPECT_TRUE(o[2].repaysAll);
    EXPECT_EQ(p.rows().size(), 60u);
    EXPECT_EQ(o[2].applied, p.rows()[59].extra);
    EXPECT_EQ(o[2].applied, p.rows()[58].balance - p.rows()[59].principal + p.rows()[59].extra);
    EXPECT_EQ(p.summary().newInstalment, o[0].newInstalment);
}

// An instalment larger than the one that repays the loan exactly over its
// term (a loan window's rounded result, a payment typed, the plan's own
// instalment rounded to the cent) repays it sooner: the plan ends at the row
// that clears the debt, no row goes below zero, and one sentence says how
// many instalments early and why.
TEST(PlanRepaidEarly, EndsAtTheRowThatClearsTheDebt)
{
    const struct {
        const char *name;
        const char *capital, *rate, *perYear, *term;
        const char *instalment; // the window's; nullptr: the plan's own
        PlanRounding rounding;
        std::size_t rows;
        std::int64_t early;
        std::string note;
    } cases[] = {
        {"weekly, the window's 0,98", "1000", "2", "52", "25", "0,98", PlanRounding::Window, 1296, 4,
         messages::repaidEarly(4, 1300, messages::kInstalmentGiven)},
        {"daily, the window's 0,03", "100", "1", "365", "10", "0,03", PlanRounding::Window, 3334, 316,
         messages::repaidEarly(316, 3650, messages::kInstalmentGiven)},
        {"a payment typed above the debt", "45", "6", "12", "10", "500", PlanRounding::Window, 1, 119,
         messages::repaidEarly(119, 120, messages::kInstalmentGiven)},
        {"the plan's own, rounded to the cent", "1000", "2", "52", "25", nullptr, PlanRounding::Cents, 1296, 4,
         messages::repaidEarly(4, 1300, messages::kInstalmentRounded)},
        {"one running its term", "100000", "4", "12", "10", nullptr, PlanRounding::Cents, 120, 0, ""},
    };
    for (const auto &k : cases) {
        PlanConditions c =
            conditions({{"capital", k.capital}, {"rate", k.rate}, {"perYear", k.perYear}, {"term", k.term}});
        c.rounding = k.rounding;
        if (k.instalment) {
            // As a loan window's result opens: its payment over its term.
            const std::int64_t term = c.termMilli;
            setPlanField(c, PlanField::Instalment, k.instalment, kItalian);
            c.termMilli = term;
            c.windowTerm = true;
        }
        const Plan p = Plan::compute(c);
        EXPECT_EQ(p.rows().size(), k.rows) << k.name;
        for (const PlanRow &r : p.rows()) {
            EXPECT_GE(r.balance, 0) << k.name << ", row " << r.number;
            EXPECT_GT(r.instalment, 0) << k.name << ", row " << r.number;
        }
        EXPECT_EQ(p.rows().back().balance, 0) << k.name;
        EXPECT_EQ(p.summary().periodsEarly, k.early) << k.name;
        const std::vector<std::string> notes = planNotes(p);
        EXPECT_EQ(notes.empty() ? std::string() : notes.front(), k.note) << k.name;
    }
}

// A loan window's result opened again in the plan keeps the early
// repayments and the penalty the borrower added to the same loan, and only
// to the same loan.
TEST(PlanExtras, KeptForTheSameLoanOnly)
{
    PlanConditions earlier = conditions({{"capital", "100000"}, {"rate", "4"}, {"perYear", "12"}, {"term", "10"}});
    earlier.extras = {readExtra("24", "20000", "term", kItalian)};
    earlier.penaltyPercent = kPercentUnit;
    earlier.feeUpfront = 100000; // a cost is the plan's, not the loan's: not carried
    const struct {
        const char *name;
        const char *field;
        const char *value;
        bool kept;
    } cases[] = {{"the same loan", "rate", "4", true},
                 {"another rate", "rate", "4,5", false},
                 {"another capital", "capital", "100001", false},
                 {"another term", "term", "11", false},
                 {"other instalments a year", "perYear", "4", false}};
    for (const auto &k : cases) {
        PlanConditions fresh = conditions({{"capital", "100000"}, {"rate", "4"}, {"perYear", "12"}, {"term", "10"}});
        setPlanField(fresh, *planFieldNamed(k.field), k.value, kItalian);
        const PlanConditions got = keepChangesOfSameLoan(fresh, &earlier);
        EXPECT_EQ(got.extras.size(), k.kept ? 1u : 0u) << k.name;
        EXPECT_EQ(got.penaltyPercent, k.kept ? kPercentUnit : 0) << k.name;
        EXPECT_EQ(got.feeUpfront, 0) << k.name;
    }
}

TEST(PlanCosts, TotalsAndTaeg)
{
    // 10 000 over 12 months at 0 %: every cent of cost is the TAEG's.
    PlanConditions c = conditions({{"capital", "10000"},
                                   {"rate", "0"},
                                   {"perYear", "12"},
                                   {"term", "1"},
                                   {"feeUpfront", "100"},
                                   {"feeInstalment", "2"},
                                   {"insurancePremium", "50"},
                                   {"taxPercent", "0,25"},
                                   {"statementCost", "3"}});
    const Plan p = Plan::compute(c);
    const PlanSummary &s = p.summary();
    EXPECT_EQ(s.paidOut, 1000000 - 10000 - 2500);
    EXPECT_EQ(s.upfrontApart, 5000);
    EXPECT_EQ(s.totalDue, 1000000 + 12 * 200 + 300 + 5000);
    EXPECT_EQ(s.totalCost, s.totalDue - s.paidOut);
    EXPECT_EQ(s.totalCost, 10000 + 2500 + 5000 + 2400 + 300);
    ASSERT_TRUE(s.taeg);
    EXPECT_GT(*s.taeg, 300);
    EXPECT_LE(s.taegEvaluations, 40);
    // Paid apart or withheld, the fee costs the same.
    c.feeWithheld = false;
    const Plan apart = Plan::compute(c);
    EXPECT_EQ(apart.summary().taeg, s.taeg);
    EXPECT_EQ(apart.summary().totalCost, s.totalCost);
    // A premium paid apart as large as what is paid out: no TAEG, said.
    c.insurancePremium = s.paidOut + 10000;
    EXPECT_FALSE(Plan::compute(c).summary().taeg);
    // Withholding more than the capital gives no plan.
    c.feeWithheld = true;
    c.feeUpfront = 1000000;
    EXPECT_THROW((void)Plan::compute(c), CalcFailure);
}

TEST(PlanFields, RefusalsNameTheFieldAndChangeNothing)
{
    const struct {
        const char *key, *value, *message;
    } cases[] = {
        {"capital", "abc", "Il campo «Capitale» non contiene un numero."},
        {"capital", "0", "Il campo «Capitale» deve essere maggiore di zero."},
        {"capital", "10,005", "Il campo «Capitale» ha più cifre decimali di quante il piano ne usi."},
        {"rate", "-1", "Il campo «TAN» non può essere negativo."},
        {"rate", "101", "Il campo «TAN» non può superare il 100 %."},
        {"perYear", "1,5", "Il campo «Rate per anno» deve essere un numero intero."},
        {"perYear", "0", "Il campo «Rate per anno» deve essere un numero intero da 1 a 365."},
        {"feeUpfront", "-5", "Il campo «Spese iniziali» non può essere negativo."},
        {"feeWithheld", "2", "Il campo «Spese iniziali trattenute» accetta solo 0 o 1."},
        {"method", "tedesca", "Il campo «Metodo» accetta solo francese o italiana."},
        {"term", "2000000", "Il campo «Durata in anni» è troppo grande."},
        {"capital", "1e40", "Il campo «Capitale» è troppo grande."},
    };
    for (const auto &k : cases) {
        PlanConditions c = conditions({{"capital", "1000"}, {"rate", "5"}, {"term", "2"}});
        const PlanConditions before = c;
        try {
            setPlanField(c, *planFieldNamed(k.key), k.value, kItalian);
            ADD_FAILURE() << k.key << " " << k.value;
        } catch (const CalcFailure &f) {
            EXPECT_EQ(std::string(f.what()), k.message);
        }
        EXPECT_EQ(c.capital, before.capital);
        EXPECT_EQ(c.tan, before.tan);
        EXPECT_EQ(c.termMilli, before.termMilli);
    }
    // Typed in the user's format, shown back the same way.
    PlanConditions c;
    setPlanField(c, PlanField::Capital, "1.234.567,8", kItalian);
    EXPECT_EQ(c.capital, 123456780);
    EXPECT_EQ(planFieldText(c, PlanField::Capital, kItalian), "1234567,8");
    // 12 a year for 1,001 years is not a whole number of instalments.
    c = conditions({{"capital", "1000"}, {"rate", "5"}, {"term", "1,001"}});
    EXPECT_THROW((void)Plan::compute(c), CalcFailure);
    c = conditions({{"capital", "1000"}, {"rate", "5"}, {"term", "100000"}});
    EXPECT_THROW((void)Plan::compute(c), CalcFailure); // 1 200 000 instalments
}

TEST(PlanTermComputed, InstalmentGiven)
{
    const Plan p =
        Plan::compute(conditions({{"capital", "10000"}, {"rate", "6"}, {"perYear", "12"}, {"instalment", "500"}}));
    EXPECT_EQ(p.rows().size(), 22u);
    EXPECT_LE(p.rows().back().instalment, 50000);
    EXPECT_EQ(p.rows().back().balance, 0);
    // An instalment below the interest never repays the loan.
    EXPECT_THROW((void)Plan::compute(
                     conditions({{"capital", "100000"}, {"rate", "12"}, {"perYear", "12"}, {"instalment", "1000"}})),
                 CalcFailure);
}

// A plan filling the rows and years another plan left behind is the plan
// computed afresh: nothing of the earlier plan shows through, whether the
// storage is kept (about as large) or let go (far larger, or a term not fixed).
TEST(PlanStorageReused, SamePlanAsComputedAfresh)
{
    const auto same = [](const Plan &a, const Plan &b) {
        ASSERT_EQ(a.rows().size(), b.rows().size());
        for (std::size_t k = 0; k < a.rows().size(); ++k) {
            const PlanRow &x = a.rows()[k], &y = b.rows()[k];
            EXPECT_EQ(std::tie(x.number, x.instalment, x.principal, x.interest, x.costs, x.extra, x.balance, x.tan),
                      std::tie(y.number, y.instalment, y.principal, y.interest, y.costs, y.extra, y.balance, y.tan))
                << "row " << k;
        }
        EXPECT_EQ(a.summary().taeg, b.summary().taeg);
        EXPECT_EQ(a.summary().paid, b.summary().paid);
    };
    const PlanConditions earlier =
        conditions({{"capital", "200000"}, {"rate", "3,2"}, {"perYear", "12"}, {"term", "30"}, {"statementCost", "3"}});
    const std::vector<PlanConditions> later = {
        conditions({{"capital", "150000"},
                    {"rate", "4"},
                    {"perYear", "12"},
                    {"term", "25"},
                    {"method", "italiana"},
                    {"feeInstalment", "2,5"}}),
        conditions({{"capital", "5000"}, {"rate", "7"}, {"perYear", "12"}, {"term", "2"}}),
        conditions({{"capital", "10000"}, {"rate", "6"}, {"perYear", "12"}, {"instalment", "500"}}),
    };
    for (const PlanConditions &c : later) {
        Plan old = Plan::compute(earlier);
        std::vector<PlanYear> oldYears = old.years();
        const Plan reused = Plan::compute(c, {std::move(old).takeRows(), {}});
        const std::vector<PlanYear> years = reused.years(std::move(oldYears));
        const Plan fresh = Plan::compute(c);
        same(reused, fresh);
        const std::vector<PlanYear> freshYears = fresh.years();
        ASSERT_EQ(years.size(), freshYears.size());
        for (std::size_t k = 0; k < years.size(); ++k)
            EXPECT_EQ(
                std::tie(years[k].year, years[k].instalments, years[k].balance, years[k].rows),
                std::tie(freshYears[k].year, freshYears[k].instalments, freshYears[k].balance, freshYears[k].rows));
    }
}

// "Piano di un prestito…" on a loan window: the plan of its result; an empty
// plan before a result, and an empty plan said as such on a loan the plan
// cannot take (a payment typed to a fraction of a cent). The program's
// window and the script driver open it by the same rule.
TEST(PlanOpening, FromALoansResultOrEmpty)
{
    const std::string loan = "separators , .\nselect Option16\nclick Form1 Command1\n";
    const struct {
        const char *name;
        std::string script;
        bool fromTheLoan;
        bool refused;
    } cases[] = {
        {"a loan's result",
         loan + "answer 599,55\nanswer 100.000\nanswer 6\nanswer 12\nanswer 30\nclick Form16 Command4\n", true, false},
        {"before a result", loan, false, false},
        {"a payment typed to a fraction of a cent",
         loan + "answer 599,555\nanswer 100.000\nanswer 6\nanswer 12\nanswer 30\nclick Form16 Command4\n", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.script);
        s.clearEvents();
        s.run("menu Form16 plan\ndump Plan\n");
        bool refused = false;
        for (const replay::Event &e : *s.log)
            refused = refused || e.line().find(std::string(messages::kPlanNotFromLoan)) != std::string::npos;
        EXPECT_EQ(refused, c.refused);
        ASSERT_FALSE(s.log->empty());
        EXPECT_EQ(s.log->back().line().find("\"from\":\"Form16\"") != std::string::npos, c.fromTheLoan)
            << s.log->back().line();
    }
}

// Every plan computed goes into the history and reopens as it was: the same
// conditions (a window's own instalment over its term too), the same rows.
TEST(PlanHistory, EveryPlanIsRecordedAndReopensAsItWas)
{
    char pattern[] = "/tmp/velmora-plan-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    {
        history::Keeper keeper(dir);
        Session s(keeper, "separators , .\n"
                          "select Option16\nclick Form1 Command1\n"
                          "answer 599,55\nanswer 100.000\nanswer 6\nanswer 12\nanswer 30\nclick Form16 Command4\n"
                          "menu Form16 plan\n"
                          "plan set feeUpfront 1.000\n"
                          "plan set feeUpfront 1.000\n" // the same conditions again: not recorded twice
                          "plan rate 24 7,5 instalment\n"
                          "plan extra 60 10.000 instalment\n"
                          "plan set capital mille\n" // refused: nothing recorded
                          "dump Plan\n");
        const std::string before = s.log->back().line();
        std::vector<history::Record> plans;
        keeper.store()->each({}, [&](const history::Record &r) {
            if (r.form == history::kPlanForm)
                plans.push_back(r);
            return true;
        });
        ASSERT_EQ(plans.size(), 4u); // opened, the fee, the rate change, the early repayment
        const std::optional<PlanConditions> c = history::planConditionsOf(plans[0]);
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->windowTerm);
        EXPECT_EQ(c->instalment, 59955);
        EXPECT_EQ(c->rateChanges.size(), 1u);
        EXPECT_EQ(c->extras.size(), 1u);
        EXPECT_EQ(c->rounding, PlanRounding::Window);

        s.run("menu Plan close\nreopen 1\ndump Plan");
        std::string after = s.log->back().line();
        // The reopened plan is no longer tied to its window.
        after.replace(after.find("\"from\":\"\""), 9, "\"from\":\"Form16\"");
        EXPECT_EQ(after, before);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace velmora::testing
