// SPDX-License-Identifier: GPL-3.0-or-later
// The loan plan: a row of a plan of a million periods in exact cents against a
// row of the loan windows' French schedule of as many periods (the goal is at
// most 1,5 times as much); a 30-year mortgage with costs and three rate
// changes (the goal, with its paint, is one frame: 16 ms); the plan of a
// million periods (100 ms, off the GUI thread); and how many discounted sums
// the TAEG takes (at most 40). Pairs share their name up to the last part
// (_velmora, _baseline); per-period figures divide by the periods counter.
#include "calculators/loan/plan.h"
#include "calculators/loan/plan_fields.h"
#include "calculators/loan/schedule.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

constexpr Separators kItalian{U',', U'.'};

PlanConditions mortgage()
{
    PlanConditions c;
    for (const auto &[field, value] : {std::pair{PlanField::Capital, "200.000"},
                                       {PlanField::Rate, "3,2"},
                                       {PlanField::PerYear, "12"},
                                       {PlanField::Term, "30"},
                                       {PlanField::FeeUpfront, "1.500"},
                                       {PlanField::TaxPercent, "0,25"},
                                       {PlanField::InsuranceInstalment, "18"},
                                       {PlanField::FeeInstalment, "2,5"},
                                       {PlanField::StatementCost, "3"}})
        setPlanField(c, field, value, kItalian);
    c.rateChanges = {readRateChange("60", "4,1", "term", kItalian),
                     readRateChange("120", "3,6", "instalment", kItalian),
                     readRateChange("180", "5", "term", kItalian)};
    return c;
}

PlanConditions million()
{
    PlanConditions c;
    setPlanField(c, PlanField::Capital, "1.000.000", kItalian);
    setPlanField(c, PlanField::Rate, "0,1", kItalian);
    setPlanField(c, PlanField::PerYear, "1", kItalian);
    setPlanField(c, PlanField::Term, "1000000", kItalian);
    return c;
}

void planMortgage(benchmark::State &state)
{
    const PlanConditions c = mortgage();
    int evaluations = 0;
    for (auto _ : state) {
        const Plan p = Plan::compute(c);
        evaluations = p.summary().taegEvaluations;
        benchmark::DoNotOptimize(p.summary().taeg);
    }
    state.counters["taegEvaluations"] = evaluations;
}

void rowVelmora(benchmark::State &state)
{
    const PlanConditions c = million();
    int evaluations = 0;
    for (auto _ : state) {
        const Plan p = Plan::compute(c);
        evaluations = p.summary().taegEvaluations;
        benchmark::DoNotOptimize(p.summary().totalDue);
    }
    state.counters["periods"] = 1e6;
    state.counters["taegEvaluations"] = evaluations;
}

// Today's French schedule of a million periods, built and read row by row.
void rowBaseline(benchmark::State &state)
{
    // The loan of the schedule's own benchmark: the interest changes every period.
    const LoanTerms terms{
        ScheduleKind::FirstPeriods, CalcValue("1,5"), CalcValue("1000000"), CalcValue("0,0001"), CalcValue("1"),
        CalcValue("1000000"),       "Form17"};
    for (auto _ : state) {
        const Schedule s = Schedule::build(terms, Numbers(kItalian));
        ScheduleCursor cursor = s.cursor();
        ScheduleRow r;
        while (cursor.next(r))
            benchmark::DoNotOptimize(r);
    }
    state.counters["periods"] = 1e6;
}

} // namespace

BENCHMARK(planMortgage)->Name("plan/mortgage360_costs_three_rate_changes")->Unit(benchmark::kMillisecond);
BENCHMARK(rowVelmora)->Name("plan/million_rows_velmora")->Unit(benchmark::kMillisecond);
BENCHMARK(rowBaseline)->Name("plan/million_rows_baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
