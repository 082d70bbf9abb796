// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows of its own (schedule, history, loan plan, comparison
// of offers, cash flows, days) on the screen they open on: run on screens
// from 1024x768 to 3840x2160 and scale factors from 1 to 2, offscreen and
// under a real window manager. Frame, buttons and minimum size lie within the
// screen's available area; the schedule and the loan plan use the screen's
// height for their rows; each stays in front of the program's window (a transient child of
// it) and opens at the size it was last given, also in the next run.
#include "session.h"

#include "calculators/loan/schedule.h"
#include "history/keeper.h"
#include "qt/app/separators.h"
#include "qt/app/settings.h"

#include <QAbstractAxis>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

namespace {

// A running program with a shown page and a history of its own; its settings
// file is the test's.
struct Program {
    QTemporaryDir data;
    history::Keeper keeper{data.path().toStdString()};
    Session session;

    Program()
    {
        session.port.setHistory(&keeper);
        session.app.start();
        QVERIFY(QTest::qWaitForWindowExposed(session.port.mainWindow()));
    }

    QWidget *open(const QString &which)
    {
        QWidget *w = openToolWindow(session, which);
        if (w && QTest::qWaitForWindowExposed(w)) {
            // The window manager's frame and placement arrive after mapping.
            QTest::qWait(200);
            QApplication::processEvents();
        }
        return w;
    }
};

} // namespace

class ToolWindowsTest : public QObject {
    Q_OBJECT

