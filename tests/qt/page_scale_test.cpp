// SPDX-License-Identifier: GPL-3.0-or-later
// The pages follow the desktop's scale: at a larger scale the title box is
// larger wherever the page still fits, a page shrinks only to fit its room,
// and a large screen is used rather than left empty round a small page. The
// zoom keys change the pages' size as in a browser and come back to it, and
// the zoom chosen is there again in the next run. Run on the plain offscreen
// screen and on the screens of screens/*.json, whose pixel ratio is real.
#include "qt/app/settings.h"
#include "qt/window/page_zoom.h"
#include "session.h"

#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

namespace {

constexpr char kTitle[] = "Label3"; // the menu's "PROGRAMMI DI VELMORA"

// The program's window given the whole of a logical screen, as maximised.
void giveScreen(gui::MainWindow &top, QSize logical)
{
    top.showNormal();
    top.resize(logical);
    QApplication::processEvents();
}

double fitOf(const gui::FormWidget &form)
{
    const QSize design = form.designSize();
    const QSize room = form.size();
    return std::min(double(room.width()) / design.width(), double(room.height()) / design.height());
}

} // namespace

class PageScaleTest : public QObject {
    Q_OBJECT

    // The settings file of this run alone.
    QTemporaryDir config_;

    void sendToWindow(QWidget *top, const QKeySequence &keys)
    {
        const QKeyCombination combination = keys[0];
        QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, combination.key(),
                        combination.keyboardModifiers());
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        gui::installFontSubstitutes();
    }
    void init() { QSettings(gui::kSettingsOrganisation, gui::kSettingsApplication).clear(); }

    // Each row a screen in device pixels; the desktop's scale makes its
    // logical size (the same as the offscreen platform at that ratio).
    void titleGrowsWithTheScale_data()
    {
        QTest::addColumn<QSize>("screen");
        for (const QSize screen :
             {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080), QSize(2560, 1440), QSize(3840, 2160)})
            QTest::addRow("%dx%d", screen.width(), screen.height()) << screen;
    }

    void titleGrowsWithTheScale()
    {
        QFETCH(QSize, screen);
        Session s;
        s.app.start();
        gui::MainWindow &top = *s.port.mainWindow();
        gui::FormWidget &menu = *s.port.form("Form1");
        double before = 0;
        for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
            giveScreen(top, (QSizeF(screen) / scale).toSize());
            const QString where = QStringLiteral("%1x%2 at x%3").arg(screen.width()).arg(screen.height()).arg(scale);
            const double title = menu.control(kTitle)->width() * scale;
            const QSize page = menu.canvas()->size();
            const QSize room = menu.size();
            const double fit = fitOf(menu);
            // Within the room (where it can be made to fit: else it
            // scrolls), and never an island in a corner of it.
            if (fit >= gui::kMinimumLayoutScale)
                QVERIFY2(page.width() <= room.width() && page.height() <= room.height(), qPrintable(where));
            QVERIFY2(page.width() * 2 >= room.width() || page.height() * 2 >= room.height(), qPrintable(where));
            if (fit >= gui::kMinimumLayoutScale) {
                const QRect placed(menu.canvas()->mapTo(&menu, QPoint(0, 0)), page);
                QVERIFY2(menu.rect().contains(placed), qPrintable(where));
            }
            if (fit >= 1.0) {
                // It fits at this scale: as large as designed or larger, and
                // larger than at the smaller scale.
                QVERIFY2(menu.layoutScale() >= 1.0, qPrintable(where));
                QVERIFY2(title > before, qPrintable(QStringLiteral("%1: title %2 px, %3 px at the scale before")
                                                        .arg(where)
                                                        .arg(title)
                                                        .arg(before)));
            } else if (fit >= gui::kMinimumLayoutScale) {
                // Shrunk, but no more than the room asks.
                QVERIFY2(page.width() >= room.width() - 1 || page.height() >= room.height() - 1,
                         qPrintable(QStringLiteral("%1: page %2x%3 in %4x%5")
                                        .arg(where)
                                        .arg(page.width())
                                        .arg(page.height())
                                        .arg(room.width())
                                        .arg(room.height())));
            }
            before = title;
        }
    }

    // With the desktop's ratio in force: as large as designed times that
    // ratio, unless the available area is too small for it.
    void pageFollowsTheDesktopRatio()
    {
        Session s;
        s.app.start();
        gui::MainWindow &top = *s.port.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QApplication::processEvents();
        gui::FormWidget &menu = *s.port.form("Form1");
        const double ratio = top.devicePixelRatioF();
        const QRect available = top.screen()->availableGeometry().adjusted(0, 0, 1, 1);
        QVERIFY(available.contains(top.frameGeometry()));
        const double designed = gui::controlRect(menu.def().controls[1]).width() * ratio;
        const double title = menu.control(kTitle)->width() * ratio;
        QVERIFY2(title >= designed * std::min(1.0, fitOf(menu)) - ratio,
                 qPrintable(
                     QStringLiteral("title %1 device pixels at x%2, designed %3").arg(title).arg(ratio).arg(designed)));
        if (fitOf(menu) >= gui::kMinimumLayoutScale)
            QVERIFY(menu.canvas()->width() <= menu.width() && menu.canvas()->height() <= menu.height());
    }

    void zoomKeysChangeAndRestore_data()
    {
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<int>("percent");
        const QKeySequence in(QKeySequence::ZoomIn);
        const QKeySequence out(QKeySequence::ZoomOut);
        const QKeySequence equal(Qt::CTRL | Qt::Key_Equal);
        const QKeySequence padPlus(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Plus);
        const QKeySequence padMinus(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Minus);
        const QKeySequence reset(Qt::CTRL | Qt::Key_0);
        QTest::newRow("Ctrl++") << QList{in} << 110;
        QTest::newRow("Ctrl+= as Ctrl++") << QList{equal} << 110;
        QTest::newRow("keypad +") << QList{padPlus} << 110;
        QTest::newRow("Ctrl+-") << QList{out} << 90;
        QTest::newRow("keypad -") << QList{padMinus} << 90;
        QTest::newRow("up three") << QList{in, in, in} << 150;
        QTest::newRow("up and down") << QList{in, in, out} << 110;
        QTest::newRow("up, then Ctrl+0") << QList{in, in, reset} << 100;
        QTest::newRow("as far down as it goes") << QList<QKeySequence>(8, out) << gui::kZoomSteps.front();
        QTest::newRow("as far up as it goes") << QList<QKeySequence>(12, in) << gui::kZoomSteps.back();
    }

    void zoomKeysChangeAndRestore()
    {
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(int, percent);
        Session s;
        s.app.start();
        gui::MainWindow &top = *s.port.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        top.activateWindow();
        QApplication::processEvents();
        gui::FormWidget &menu = *s.port.form("Form1");
        const double fitted = menu.layoutScale();
        const int titleWidth = menu.control(kTitle)->width();
        for (const QKeySequence &k : keys)
            sendToWindow(&top, k);
        QCOMPARE(top.zoomPercent(), percent);
        QCOMPARE(menu.layoutScale(), fitted * percent / 100.0);
        QVERIFY(top.statusBar()->currentMessage().contains(QString::number(percent)));
        if (percent > 100)
            QVERIFY(menu.control(kTitle)->width() > titleWidth);
        // A page zoomed beyond its room can be scrolled to its far corner.
        if (percent > 150) {
            QScrollArea *scroll = menu.scrollArea();
            QWidget *far = menu.control("Command2");
            scroll->ensureWidgetVisible(far, 0, 0);
            QVERIFY(scroll->viewport()->rect().contains(QRect(far->mapTo(scroll->viewport(), QPoint()), far->size())));
        }
        // Another page shown takes the same zoom.
        QTest::mouseClick(menu.control("Option10"), Qt::LeftButton);
        QTest::mouseClick(menu.control("Command1"), Qt::LeftButton);
        gui::FormWidget *other = s.port.form("Form10");
        QVERIFY(other && other->isVisible());
        QCOMPARE(other->zoom(), percent / 100.0);
        // And Ctrl+0 brings every page back to its fitted size.
        sendToWindow(&top, QKeySequence(Qt::CTRL | Qt::Key_0));
        QCOMPARE(top.zoomPercent(), 100);
        QTest::mouseClick(other->control(commandFor(other->def(), CommandRole::Return)), Qt::LeftButton);
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(menu.layoutScale(), fitted);
        QCOMPARE(menu.control(kTitle)->width(), titleWidth);
    }

    void zoomSurvivesARestart()
    {
        {
            Session first;
            first.app.start();
            first.port.mainWindow()->setZoomPercent(125);
        }
        Session second;
        second.app.start();
        gui::MainWindow &top = *second.port.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QApplication::processEvents();
        QCOMPARE(top.zoomPercent(), 125);
        gui::FormWidget &menu = *second.port.form("Form1");
        QCOMPARE(menu.zoom(), 1.25);
        QCOMPARE(menu.layoutScale(), 1.25 * gui::fittingScale(menu.designSize(), menu.size()));
    }

    // A value from an older or hand-edited settings file becomes a step.
    void unreadableZoomFallsBackToAStep_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("percent");
        QTest::newRow("not a number") << QVariant(QStringLiteral("grande")) << 100;
        QTest::newRow("negative") << QVariant(-40) << 100;
        QTest::newRow("between steps") << QVariant(118) << 125;
        QTest::newRow("far too large") << QVariant(5000) << gui::kZoomSteps.back();
    }

    void unreadableZoomFallsBackToAStep()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, percent);
        QSettings(gui::kSettingsOrganisation, gui::kSettingsApplication).setValue("pages/zoom", stored);
        Session s;
        s.app.start();
        QCOMPARE(s.port.mainWindow()->zoomPercent(), percent);
    }
};

QTEST_MAIN(PageScaleTest)
#include "page_scale_test.moc"
