// SPDX-License-Identifier: GPL-3.0-or-later
// The history store on a real file: recording one result (one transaction in
// WAL mode), and opening a history of 100 000 entries and reading its newest
// page, as the history window does when it opens.
#include "history/store.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using velmora::history::Filter;
using velmora::history::Record;
using velmora::history::Store;

constexpr int kEntries = 100000;

// A temporary data folder, removed at exit.
class TempData {
public:
    TempData()
    {
        char pattern[] = "/tmp/velmora-history-bench-XXXXXX";
        if (::mkdtemp(pattern))
            path_ = pattern;
    }
    ~TempData()
    {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

Record sample(int n)
{
    Record r;
    r.time = "2026-12-22T10:" + std::to_string(10 + n / 3600 % 50) + ":" + std::to_string(10 + n % 50) + "Z";
    r.form = "Form16";
    r.caption = "RATA DI UN MUTUO";
    r.answers = {"599,55", "100000", std::to_string(n), "12", "30"};
    r.decimal = U',';
    r.grouping = U'.';
    r.captions = {{"Label10", "599,97"}, {"Label11", "215.989,20"}, {"Label12", "115.989,20"}};
    r.formula = "R = C·i / (1 − (1 + i)^−n)";
    r.result = "599,97";
    return r;
}

// The folder holding a history of kEntries records, made once.
const fs::path &bigHistory()
{
    static TempData data;
    static bool filled = [] {
        Store store = Store::open(data.path());
        for (int i = 0; i < kEntries; ++i)
            if (!store.record(sample(i)))
                return false;
        return true;
    }();
    static const fs::path none;
    return filled ? data.path() : none;
}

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
