// SPDX-License-Identifier: GPL-3.0-or-later
// A window given less room than its design is scaled down to fit it, fonts
// included, down to the smallest readable scale; below that every control can
// still be scrolled into view. Given more room, it grows, never beyond it.
// Printing paints the whole window as designed and as it now looks, whatever
// the scale and whatever part is in view.
#include "program/windows.h"
#include "qt/printing/printing.h"
#include "session.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

Q_DECLARE_METATYPE(const velmora::WindowDef *)

namespace {

// As printing does it: laid out as designed while it paints.
QImage paintWhole(gui::FormWidget &form)
{
    const gui::DesignScale designed(form);
    QImage image(form.designSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    gui::paintForm(painter, form, QRectF(QPointF(0, 0), QSizeF(form.designSize())));
    painter.end();
    return image;
}

// Gives the program's window (and so the form) a room of that size.
void giveRoom(gui::FormWidget &form, QSize room)
{
    // The room is the page's: the window's menu bar comes on top of it.
    QWidget *top = form.window();
    top->showNormal();
    top->resize(room);
    QApplication::processEvents();
    top->resize(room + (top->size() - form.size()));
    QApplication::processEvents();
}

} // namespace

class ScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BuiltWindows> built_;

    gui::FormWidget *build(const WindowDef &def) { return built_->build(def); }

private slots:
    void initTestCase() { gui::installFontSubstitutes(); }
    void init() { built_ = std::make_unique<BuiltWindows>(); }
    void cleanup() { built_.reset(); }

    void everyControlIsInViewOrCanBeScrolledThere_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        QTest::addColumn<QSize>("room");
        for (const WindowDef *def : allWindows())
            for (const QSize room : {QSize(1920, 1080), QSize(1280, 720), QSize(800, 480), QSize(640, 360)})
                QTest::addRow("%s, %dx%d", def->name.data(), room.width(), room.height()) << def << room;
    }

    void everyControlIsInViewOrCanBeScrolledThere()
    {
        QFETCH(const WindowDef *, def);
        QFETCH(QSize, room);
        gui::FormWidget *form = build(*def);
        giveRoom(*form, room);
        QCOMPARE(form->size(), room);
        const QSize design = form->designSize();
        const double fit = std::min(double(room.width()) / design.width(), double(room.height()) / design.height());
        const double scale = form->layoutScale();
        if (fit < 1.0)
            QCOMPARE(scale, std::max(fit, gui::kMinimumLayoutScale));
        else
            QVERIFY2(scale >= 1.0 && scale <= fit && (fit < 1.2 || scale > 1.05),
                     qPrintable(QStringLiteral("scale %1 for a room %2 times the design").arg(scale).arg(fit)));
        const ControlSpec &first = def->controls.front();
        QCOMPARE(form->control(first.name)->geometry(), gui::controlRect(first, scale));

        // Scroll bars only where even the smallest scale does not fit.
        QScrollArea *scroll = form->scrollArea();
        const bool scrolls = fit < gui::kMinimumLayoutScale;
        QCOMPARE(scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible(), scrolls);
        for (const ControlSpec &row : def->controls) {
            QWidget *control = form->control(row.name);
            scroll->ensureWidgetVisible(control, 0, 0);
            const QRect inView(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
            QVERIFY2(scroll->viewport()->rect().contains(inView),
                     qPrintable(qstr(row.name) + QStringLiteral(" stays out of view")));
        }
    }

    void printingPaintsTheWholeWindowWhateverIsInView_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        for (const WindowDef *def : allWindows())
            QTest::newRow(def->name.data()) << def;
    }

    void printingPaintsTheWholeWindowWhateverIsInView()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = build(*def);
        giveRoom(*form, QSize(1700, 1100));
        QVERIFY(form->layoutScale() > 1.0);
        const QImage large = paintWhole(*form);

        // Small, at the smallest scale, and scrolled to its far corner.
        giveRoom(*form, QSize(640, 360));
        QCOMPARE(form->layoutScale(), gui::kMinimumLayoutScale);
        form->scrollArea()->horizontalScrollBar()->setValue(form->scrollArea()->horizontalScrollBar()->maximum());
        form->scrollArea()->verticalScrollBar()->setValue(form->scrollArea()->verticalScrollBar()->maximum());
        QApplication::processEvents();
        const QImage small = paintWhole(*form);
        QCOMPARE(small, large);
        // And back at the scale the screen needs.
        QCOMPARE(form->layoutScale(), gui::kMinimumLayoutScale);

        // Every filled control is painted where the table puts it, the ones out
        // of view included.
        for (const ControlSpec &row : def->controls) {
            if (row.kind != ControlKind::Label || !row.background || !row.caption.empty())
                continue;
            const QRect r = gui::controlRect(row);
            QCOMPARE(small.pixelColor(r.center()), QColor::fromRgb(static_cast<QRgb>(*row.background)));
        }
    }

    void printingShowsTheCurrentCaptions()
    {
        gui::FormWidget *form = build(*findWindowDef("Form10"));
        const QImage before = paintWhole(*form);
        Window &window = *built_->windows.back();
        ControlState &result = window.at("Label10");
        result.caption = "88888,88";
        built_->session.port.captionChanged(window, result);
        const QImage after = paintWhole(*form);
        const QRect r = gui::controlRect(*window.at("Label10").row);
        QVERIFY(before.copy(r) != after.copy(r));
        // Nothing else changes.
        QImage masked = after;
        QPainter(&masked).drawImage(r.topLeft(), before.copy(r));
        QCOMPARE(masked, before);
    }
};

QTEST_MAIN(ScreenTest)
#include "screen_test.moc"
