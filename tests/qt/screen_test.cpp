// SPDX-License-Identifier: GPL-3.0-or-later
// On a screen smaller than a window's design every control can still be
// scrolled into view, and printing paints the whole window as it now looks,
// whatever part of it is in view.
#include "qt/printing.h"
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

QImage paintWhole(const gui::FormWidget &form)
{
    QImage image(form.designSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    gui::paintForm(painter, form, QRectF(QPointF(0, 0), QSizeF(form.designSize())));
    painter.end();
    return image;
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

    void everyControlCanBeScrolledIntoView_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        QTest::addColumn<QSize>("screen");
        for (const WindowDef *def : allWindows()) {
            QTest::addRow("%s, 1280x720", def->name.data()) << def << QSize(1280, 720);
            QTest::addRow("%s, 800x480", def->name.data()) << def << QSize(800, 480);
        }
    }

    void everyControlCanBeScrolledIntoView()
    {
        QFETCH(const WindowDef *, def);
        QFETCH(QSize, screen);
        gui::FormWidget *form = build(*def);
        form->showNormal();
        form->resize(screen);
        QApplication::processEvents();
        QScrollArea *scroll = form->scrollArea();
        const QSize design = form->designSize();
        QCOMPARE(scroll->horizontalScrollBar()->isVisible(), design.width() > scroll->viewport()->width());
        if (design.height() > screen.height())
            QVERIFY(scroll->verticalScrollBar()->isVisible());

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
        form->showNormal();
        form->resize(1700, 1100);
        QApplication::processEvents();
        const QImage large = paintWhole(*form);

        // Small, and scrolled to its far corner.
        form->resize(640, 360);
        QApplication::processEvents();
        form->scrollArea()->horizontalScrollBar()->setValue(form->scrollArea()->horizontalScrollBar()->maximum());
        form->scrollArea()->verticalScrollBar()->setValue(form->scrollArea()->verticalScrollBar()->maximum());
        QApplication::processEvents();
        const QImage small = paintWhole(*form);
        QCOMPARE(small, large);

        // Every filled control is painted where the table puts it, the ones out
        // of view included.
        for (const ControlSpec &row : def->controls) {
            if (row.kind != ControlKind::Label || !row.background || !row.caption.empty())
                continue;
            const QRect r = form->control(row.name)->geometry();
            QCOMPARE(small.pixelColor(r.center()), QColor::fromRgb(static_cast<QRgb>(*row.background)));
        }
    }

    void printingShowsTheCurrentCaptions()
    {
        gui::FormWidget *form = build(form10());
        const QImage before = paintWhole(*form);
        Window &window = *built_->windows.back();
        ControlState &result = window.at("Label10");
        result.caption = "88888,88";
        built_->session.port.captionChanged(window, result);
        const QImage after = paintWhole(*form);
        const QRect r = form->control("Label10")->geometry();
        QVERIFY(before.copy(r) != after.copy(r));
        // Nothing else changes.
        QImage masked = after;
        QPainter(&masked).drawImage(r.topLeft(), before.copy(r));
        QCOMPARE(masked, before);
    }
};

QTEST_MAIN(ScreenTest)
#include "screen_test.moc"
