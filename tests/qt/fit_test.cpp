// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption of every window fits its control in the font really used:
// buttons, check boxes and options on one line within their width, labels
// wrapped within their width and height; and on screens of every size the
// window, scaled to fit, shows every control whole without scrolling. Run at
// device pixel ratios 1 and 1.5 and on the screens of screens/*.json
// (1024x768, 1280x720, 1366x768 at 1.25, 1920x1080 at 2).
#include "program/windows.h"
#include "session.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

Q_DECLARE_METATYPE(const velmora::WindowDef *)

namespace {

// The room the style gives a button's text.
QRect textRoom(QAbstractButton &button, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(element, &option, &button);
}

// The part of a widget that no control drawn after it covers: a label's text
// must stay out of the neighbour laid over its right end.
QRect uncovered(QWidget &widget)
{
    QRect room = widget.rect();
    const QList<QWidget *> siblings = widget.parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = siblings.indexOf(&widget) + 1; i < siblings.size(); ++i) {
        const QRect over = siblings[i]->geometry().translated(-widget.pos());
        if (over.intersects(room) && over.left() > room.left() && over.top() <= room.top() &&
            over.bottom() >= room.bottom())
            room.setRight(over.left() - 1);
    }
    return room;
}

// Why the caption does not fit, or an empty text.
QString misfit(QWidget &widget, const QString &caption)
{
    const QFontMetrics metrics = widget.fontMetrics();
    if (auto *label = qobject_cast<QLabel *>(&widget)) {
        // Wrapped within the whole label, the text stays in the part in view.
        const QRect whole = label->contentsRect();
        const QRect room = whole & uncovered(widget);
        const QRect needed = metrics.boundingRect(QRect(whole.topLeft(), QSize(whole.width(), 100000)),
                                                  int(label->alignment()) | Qt::TextWordWrap, caption);
        if (!room.contains(needed))
            return QStringLiteral("needs %1 x %2, has %3 x %4")
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height());
        return {};
    }
    QRect room;
    if (auto *button = qobject_cast<QPushButton *>(&widget))
        room = textRoom(*button, QStyle::SE_PushButtonContents);
    else if (auto *check = qobject_cast<QCheckBox *>(&widget))
        room = textRoom(*check, QStyle::SE_CheckBoxContents);
    else if (auto *option = qobject_cast<QRadioButton *>(&widget))
        room = textRoom(*option, QStyle::SE_RadioButtonContents);
    const int width = metrics.horizontalAdvance(caption);
    if (width > room.width() || metrics.height() > room.height())
        return QStringLiteral("needs %1 x %2, has %3 x %4")
            .arg(width)
            .arg(metrics.height())
            .arg(room.width())
            .arg(room.height());
    return {};
}

} // namespace

class FitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BuiltWindows> built_;

private slots:
    void initTestCase()
    {
        gui::installFontSubstitutes();
        // The ratio asked for by the test's environment is the one in use.
        const QString ratio = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
        const double wanted = qEnvironmentVariable("VELMORA_TEST_DPR", ratio).toDouble();
        QCOMPARE(qApp->devicePixelRatio(), wanted);
        built_ = std::make_unique<BuiltWindows>();
    }
    void cleanupTestCase() { built_.reset(); }

    void everyCaptionFitsItsControl_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        for (const WindowDef *def : allWindows())
            QTest::newRow(def->name.data()) << def;
    }

    void everyCaptionFitsItsControl()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = built_->build(*def);
        QCOMPARE(form->devicePixelRatioF(), qApp->devicePixelRatio());

        QStringList misfits;
        for (const ControlSpec &row : def->controls) {
            if (row.caption.empty() || row.kind == ControlKind::Picture)
                continue;
            const QString why = misfit(*form->control(row.name), qstr(row.caption));
            if (!why.isEmpty())
                misfits << QStringLiteral("%1 \"%2\": %3").arg(qstr(row.name), qstr(row.caption), why);
        }
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QLatin1String("; "))));
    }

    void everyControlIsInsideTheWindow_data() { everyCaptionFitsItsControl_data(); }

    void everyControlIsInsideTheWindow()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = built_->build(*def);
        QWidget *top = form->window();
        QVERIFY(QTest::qWaitForWindowExposed(top));
        QApplication::processEvents();
        // At a fractional ratio the screen and the window are rounded to
        // logical pixels apart: one pixel of slack.
        const QRect screen = top->screen()->availableGeometry().adjusted(0, 0, 1, 1);
        QVERIFY2(screen.contains(top->frameGeometry()), qPrintable(QStringLiteral("frame %1x%2 on a screen of %3x%4")
                                                                       .arg(top->frameGeometry().width())
                                                                       .arg(top->frameGeometry().height())
                                                                       .arg(screen.width())
                                                                       .arg(screen.height())));
        // Where the whole design fits at a readable scale, nothing scrolls.
        const double scale = form->layoutScale();
        const QSize design = form->designSize();
        const QSize room = form->size();
        QCOMPARE(scale, gui::fittingScale(design, room));
        if (scale == gui::kMinimumLayoutScale &&
            (design.width() * scale > room.width() || design.height() * scale > room.height()))
            QSKIP("a screen too small for the smallest scale: the window scrolls");
        QScrollArea *scroll = form->scrollArea();
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        for (const ControlSpec &row : def->controls) {
            QWidget *control = form->control(row.name);
            const QRect inTop(control->mapTo(top, QPoint(0, 0)), control->size());
            const QRect inView(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
            QVERIFY2(top->rect().contains(inTop) && scroll->viewport()->rect().contains(inView),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is not whole in the window")
                                    .arg(qstr(row.name))
                                    .arg(inTop.x())
                                    .arg(inTop.y())
                                    .arg(inTop.width())
                                    .arg(inTop.height())));
        }
    }
};

QTEST_MAIN(FitTest)
#include "fit_test.moc"
