// SPDX-License-Identifier: GPL-3.0-or-later
// The loan plan window after a change of a condition: from the change (a key
// typed into the TAN, or another rounding picked, which the history records;
// only the former for the plan of a million periods)
// to the moment the new plan is computed and both its table and its chart
// are painted; and the longest stretch the GUI thread spent away from its
// event loop meanwhile, which is how long input typed then would wait.
//
//   velmora-bench-plan-window mortgage|million [DATA_FOLDER]
//
// "mortgage": 360 monthly instalments with every kind of cost and three rate
// changes; "million": 1 000 000 yearly instalments. With DATA_FOLDER the
// plans are recorded in the history kept there (100 000 entries made by
// velmora-bench-make-history), as the program records them. One line a change:
//   change KIND none|100k <us to painted> <us to the chart painted> <longest block us>
// after a first change that is not counted. Runs on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise.
#include "qt/tools/plan_window.h"
#include "bench/plan_fixture.h"
#include "calculators/loan/plan_fields.h"
#include "history/keeper.h"
#include "history/plan_record.h"
#include "messages/messages.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using namespace velmora;

namespace {

using bench::kItalian;
using bench::million;
using bench::mortgage;

// Notes a paint of a widget that shows what `shows` says it should.
class PaintSeen : public QObject {
public:
    bool seen = false;
    std::function<bool()> shows;
    void watch(QWidget *w)
    {
        if (w && w != watched_) {
            w->installEventFilter(this);
            watched_ = w;
        }
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && shows && shows())
            seen = true;
        return false;
    }

private:
    QWidget *watched_ = nullptr;
};

struct Change {
    qint64 paintedUs = -1;      // the new plan's table and summary painted
    qint64 chartPaintedUs = -1; // its chart painted too
    qint64 longestBlockUs = 0;
};

class Bench {
public:
    Bench(gui::PlanWindow &w) : w_(w)
    {
        for (QLineEdit *e : w.findChildren<QLineEdit *>())
            if (e->accessibleName() == QString::fromUtf8(messages::kPlanFieldRate.data(),
                                                         static_cast<qsizetype>(messages::kPlanFieldRate.size())))
                rate_ = e;
        for (QComboBox *b : w.findChildren<QComboBox *>())
            if (b->findData(QStringLiteral("cents")) >= 0)
                rounding_ = b;
        table_.watch(w.table()->viewport());
    }
    bool ready() const { return rate_ && rounding_; }

    // Change k: a key typed into the TAN (odd, or every one when typedOnly)
    // or the other rounding (even).
    Change run(int k, bool typedOnly, int timeoutMs = 60000)
    {
        Change out;
        const Plan *before = w_.plan().get();
        // A paint counts once it shows the new plan: the table's after the
        // plan came, the chart's once the chart was drawn from it.
        table_.seen = chart_.seen = false;
        table_.shows = [this, before] { return w_.plan().get() != before; };
        chart_.shows = [this, before] { return w_.plan().get() != before && w_.chartShows() == w_.plan().get(); };
        chart_.watch(chartViewport());
        QElapsedTimer clock;
        clock.start();
        if (typedOnly || k % 2) {
            const bool grow = typedOnly ? k % 2 == 0 : (k / 2) % 2 == 0;
            QKeyEvent press(QEvent::KeyPress, grow ? Qt::Key_5 : Qt::Key_Backspace, Qt::NoModifier,
                            grow ? QStringLiteral("5") : QString());
            QKeyEvent release(QEvent::KeyRelease, grow ? Qt::Key_5 : Qt::Key_Backspace, Qt::NoModifier,
                              grow ? QStringLiteral("5") : QString());
            rate_->end(false);
            QApplication::sendEvent(rate_, &press);
            QApplication::sendEvent(rate_, &release);
        } else {
            rounding_->setCurrentIndex(1 - rounding_->currentIndex());
        }
        out.longestBlockUs = clock.nsecsElapsed() / 1000;
        while (clock.elapsed() < timeoutMs) {
            const qint64 start = clock.nsecsElapsed();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const qint64 end = clock.nsecsElapsed();
            out.longestBlockUs = std::max(out.longestBlockUs, (end - start) / 1000);
            chart_.watch(chartViewport());
            if (table_.seen && out.paintedUs < 0)
                out.paintedUs = end / 1000;
            if (table_.seen && (chart_.seen || !chartViewport())) {
                out.chartPaintedUs = end / 1000;
                break;
            }
        }
        return out;
    }

private:
    QWidget *chartViewport() const
    {
        auto *area = qobject_cast<QAbstractScrollArea *>(w_.chart());
        return area ? area->viewport() : w_.chart();
    }

    gui::PlanWindow &w_;
    QLineEdit *rate_ = nullptr;
    QComboBox *rounding_ = nullptr;
    PaintSeen table_, chart_;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3 || (args[1] != "mortgage" && args[1] != "million")) {
        std::fprintf(stderr, "usage: velmora-bench-plan-window mortgage|million [DATA_FOLDER]\n");
        return 2;
    }
    QApplication::setFont(QFont("DejaVu Sans", 9));
    const bool large = args[1] == "million";
    std::unique_ptr<history::Keeper> keeper;
    if (args.size() == 3)
        keeper = std::make_unique<history::Keeper>(QFile::encodeName(args[2]).toStdString());
    gui::PlanWindow w(kItalian,
                      [&](const Plan &p) {
                          if (keeper)
                              keeper->record(history::planRecord(p, kItalian));
                      },
                      {});
    w.setConditions(large ? million() : mortgage());
    w.show();
    w.waitForPlan();
    // The chart, drawn once the first plan has been shown for a moment.
    for (QElapsedTimer t; !t.isValid() || (!w.chart() && t.elapsed() < 5000);) {
        if (!t.isValid())
            t.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    Bench bench(w);
    if (!bench.ready()) {
        std::fprintf(stderr, "velmora-bench-plan-window: the TAN or the rounding was not found\n");
        return 1;
    }
    // The first change loads the chart module and sets up what Qt makes once.
    // The million-period plan exists only in exact cents: the window's
    // arithmetic refuses it (too large), so only the TAN is typed into.
    if (bench.run(0, large).chartPaintedUs < 0) {
        std::fprintf(stderr, "velmora-bench-plan-window: the first change was not painted\n");
        return 1;
    }
    const int changes = large ? 12 : 40;
    const char *history = keeper ? "100k" : "none";
    for (int k = 1; k <= changes; ++k) {
        const Change c = bench.run(k, large);
        if (c.chartPaintedUs < 0) {
            std::printf("fail %s %s %d\n", qPrintable(args[1]), history, k);
            continue;
        }
        std::printf("change %s %s %lld %lld %lld\n", qPrintable(args[1]), history, static_cast<long long>(c.paintedUs),
                    static_cast<long long>(c.chartPaintedUs), static_cast<long long>(c.longestBlockUs));
    }
    return 0;
}
