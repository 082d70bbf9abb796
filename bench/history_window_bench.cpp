// SPDX-License-Identifier: GPL-3.0-or-later
// The "Cronologia" window over a history of 100 000 entries: from nothing to
// the first frame painted, with the store still closed (the first use in a
// run) and already open (after a result was recorded), and a jump to the
// oldest entry. Run on the offscreen platform.
#include "bench/history_fixture.h"
#include "history/keeper.h"
#include "history/store.h"
#include "qt/tools/history_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

using namespace velmora::bench;
namespace fs = std::filesystem;
using velmora::gui::HistoryWindow;
using velmora::history::Keeper;
using velmora::history::Record;
using velmora::history::Store;

const QLocale kItalian("it_IT");

// Shown and painted once: what the user waits for.
void showAndPaint(HistoryWindow &w)
{
    w.show();
    QApplication::processEvents();
    w.repaint();
}

void BM_HistoryWindowFirstOpen100k(benchmark::State &state)
{
    const fs::path &dir = bigHistory();
    for (auto _ : state) {
        Keeper keeper(dir);
        HistoryWindow w(keeper, {}, kItalian);
        showAndPaint(w);
        if (w.rowCount() != kEntries)
            state.SkipWithError("the window does not show the history");
    }
}
BENCHMARK(BM_HistoryWindowFirstOpen100k)->Unit(benchmark::kMillisecond);

void BM_HistoryWindowOpen100k(benchmark::State &state)
{
    Keeper keeper(bigHistory());
    keeper.store();
    for (auto _ : state) {
        HistoryWindow w(keeper, {}, kItalian);
        showAndPaint(w);
        if (w.rowCount() != kEntries)
            state.SkipWithError("the window does not show the history");
    }
}
BENCHMARK(BM_HistoryWindowOpen100k)->Unit(benchmark::kMillisecond);

void BM_HistoryWindowScrollToOldest100k(benchmark::State &state)
{
    Keeper keeper(bigHistory());
    HistoryWindow w(keeper, {}, kItalian);
    showAndPaint(w);
    for (auto _ : state) {
        // Each jump reads the far block afresh: the reload forgets the rows.
        w.reload();
        w.table()->scrollToBottom();
        w.repaint();
    }
}
BENCHMARK(BM_HistoryWindowScrollToOldest100k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The window reads its setting: never the user's own.
    static TempData config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
