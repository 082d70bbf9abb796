// SPDX-License-Identifier: GPL-3.0-or-later
// The loan plan: a row of a plan of a million periods in exact cents against a
// row of the loan windows' French schedule of as many periods (the goal is at
// most 1,5 times as much); a 30-year mortgage with costs and three rate
// changes (the goal, with its paint, is one frame: 16 ms); the plan of a
// million periods (100 ms, off the GUI thread); and how many discounted sums
// the TAEG takes (at most 40). Pairs share their name up to the last part
// (_velmora, _baseline); per-period figures divide by the periods counter.
#include "bench/plan_fixture.h"
#include "calculators/loan/plan.h"
#include "calculators/loan/plan_fields.h"
#include "calculators/loan/schedule.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

using bench::kItalian;
using bench::million;
using bench::mortgage;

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