    // The settings file of this run alone (several runs go at once).
    QTemporaryDir config_;

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        gui::installFontSubstitutes();
    }
    void init()
    {
        // No size kept from another test.
        QSettings(gui::kSettingsOrganisation, gui::kSettingsApplication).clear();
    }

    void theWindowFitsTheScreen_data()
    {
        QTest::addColumn<QString>("which");
        for (const QString &which : toolWindowNames())
            QTest::newRow(qPrintable(which)) << which;
    }

    void theWindowFitsTheScreen()
    {
        QFETCH(QString, which);
        Program program;
        QWidget *w = program.open(which);
        QVERIFY(w);
        const QRect available = w->screen()->availableGeometry();
        const QString where = QStringLiteral("%1 on %2x%3 at x%4")
                                  .arg(which)
                                  .arg(available.width())
                                  .arg(available.height())
                                  .arg(w->devicePixelRatioF());
        QTRY_VERIFY2(available.contains(w->frameGeometry()),
                     qPrintable(where + QStringLiteral(": frame %1,%2 %3x%4 around %5x%6")
                                            .arg(w->frameGeometry().x())
                                            .arg(w->frameGeometry().y())
                                            .arg(w->frameGeometry().width())
                                            .arg(w->frameGeometry().height())
                                            .arg(w->width())
                                            .arg(w->height())));
        const QSize frame = w->frameGeometry().size() - w->size();
        QVERIFY2(
            w->minimumSize().width() + frame.width() <= available.width() &&
                w->minimumSize().height() + frame.height() <= available.height(),
            qPrintable(where +
                       QStringLiteral(": minimum %1x%2").arg(w->minimumSize().width()).arg(w->minimumSize().height())));
        // Every button on the screen, or scrolled to within its pane (which
        // is itself within the window).
        const auto scrolled = [w](const QWidget *button) {
            for (const QWidget *p = button->parentWidget(); p && p != w; p = p->parentWidget())
                if (qobject_cast<const QAbstractScrollArea *>(p))
                    return true;
            return false;
        };
        for (QAbstractButton *button : w->findChildren<QAbstractButton *>()) {
            if (!button->isVisibleTo(w) || scrolled(button))
                continue;
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(available.contains(onScreen), qPrintable(where + QStringLiteral(": ") + button->text()));
            // Its whole caption on it.
            QVERIFY2(button->width() >= button->minimumSizeHint().width(),
                     qPrintable(where + QStringLiteral(": %1 %2 wide of %3")
                                            .arg(button->text())
                                            .arg(button->width())
                                            .arg(button->minimumSizeHint().width())));
        }
        // Every caption and value whole where it is shown: none cut, none
        // drawn over another (a pane squeezed below what its content needs).
        QStringList cut;
        for (QLabel *label : w->findChildren<QLabel *>()) {
            if (!label->isVisibleTo(w) || label->text().isEmpty() || label->wordWrap() ||
                !label->visibleRegion().boundingRect().isValid())
                continue;
            const QSize needed = label->minimumSizeHint();
            if (label->width() < needed.width() || label->height() < needed.height())
                cut << QStringLiteral("\"%1\" %2x%3 of %4x%5")
                           .arg(label->text().left(30))
                           .arg(label->width())
                           .arg(label->height())
                           .arg(needed.width())
                           .arg(needed.height());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(where + QStringLiteral(": ") + cut.join(QStringLiteral(", "))));
        // The charts' tick labels whole: Qt Charts draws "…" for a label
        // that has no room (the values of a profile 60 pixels high, "100.000"
        // on the side axes of a chart beside a table, which Qt Charts gives
        // two fifths of its width together).
        for (QChartView *view : w->findChildren<QChartView *>()) {
            if (!view->isVisibleTo(w) || !view->chart() || view->viewport()->visibleRegion().isEmpty())
                continue;
            QApplication::processEvents();
            for (QAbstractAxis *axis : view->chart()->axes())
                QVERIFY2(!axis->labelsTruncated(),
                         qPrintable(where + QStringLiteral(": the ticks of the axis \"%1\" in a chart %2 wide")
                                                .arg(axis->titleText())
                                                .arg(view->width())));
        }
        // In front of the program's window, whatever gets clicked.
        QVERIFY(w->windowHandle());
        QCOMPARE(w->windowHandle()->transientParent(), program.session.port.mainWindow()->windowHandle());

        if (which == QLatin1String("schedule") || which == QLatin1String("plan")) {
            // Most of the screen's height goes to the rows (900x720 showed
            // nine on a 1080-pixel screen).
            QVERIFY2(w->frameGeometry().height() >= 0.8 * available.height(),
                     qPrintable(where + QStringLiteral(": %1 high").arg(w->frameGeometry().height())));
            // And the width of a small screen, so that the chart beside the
            // table has room for its ticks ("100.000", not "100…"), its frame
            // aside.
            QVERIFY2(w->frameGeometry().width() >= std::min(1200, available.width()) - 16,
                     qPrintable(where + QStringLiteral(": %1 wide").arg(w->frameGeometry().width())));
            auto *table = w->findChild<QTableView *>();
            QVERIFY(table);
            const int rows = table->viewport()->height() / std::max(1, table->verticalHeader()->defaultSectionSize());
            qInfo("%s: %d rows in view", qPrintable(where), rows);
            // The summary and the chart leave the table most of the height:
            // a dozen rows on a 768-pixel screen, eight on a 540-pixel one.
            const int wanted = available.height() >= 700 ? 12 : 8;
            QVERIFY2(rows >= wanted, qPrintable(where + QStringLiteral(": %1 rows in view").arg(rows)));
        }
    }

    void theSizeGivenIsKeptForTheNextRun_data() { theWindowFitsTheScreen_data(); }

    void theSizeGivenIsKeptForTheNextRun()
    {
        QFETCH(QString, which);
        QSize given;
        // Where the screen has no room beyond what the window's content needs,
        // there is no other size to give it.
        bool widthFree = true;
        bool heightFree = true;
        const auto sameSize = [&](const QWidget *w) {
            // A pixel either way: sizes go through device pixels at fractional scales.
            return (!widthFree || std::abs(w->width() - given.width()) <= 1) &&
                   (!heightFree || std::abs(w->height() - given.height()) <= 1);
        };
        {
            Program program;
            QWidget *w = program.open(which);
            QVERIFY(w);
            // Halfway between what its content needs and the room a new run
            // surely gives it (the frame not known yet: a title bar and
            // borders assumed).
            const QSize frame = (w->frameGeometry().size() - w->size()).expandedTo(QSize(8, 34));
            const QSize room = w->screen()->availableGeometry().size() - frame;
            const QSize needed = w->minimumSizeHint().expandedTo(w->minimumSize());
            widthFree = needed.width() < room.width();
            heightFree = needed.height() < room.height();
            given = (needed.boundedTo(room) + room) / 2;
            w->resize(given);
            QTRY_VERIFY(sameSize(w));
            w->close();
            QVERIFY(!w->isVisible());
            // Shown again in the same run: the same size.
            program.open(which);
            QVERIFY2(sameSize(w), qPrintable(QStringLiteral("%1x%2, given %3x%4, frame %5x%6, minimum %7x%8")
                                                 .arg(w->width())
                                                 .arg(w->height())
                                                 .arg(given.width())
                                                 .arg(given.height())
                                                 .arg(w->frameGeometry().width())
                                                 .arg(w->frameGeometry().height())
                                                 .arg(w->minimumWidth())
                                                 .arg(w->minimumHeight())));
        }
        Program next;
        QWidget *w = next.open(which);
        QVERIFY(w);
        QVERIFY2(sameSize(w), qPrintable(QStringLiteral("%1x%2, given %3x%4, frame %5x%6, minimum %7x%8")
                                             .arg(w->width())
                                             .arg(w->height())
                                             .arg(given.width())
                                             .arg(given.height())
                                             .arg(w->frameGeometry().width())
                                             .arg(w->frameGeometry().height())
                                             .arg(w->minimumWidth())
                                             .arg(w->minimumHeight())));
    }
};

QTEST_MAIN(ToolWindowsTest)
#include "tool_windows_test.moc"
