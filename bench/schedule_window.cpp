// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule window of a loan of ROWS periods, from the request (the
// schedule built from the loan's numbers) to the first paint of its table,
// and the resident memory then and once the chart is drawn. The program first
// opens and closes a window of 12 periods, so that what Qt sets up once per
// process (fonts, style, the chart's classes) is not counted.
//
//   velmora-bench-schedule-window ROWS          one line:
//     window ROWS <first_paint_us> <rss_kb_at_first_paint> <chart_us> <rss_kb_with_chart>
//   velmora-bench-schedule-window ROWS --pdf PATH
//     pdf ROWS <us> <bytes>                      the schedule's PDF written to PATH
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "qt/tools/schedule_window.h"
#include "qt/app/separators.h"
#include "qt/printing/schedule_report.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

using namespace velmora;

namespace {

const QLocale kItalian("it_IT");

// Form17's first ROWS periods of a loan whose balance changes every period
// (the one of the schedule benchmarks), one payment a year: the case with the
// most years for the chart.
Schedule build(std::int64_t rows)
{
    const std::string periods = std::to_string(rows);
    return Schedule::build(LoanTerms{ScheduleKind::FirstPeriods, CalcValue("1,5"), CalcValue("1000000"),
                                     CalcValue("0,0001"), CalcValue("1"), CalcValue(periods), "Form17"},
                           Numbers(gui::separatorsOf(kItalian)));
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Notes the end of the first paint of a widget: a queued call made from its
// first paint event runs once that paint is done.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *target) { target->installEventFilter(this); }
    std::optional<qint64> atNs;
    QElapsedTimer *clock = nullptr;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            QMetaObject::invokeMethod(
                this, [this] { atNs = clock->nsecsElapsed(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool queued_ = false;
};

bool chartDrawn(const gui::ScheduleWindow &w)
{
    const auto *view = w.findChild<QChartView *>("chart");
    return view && view->chart() && !view->chart()->series().isEmpty();
}

template <typename Done> bool waitFor(Done done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Opens a window, waits for its first paint and its chart; the times in ns
// from clock's start and the memory at each.
struct Opened {
    qint64 paintNs = 0, chartNs = 0;
    long paintKb = 0, chartKb = 0;
};

std::optional<Opened> open(std::int64_t rows)
{
    QElapsedTimer clock;
    clock.start();
    gui::ScheduleWindow w(build(rows), kItalian);
    FirstPaint paint(w.table()->viewport());
    paint.clock = &clock;
    w.show();
    Opened o;
    if (!waitFor([&] { return paint.atNs.has_value(); }))
        return std::nullopt;
    o.paintNs = *paint.atNs;
    o.paintKb = residentKb();
    if (!waitFor([&] { return chartDrawn(w); }))
        return std::nullopt;
    o.chartNs = clock.nsecsElapsed();
    o.chartKb = residentKb();
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const std::int64_t rows = args.size() > 1 ? args[1].toLongLong() : 0;
    if (rows < 1 || (args.size() != 2 && !(args.size() == 4 && args[2] == "--pdf"))) {
        std::fprintf(stderr, "usage: velmora-bench-schedule-window ROWS [--pdf PATH]\n");
        return 2;
    }
    QApplication::setFont(QFont("DejaVu Sans", 9));

    if (args.size() == 4) {
        const Schedule s = build(rows);
        QElapsedTimer t;
        t.start();
        const QString failure = gui::exportSchedulePdf(s, args[3], kItalian);
        const qint64 us = t.nsecsElapsed() / 1000;
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return 1;
        }
        std::printf("pdf %lld %lld %lld\n", static_cast<long long>(rows), static_cast<long long>(us),
                    static_cast<long long>(QFileInfo(args[3]).size()));
        return 0;
    }

    if (!open(12)) {
        std::fprintf(stderr, "velmora-bench-schedule-window: the first window did not paint\n");
        return 1;
    }
    QCoreApplication::processEvents();
    const std::optional<Opened> o = open(rows);
    if (!o) {
        std::fprintf(stderr, "velmora-bench-schedule-window: the window did not paint\n");
        return 1;
    }
    std::printf("window %lld %lld %ld %lld %ld\n", static_cast<long long>(rows),
                static_cast<long long>(o->paintNs / 1000), o->paintKb, static_cast<long long>(o->chartNs / 1000),
                o->chartKb);
    return 0;
}
