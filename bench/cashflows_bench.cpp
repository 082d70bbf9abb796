// SPDX-License-Identifier: GPL-3.0-or-later
// The cash-flow window's computations, as the window runs them on each
// change: every IRR root of 10 000 flows searched from -99,99 % to 10 000 %
// (goal: 5 ms), and every figure of 100 000 dated flows, XNPV and every XIRR
// root included (goal: 100 ms). Each benchmark also reports the slowest of
// its runs ("slowest_ms"), which is what the goals are about.
#include "cashflows/flows.h"
#include "cashflows/roots.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

using namespace velmora::cashflows;

// The shapes of series people value: one outlay then receipts; receipts with
// a large cost now and then (several sign changes); amounts of random signs
// (the hardest case for a search that must miss no root).
std::vector<Term> periodSeries(int shape)
{
    std::mt19937_64 random(7);
    std::vector<Term> t(10000);
    for (int k = 0; k < 10000; ++k) {
        double c = 0;
        if (shape == 0)
            c = k == 0 ? -5e8 : 1e5 + static_cast<double>(random() % 1000);
        else if (shape == 1)
            c = k % 1000 == 0 ? -3e6 : 1e5;
        else
            c = static_cast<double>(static_cast<long long>(random() % 2000001) - 1000000);
        t[static_cast<std::size_t>(k)] = {k, c};
    }
    return t;
}

void slowest(benchmark::State &state, double ms)
{
    state.counters["slowest_ms"] = benchmark::Counter(ms, benchmark::Counter::kAvgThreads);
}

void IrrOf10000Flows(benchmark::State &state)
{
    const std::vector<Term> terms = periodSeries(static_cast<int>(state.range(0)));
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RootSearch r = findRoots(terms, 1.0);
        benchmark::DoNotOptimize(r);
        worst = std::max(worst,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    slowest(state, worst);
}
BENCHMARK(IrrOf10000Flows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void FiguresOf100000DatedFlows(benchmark::State &state)
{
    std::mt19937_64 random(11);
    std::vector<Flow> flows(100000);
    velmora::dates::Date d{2000, 1, 1};
    std::int64_t day = velmora::dates::serial(d);
    for (std::size_t k = 0; k < flows.size(); ++k) {
        flows[k].when = When::Date;
        flows[k].date = velmora::dates::fromSerial(day);
        flows[k].cents =
            k == 0 ? -100000000000 : (k % 5000 == 0 ? -200000000 : 2000000 + std::int64_t(random() % 1000));
        day += static_cast<std::int64_t>(random() % 3);
    }
    const Rates rates{0.05, 0.04, 0.03};
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Figures f = computeFigures(flows, rates);
        benchmark::DoNotOptimize(f);
        worst = std::max(worst,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    slowest(state, worst);
}
BENCHMARK(FiguresOf100000DatedFlows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
