// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told, through Qt's own accessibility interfaces: the
// program's window is a frame named by the page it shows, a value label is
// named by its row, and a window's controls come in its reading order. (That
// the screen reader hears of each change is checked over AT-SPI, in
// check_accessibility.py: the offscreen platform delivers no such events.)
#include "session.h"

#include "program/windows.h"
#include "window/reading_order.h"

#include <QAccessible>
#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

Q_DECLARE_METATYPE(const velmora::WindowDef *)

class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> s_;

    gui::FormWidget *open(std::string_view form)
    {
        if (!QTest::qWaitForWindowExposed(s_->port.mainWindow()))
            return nullptr;
        if (form != "Form1") {
            s_->app.selectOption(optionFor(form));
            s_->app.click("Form1", "Command1");
        }
        return s_->app.state(form) == WindowState::Visible ? s_->port.form(form) : nullptr;
    }

    static QStringList childNames(QAccessibleInterface *iface)
    {
        QStringList names;
        for (int i = 0; i < iface->childCount(); ++i)
            names << iface->child(i)->object()->objectName();
        return names;
    }

private slots:
    void initTestCase() { gui::installFontSubstitutes(); }
    void init()
    {
        s_ = std::make_unique<Session>();
        s_->app.start();
    }
    void cleanup() { s_.reset(); }

    void theWindowIsAFrameNamedByItsPage()
    {
        QVERIFY(open("Form1"));
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(s_->port.mainWindow());
        QVERIFY(frame);
        QCOMPARE(frame->role(), QAccessible::Window); // AT-SPI "frame"
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("PROGRAMMI DI VELMORA"));
        QVERIFY(open("Form16"));
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("ULTIMO PAGAMENTO DI UN PRESTITO"));
        s_->app.click("Form16", "Command3");
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("PROGRAMMI DI VELMORA"));
    }

    void aValueLabelIsNamedByItsRow_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("valueLabel");
        QTest::addColumn<QString>("name");
        QTest::newRow("result") << "Label10"
                                << "599,97"
                                << "Label10"
                                << "ULTIMO PAGAMENTO (U) 599,97";
        QTest::newRow("echo, blanks collapsed") << "Label16"
                                                << "100000"
                                                << "Label16"
                                                << "Capitale (C) 100000";
        QTest::newRow("emptied: the caption alone") << "Label10"
                                                    << ""
                                                    << "Label10"
                                                    << "ULTIMO PAGAMENTO (U)";
        QTest::newRow("the row's caption changes") << "Label5"
                                                   << "NUOVO    (X)   ="
                                                   << "Label10"
                                                   << "NUOVO (X)";
    }

    void aValueLabelIsNamedByItsRow()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(QString, valueLabel);
        QFETCH(QString, name);
        gui::FormWidget *form = open("Form16");
        QVERIFY(form);
        HandlerContext(s_->app.port(), s_->app.numbers(), *s_->app.window("Form16"))
            .setCaption(control.toStdString(), caption.toStdString());
        QWidget *label = form->control(valueLabel.toStdString());
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), name);
    }

    // Every window's canvas lists its controls in reading order, without the
    // row caption labels; each child finds its way back to its place.
    void controlsComeInReadingOrder_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        for (const WindowDef *def : allWindows())
            QTest::newRow(def->name.data()) << def;
    }

    void controlsComeInReadingOrder()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = open(def->name);
        QVERIFY(form);
        QStringList expected;
        for (std::size_t i : readingOrder(*def)) {
            const std::string_view name = def->controls[i].name;
            if (std::none_of(def->roles.rows.begin(), def->roles.rows.end(),
                             [&](const EchoRow &row) { return row.caption == name; }))
                expected << qstr(name);
        }
        QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(form->canvas());
        QCOMPARE(childNames(canvas), expected);
        for (int i = 0; i < canvas->childCount(); ++i) {
            QAccessibleInterface *child = canvas->child(i);
            QCOMPARE(child->parent(), canvas);
            QCOMPARE(canvas->indexOfChild(child), i);
        }
        // And the canvas is reached from the frame, as a screen reader walks down.
        QAccessibleInterface *up = canvas;
        while (up && up->object() != s_->port.mainWindow())
            up = up->parent();
        QVERIFY(up);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
