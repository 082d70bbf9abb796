// SPDX-License-Identifier: GPL-3.0-or-later
// The history store on a real file: recording one result (one transaction in
// WAL mode), and opening a history of 100 000 entries and reading its newest
// page, as the history window does when it opens.
#include "bench/history_fixture.h"
#include "history/store.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

using namespace velmora::bench;
namespace fs = std::filesystem;
using velmora::history::Filter;
using velmora::history::Record;
using velmora::history::Store;

void BM_HistoryRecord(benchmark::State &state)
{
    TempData data;
    Store store = Store::open(data.path());
    if (!store.available()) {
        state.SkipWithError("no history");
        return;
    }
    int n = 0;
    for (auto _ : state)
        if (!store.record(sample(n++)))
            state.SkipWithError("record failed");
}
BENCHMARK(BM_HistoryRecord)->Unit(benchmark::kMicrosecond);

void BM_HistoryOpenFirstPage100k(benchmark::State &state)
{
    const fs::path &dir = bigHistory();
    for (auto _ : state) {
        Store store = Store::open(dir);
        std::int64_t total = store.count({});
        auto rows = store.page({}, 0, 50);
        if (total != kEntries || rows.size() != 50)
            state.SkipWithError("the history is not what was recorded");
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_HistoryOpenFirstPage100k)->Unit(benchmark::kMillisecond);

void BM_HistoryFirstPage100k(benchmark::State &state)
{
    Store store = Store::open(bigHistory());
    for (auto _ : state) {
        auto rows = store.page({}, 0, 50);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_HistoryFirstPage100k)->Unit(benchmark::kMicrosecond);

// A search: the count scans every row, the page stops at 50 matches.
void BM_HistorySearch100k(benchmark::State &state)
{
    Store store = Store::open(bigHistory());
    const Filter filter{"rata di un mutuo"};
    for (auto _ : state) {
        std::int64_t total = store.count(filter);
        auto rows = store.page(filter, 0, 50);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_HistorySearch100k)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
