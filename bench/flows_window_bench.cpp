// SPDX-License-Identifier: GPL-3.0-or-later
// The cash-flow window given 100 000 dated flows: from the change of the
// series to its figures shown, and how long the GUI thread is kept from its
// event loop meanwhile. Each run changes the discount rate of the series
// (every figure is computed again) and, while the figures are being
// computed, edits a note and then an amount in the table, as a user would go
// on typing: the figures waited for are those of the amount typed.
//
//   velmora-bench-flows-window [RUNS]    one line per run:
//     run <start ns> <end ns> <figures_us>
//   and at the end:  slowest_figures_us <us>
//
// The times are CLOCK_MONOTONIC, as in frame_shim.so's block log: run it with
// LD_PRELOAD=frame_shim.so VELMORA_BLOCK_LOG=FILE, and the blocks of FILE
// that end between a run's start and end are the GUI thread's while it
// computes (bench/run.sh prints the longest). Offscreen unless
// QT_QPA_PLATFORM says otherwise.
#include "cashflows/amounts.h"
#include "qt/app/separators.h"
#include "qt/tools/flows_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

using namespace velmora;

namespace {

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The series of the figures benchmark: one outlay, small receipts every day
// or two, a larger outlay every 5 000 flows.
cashflows::FlowSheet series(Separators sep)
{
    std::mt19937_64 random(11);
    std::vector<cashflows::Flow> flows(cashflows::kMostFlows);
    std::int64_t day = dates::serial(dates::Date{2000, 1, 1});
    for (std::size_t k = 0; k < flows.size(); ++k) {
        flows[k].when = cashflows::When::Date;
        flows[k].date = dates::fromSerial(day);
        flows[k].cents =
            k == 0 ? -100000000000 : (k % 5000 == 0 ? -200000000 : 2000000 + std::int64_t(random() % 1000));
        day += static_cast<std::int64_t>(random() % 3);
    }
    cashflows::FlowSheet sheet;
    sheet.replaceAll(std::move(flows));
    sheet.setFinance("4", sep);
    sheet.setReinvest("3", sep);
    return sheet;
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const Separators sep = gui::separatorsOf(QLocale("it_IT"));
    cashflows::FlowSheet sheet = series(sep);
    gui::FlowsWindow window(sep);
    window.show();
    // The window's first series, and Qt's own start, are not counted.
    window.setSheet(sheet);
    while (window.computing())
        app.processEvents(QEventLoop::WaitForMoreEvents);
    auto *table = window.findChild<QTableView *>(QStringLiteral("flowsTable"));
    long long slowest = 0;
    for (int run = 0; run < runs; ++run) {
        sheet.setRate(run % 2 ? "5" : "6", sep);
        const long long start = nowNs();
        window.setSheet(sheet);
        // A note, then an amount typed while the figures are computed.
        QTimer::singleShot(1, &window, [&] {
            QAbstractItemModel *model = table->model();
            model->setData(model->index(run + 1, 2), QStringLiteral("nota %1").arg(run), Qt::EditRole);
        });
        QTimer::singleShot(5, &window, [&] {
            QAbstractItemModel *model = table->model();
            const std::int64_t cents = window.sheet().flows()[static_cast<std::size_t>(run + 1)].cents + 1;
            model->setData(model->index(run + 1, 1), QString::fromStdString(cashflows::plainCentsText(cents, sep)),
                           Qt::EditRole);
        });
        while (window.computing())
            app.processEvents(QEventLoop::WaitForMoreEvents);
        const long long end = nowNs();
        slowest = std::max(slowest, (end - start) / 1000);
        std::printf("run %lld %lld %lld\n", start, end, (end - start) / 1000);
    }
    std::printf("slowest_figures_us %lld\n", slowest);
    return 0;
}
