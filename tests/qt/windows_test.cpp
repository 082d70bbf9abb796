// SPDX-License-Identifier: GPL-3.0-or-later
// Every window built through the Qt port matches its model: geometry, captions,
// colours, fonts, wrapping, kinds of widget; the menu's group and focus order.
#include "program/windows.h"
#include "session.h"

#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

// Lets the data column hold a pointer to a window's definition; the definition itself is not
// copied.
Q_DECLARE_METATYPE(const velmora::WindowDef *)

namespace {

// Reads the value as 0xRRGGBB: 0xFFE0C0 is red 255, green 224, blue 192. Any alpha bits are
// ignored.
QColor rgb(Rgb value)
{
    return QColor::fromRgb(static_cast<QRgb>(value));
}

// 15 twips a pixel, at the scale the window is laid out at.
QRect expectedRect(const ControlSpec &row, double scale)
{
    // Position and size are rounded separately, so the right edge is not rounded on its own. At
    // scale 0.9, k is 0.06 and 1200 twips become 72 pixels; at scale 1 they are 80.
    const double k = scale / 15.0;
    return {qRound(row.left * k), qRound(row.top * k), qRound(row.width * k), qRound(row.height * k)};
}

// Button texts write a plain ampersand as "&&", because a single one marks a shortcut letter.
// Undoing this gives the model's caption back; a stray single "&" stays in and would fail the
// comparison.
QString shownText(const QAbstractButton &button)
{
    return button.text().replace(QLatin1String("&&"), QLatin1String("&"));
}

} // namespace

// Checks built windows against the tables they are built from. Each test, and each data row, works
// on a fresh BuiltWindows, so no checked option or changed caption carries over to the next.
class WindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BuiltWindows> built_;

    // Usable only between init() and cleanup(), while built_ is set; the data functions therefore
    // read the definitions without building anything.
    gui::FormWidget *build(const WindowDef &def) { return built_->build(def); }

private slots:
    void initTestCase() { gui::installFontSubstitutes(); }
    void init() { built_ = std::make_unique<BuiltWindows>(); }
    void cleanup() { built_.reset(); }

    void everyControlMatchesItsModel_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        // The names serve as C strings here and in the failure messages, so they have to end in a
        // zero byte.
        for (const WindowDef *def : allWindows())
            QTest::newRow(def->name.data()) << def;
    }

    void everyControlMatchesItsModel()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = build(*def);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), qstr(def->caption));
        QCOMPARE(form->window()->windowTitle(), qstr(def->caption));
        QVERIFY(form->isVisible());
        QVERIFY(maximisedNatively(*form));
        const double scale = form->layoutScale();
        // The layout may shrink a window down to a set limit but never enlarges it. The geometry
        // and font checks below all use this scale.
        QVERIFY(scale >= gui::kMinimumLayoutScale && scale <= 1.0);
        QCOMPARE(form->canvas()->palette().color(QPalette::Window), rgb(0xFFE0C0));
        // A child widget paints its palette's background only with this flag on; the colour check
        // alone would not show that the colour is drawn.
        QVERIFY(form->canvas()->autoFillBackground());

        const QPalette system = QApplication::palette();
        for (const ControlSpec &row : def->controls) {
            // Names window and control, such as "Form10 Label10", so that a failure inside the
            // loop tells which row it was.
            const QByteArray where = QByteArray(def->name.data()) + ' ' + row.name.data();
            QWidget *widget = form->control(row.name);
            QVERIFY2(widget, where);
            QCOMPARE(widget->objectName(), qstr(row.name));
            // Geometry is relative to the parent, so the comparison with expectedRect() means
            // something only if the parent is the canvas.
            QVERIFY2(widget->parentWidget() == form->canvas(), where);
            QCOMPARE(widget->geometry(), expectedRect(row, scale));
            QVERIFY2(form->canvas()->rect().contains(widget->geometry()), where);
            QVERIFY2(widget->isVisible(), where);

            const QString caption = qstr(row.caption);
            // A row without a background of its own expects the system's button colour, for
            // labels, options and check boxes as well as for buttons.
            const QColor background = row.background ? rgb(*row.background) : system.color(QPalette::Button);
            switch (row.kind) {
            case ControlKind::Label: {
                auto *label = qobject_cast<QLabel *>(widget);
                QVERIFY2(label, where);
                QCOMPARE(label->text(), caption);
                // Left to detect the format itself, a QLabel would draw a text with tags in it as
                // markup.
                QCOMPARE(label->textFormat(), Qt::PlainText);
                QVERIFY2(label->wordWrap(), where);
                // Any alignment other than Centre is expected at the left.
                const Qt::Alignment horizontal = row.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
                QCOMPARE(label->alignment(), Qt::AlignTop | horizontal);
                break;
            }
            case ControlKind::Option: {
                auto *option = qobject_cast<QRadioButton *>(widget);
                QVERIFY2(option, where);
                QCOMPARE(shownText(*option), caption);
                QVERIFY2(!option->isChecked(), where);
                QVERIFY2(option->autoExclusive(), where);
                break;
            }
            case ControlKind::Check: {
                auto *check = qobject_cast<QCheckBox *>(widget);
                QVERIFY2(check, where);
                QCOMPARE(shownText(*check), caption);
                QVERIFY2(!check->isChecked(), where);
                break;
            }
            case ControlKind::Command: {
                auto *button = qobject_cast<QPushButton *>(widget);
                QVERIFY2(button, where);
                QCOMPARE(shownText(*button), caption);
                QCOMPARE(button->palette().color(QPalette::Button), background);
                QCOMPARE(button->palette().color(QPalette::ButtonText),
                         row.color ? rgb(*row.color) : system.color(QPalette::ButtonText));
                break;
            }
            case ControlKind::Picture: {
                auto *picture = qobject_cast<QLabel *>(widget);
                QVERIFY2(picture, where);
                const QString resource = QStringLiteral(":/images/") + qstr(row.picture);
                // Checked before the sizes, as an image that cannot be loaded has an empty size
                // and would give a misleading message.
                QVERIFY2(QFile::exists(resource), qPrintable(resource));
                // The image, as large as its control at scale 1, scales with it.
                QCOMPARE(picture->pixmap().size(), QImage(resource).size());
                // At scale 1 the control must measure exactly what the image does: 1500 by 750
                // twips call for an image of 100 by 50 pixels.
                QCOMPARE(expectedRect(row, 1.0).size(), QImage(resource).size());
                QVERIFY(picture->hasScaledContents());
                break;
            }
            }
            if (row.kind == ControlKind::Label || row.kind == ControlKind::Option || row.kind == ControlKind::Check) {
                // These kinds fill their background only when told to, and which palette colour
                // that is depends on the widget, hence backgroundRole(). Buttons have had their
                // colours compared in their own case above.
                QVERIFY2(widget->autoFillBackground(), where);
                QCOMPARE(widget->palette().color(widget->backgroundRole()), background);
                QCOMPARE(widget->palette().color(QPalette::WindowText),
                         row.color ? rgb(*row.color) : system.color(QPalette::WindowText));
            }
            if (row.kind != ControlKind::Picture) {
                const QFont font = widget->font();
                // "MS Sans Serif" is asked for by its installed stand-in's name.
                QCOMPARE(font.family(),
                         row.font == "MS Sans Serif" ? QStringLiteral("Liberation Sans Narrow") : qstr(row.font));
                // Scaled with the layout; a little smaller where whole pixels
                // would make the text wider than scaled.
                QVERIFY2(font.pointSizeF() <= row.fontSize * scale + 1e-9, where);
                // For 8 points at scale 0.9 the range is 6.12 to 7.2: at most the scaled size, at
                // least 85 percent of it. The 1e-9 above only absorbs floating-point rounding.
                QVERIFY2(font.pointSizeF() >= row.fontSize * scale * 0.85, where);
                QCOMPARE(font.bold(), row.bold);
                // The family really drawn is the installed stand-in.
                QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans Narrow"));
                // QFont repeats what was asked for, while QFontInfo tells what the system matched
                // to it, so the weight is checked on both.
                QCOMPARE(QFontInfo(font).bold(), row.bold);
            }
        }
    }

    // Auto-exclusive buttons exclude one another only among children of the same parent. Both the
    // flag and the parent are therefore checked on each option, before two are switched on in turn
    // to see the effect.
    void menuOptionsAreOneExclusiveGroup()
    {
        gui::FormWidget *menu = build(*findWindowDef("Form1"));
        const QList<QRadioButton *> options = menu->canvas()->findChildren<QRadioButton *>();
        QCOMPARE(options.size(), qsizetype(menuTopics().size()));
        for (QRadioButton *option : options) {
            QCOMPARE(option->parentWidget(), menu->canvas());
            QVERIFY(option->autoExclusive());
        }
        QRadioButton *first = qobject_cast<QRadioButton *>(menu->control("Option1"));
        QRadioButton *second = qobject_cast<QRadioButton *>(menu->control("Option19"));
        first->setChecked(true);
        second->setChecked(true);
        QVERIFY(!first->isChecked());
        // Counting over all the options shows that exactly one is left on, not merely that the
        // first went off.
        QCOMPARE(std::count_if(options.begin(), options.end(), [](QRadioButton *o) { return o->isChecked(); }), 1);
    }

    void menuFocusOrderStartsOnVai()
    {
        gui::FormWidget *menu = build(*findWindowDef("Form1"));
        // Focus is given to a widget only once its window is active, so reading focusWidget()
        // earlier could give null.
        QVERIFY(QTest::qWaitForWindowActive(menu));
        QCOMPARE(QApplication::focusWidget(), menu->control("Command1"));

        // Follow the focus chain from "Vai" through the controls that take Tab.
        QStringList order;
        QWidget *w = menu->control("Command1");
        // The chain is a ring that also runs through widgets other than the canvas's own controls;
        // these are passed over. Testing at the end lets the start be recorded first and stops the
        // walk when it comes round.
        do {
            if (w->parentWidget() == menu->canvas() && (w->focusPolicy() & Qt::TabFocus))
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != menu->control("Command1"));
        QStringList expected;
        for (std::string_view name : findWindowDef("Form1")->tabOrder)
            expected << qstr(name);
        // The walk begins at Command1, so the definition's tab order has to begin with it too.
        QCOMPARE(order, expected);
    }

    // For a window that defines no tab order, Tab has to follow the order of the rows in its
    // controls table. Windows that do define one are skipped.
    void windowsWithoutFocusOrderUseTheirTableOrder()
    {
        for (const WindowDef *def : allWindows()) {
            if (!def->tabOrder.empty())
                continue;
            gui::FormWidget *form = build(*def);
            QStringList order;
            QStringList expected;
            QWidget *start = nullptr;
            for (const ControlSpec &row : def->controls) {
                QWidget *control = form->control(row.name);
                // The same test for Tab is used here and in the walk below, so controls that do
                // not take it, such as plain labels, are missing from both lists.
                if (control->focusPolicy() & Qt::TabFocus) {
                    expected << qstr(row.name);
                    if (!start)
                        start = control;
                }
            }
            // A window in which nothing takes Tab fails here, before the walk would follow a null
            // pointer.
            QVERIFY(start);
            QWidget *w = start;
            do {
                if (w->parentWidget() == form->canvas() && (w->focusPolicy() & Qt::TabFocus))
                    order << w->objectName();
                w = w->nextInFocusChain();
            } while (w != start);
            QCOMPARE(order, expected);
        }
    }

    // The model's caption is changed first and the port told afterwards; the label must then show
    // what the model holds.
    void captionChangesReachTheWidget()
    {
        const WindowDef &def = *findWindowDef("Form10");
        build(def);
        // Takes the last window in the list as the one build() has just made.
        Window &window = *built_->windows.back();
        ControlState &result = window.at("Label10");
        // The tag has to appear as typed characters, which also shows that the label still treats
        // its text as plain after a change.
        result.caption = "12,945 <b>";
        built_->session.port.captionChanged(window, result);
        auto *label = qobject_cast<QLabel *>(built_->session.port.form("Form10")->control("Label10"));
        QCOMPARE(label->text(), QStringLiteral("12,945 <b>"));
        // An emptied caption has to clear the label too, or an old result would stay on show.
        result.caption.clear();
        built_->session.port.captionChanged(window, result);
        QCOMPARE(label->text(), QString());
    }
};

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
