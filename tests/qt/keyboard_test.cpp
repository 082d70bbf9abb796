// SPDX-License-Identifier: GPL-3.0-or-later
// The program without a mouse: Tab reaches every button of every window,
// Space and Enter press it, Esc goes back to the menu, the focus starts where
// the work starts and its frame can be seen on every background; every
// control tells a screen reader its caption.
#include "qt/window/focus_style.h"
#include "session.h"

#include "program/windows.h"
#include "report/report.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

using namespace velmora;
using namespace velmora::testing;

Q_DECLARE_METATYPE(const velmora::WindowDef *)

class KeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> s_;

    // Opens a window from the menu, as the menu's option and "Vai" do, once
    // the menu is on screen.
    gui::FormWidget *open(const WindowDef &def)
    {
        if (!QTest::qWaitForWindowActive(s_->port.form("Form1")))
            return nullptr;
        if (def.name != "Form1") {
            s_->app.selectOption(optionFor(def.name));
            s_->app.click("Form1", "Command1");
        }
        return s_->app.state(def.name) == WindowState::Visible ? s_->port.form(def.name) : nullptr;
    }

    // Command buttons and check boxes: each is a Tab stop of its own.
    static QList<QWidget *> buttonsOf(gui::FormWidget &form)
    {
        QList<QWidget *> buttons;
        for (QAbstractButton *b : form.canvas()->findChildren<QAbstractButton *>())
            if (!qobject_cast<QRadioButton *>(b))
                buttons << b;
        return buttons;
    }

private slots:
    void initTestCase() { gui::installFontSubstitutes(); }
    void init()
    {
        s_ = std::make_unique<Session>();
        s_->app.start();
    }
    void cleanup() { s_.reset(); }

    void tabReachesEveryButton_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        for (const WindowDef *def : allWindows())
            QTest::newRow(def->name.data()) << def;
    }

    void tabReachesEveryButton()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = open(*def);
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        const QList<QWidget *> buttons = buttonsOf(*form);
        QSet<QWidget *> reached;
        for (int i = 0; i < 2 * buttons.size() + 2; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            reached << focus;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        for (QWidget *b : buttons)
            QVERIFY2(reached.contains(b), qPrintable(b->objectName() + QStringLiteral(" is never reached")));
        // The options are one group, one Tab stop; the arrow keys move inside.
        const QList<QRadioButton *> options = form->canvas()->findChildren<QRadioButton *>();
        if (!options.isEmpty())
            QVERIFY(std::any_of(options.begin(), options.end(), [&](QRadioButton *o) { return reached.contains(o); }));
    }

    void theMenuWorksWithoutAMouse()
    {
        gui::FormWidget *menu = s_->port.form("Form1");
        QVERIFY(QTest::qWaitForWindowActive(menu));
        QCOMPARE(QApplication::focusWidget(), menu->control("Command1"));
        // Tab past "Esci" into the options, then the arrow keys: down the left
        // column, across, up the right one; each key selects the option it
        // reaches.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), menu->control("Option1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(qobject_cast<QRadioButton *>(menu->control("Option1"))->isChecked());
        QSet<QString> selected;
        const auto press = [&](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key);
            auto *option = qobject_cast<QRadioButton *>(QApplication::focusWidget());
            QVERIFY(option && option->isChecked());
            QCOMPARE(s_->app.window("Form1")->at(option->objectName().toStdString()).value, 1);
            selected << option->objectName();
        };
        // The menu's two columns, as its description places the options.
        std::map<int, std::vector<const ControlSpec *>> columns;
        for (const ControlSpec &c : findWindowDef("Form1")->controls)
            if (c.kind == ControlKind::Option)
                columns[c.left].push_back(&c);
        QCOMPARE(columns.size(), std::size_t(2));
        const auto byTop = [](const ControlSpec *a, const ControlSpec *b) { return a->top < b->top; };
        for (auto &[left, column] : columns)
            std::sort(column.begin(), column.end(), byTop);
        const std::vector<const ControlSpec *> &leftColumn = columns.begin()->second;
        const std::vector<const ControlSpec *> &rightColumn = columns.rbegin()->second;
        QCOMPARE(leftColumn.front()->name, std::string_view("Option1"));
        for (std::size_t i = 1; i < leftColumn.size(); ++i)
            press(Qt::Key_Down);
        press(Qt::Key_Right);
        for (std::size_t i = 1; i < rightColumn.size(); ++i)
            press(Qt::Key_Up);
        selected << QStringLiteral("Option1");
        QCOMPARE(selected.size(), qsizetype(menuTopics().size()));

        // The last one reached is the top of the right column ("Valore
        // risparmiato"); back to "Vai" and open it.
        const std::string_view last = rightColumn.front()->name;
        QCOMPARE(QApplication::focusWidget(), menu->control(last));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), menu->control("Command1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        std::string_view opened;
        for (const Topic &t : menuTopics())
            if (t.option == last)
                opened = t.form;
        QCOMPARE(s_->app.state(opened), WindowState::Visible);
    }

    void spacePressesTheFocusedButton_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        for (const WindowDef *def : allWindows())
            if (def->name != "Form1")
                QTest::newRow(def->name.data()) << def;
    }

    void spacePressesTheFocusedButton()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = open(*def);
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QWidget *ritorna = form->control(commandFor(*def, CommandRole::Return));
        ritorna->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ritorna, Qt::Key_Space);
        QCOMPARE(s_->app.state(def->name), WindowState::Hidden);
        QCOMPARE(s_->app.state("Form1"), WindowState::Visible);

        // Back on the menu, "Vai" holds the focus again and Space opens the
        // same topic.
        QWidget *vai = s_->port.form("Form1")->control("Command1");
        QTRY_COMPARE(QApplication::focusWidget(), vai);
        QTest::keyClick(vai, Qt::Key_Space);
        QCOMPARE(s_->app.state(def->name), WindowState::Visible);
    }

    // On the menu, the arrow keys choose a topic and Enter opens it, as "Vai"
    // (drawn as the default button) does.
    void enterOnAChosenTopicOpensIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void enterOnAChosenTopicOpensIt()
    {
        QFETCH(int, key);
        QVERIFY(open(*findWindowDef("Form1")));
        gui::FormWidget *menu = s_->port.form("Form1");
        QVERIFY(qobject_cast<QPushButton *>(menu->control("Command1"))->isDefault());
        QVERIFY(!qobject_cast<QPushButton *>(menu->control("Command2"))->isDefault());
        QWidget *topic = menu->control("Option16");
        topic->setFocus(Qt::TabFocusReason);
        QTest::keyClick(topic, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(s_->app.state("Form16"), WindowState::Visible);
        QCOMPARE(s_->app.state("Form1"), WindowState::Hidden);
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        QTest::addColumn<int>("key");
        for (const WindowDef *def : allWindows())
            if (def->name != "Form1") {
                QTest::addRow("%s, Return", def->name.data()) << def << int(Qt::Key_Return);
                QTest::addRow("%s, keypad Enter", def->name.data()) << def << int(Qt::Key_Enter);
            }
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(const WindowDef *, def);
        QFETCH(int, key);
        gui::FormWidget *form = open(*def);
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        // The data-entry button opens its first prompt.
        QWidget *entry = form->control(commandFor(*def, CommandRole::DataEntry));
        QTRY_COMPARE(QApplication::focusWidget(), entry);
        // Every prompt and message that follows is left with Esc.
        int dialogs = 0;
        QString firstTitle;
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (dialogs++ == 0)
                    firstTitle = modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        closer.start();
        QTest::keyClick(entry, Qt::Key(key));
        closer.stop();
        QVERIFY(dialogs > 0);
        QCOMPARE(firstTitle, QStringLiteral("Velmora"));
        QVERIFY(!QApplication::activeModalWidget());
        // The focus comes back to the button once the window is active again.
        QTRY_COMPARE(QApplication::focusWidget(), entry);

        QWidget *ritorna = form->control(commandFor(*def, CommandRole::Return));
        ritorna->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ritorna, Qt::Key(key));
        QCOMPARE(s_->app.state("Form1"), WindowState::Visible);
        QWidget *vai = s_->port.form("Form1")->control("Command1");
        QTRY_COMPARE(QApplication::focusWidget(), vai);
        QTest::keyClick(vai, Qt::Key(key));
        QCOMPARE(s_->app.state(def->name), WindowState::Visible);
    }

    void escapeIsRitorna_data() { spacePressesTheFocusedButton_data(); }

    void escapeIsRitorna()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = open(*def);
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        // From any control of the window.
        QWidget *esci = form->control(commandFor(*def, CommandRole::Exit));
        esci->setFocus(Qt::TabFocusReason);
        QTest::keyClick(esci, Qt::Key_Escape);
        QCOMPARE(s_->app.state(def->name), WindowState::Hidden);
        QCOMPARE(s_->app.state("Form1"), WindowState::Visible);
        // On the menu Esc does nothing: leaving the program takes "Esci".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(s_->app.state("Form1"), WindowState::Visible);
        QCOMPARE(s_->quits, 0);
    }

    void focusStartsOnDataEntryOnEveryVisit_data() { spacePressesTheFocusedButton_data(); }

    void focusStartsOnDataEntryOnEveryVisit()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = open(*def);
        QVERIFY(form);
        QWidget *entry = form->control(commandFor(*def, CommandRole::DataEntry));
        QTRY_COMPARE(QApplication::focusWidget(), entry);
        // Left from "Esci" this time; the next visit still starts on data entry.
        QWidget *esci = form->control(commandFor(*def, CommandRole::Exit));
        esci->setFocus(Qt::TabFocusReason);
        s_->app.click(def->name, commandFor(*def, CommandRole::Return));
        QTRY_COMPARE(QApplication::focusWidget(), s_->port.form("Form1")->control("Command1"));
        s_->app.click("Form1", "Command1");
        QTRY_COMPARE(QApplication::focusWidget(), entry);
    }

    // The frame round the focused control, in the colour that stands out from
    // its background: black on light colours, white on dark ones.
    void focusFrameStandsOutOnEveryBackground_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        for (const WindowDef *def : allWindows())
            QTest::newRow(def->name.data()) << def;
    }

    void focusFrameStandsOutOnEveryBackground()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = open(*def);
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        for (QAbstractButton *b : form->canvas()->findChildren<QAbstractButton *>()) {
            b->setFocus(Qt::TabFocusReason);
            QVERIFY(b->hasFocus());
            const bool command = qobject_cast<QPushButton *>(b) != nullptr;
            const QColor background = b->palette().color(command ? QPalette::Button : b->backgroundRole());
            const QColor frame = gui::focusFrameColor(background);
            // At least 4.5:1 between the frame and its background.
            const auto luminance = [](const QColor &c) {
                const auto channel = [](double v) {
                    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
                };
                return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
            };
            const double l1 = luminance(frame), l2 = luminance(background);
            QVERIFY2((std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05) >= 4.5, qPrintable(b->objectName()));
            // Drawn two pixels wide, halfway down the left edge.
            const QImage image = b->grab().toImage();
            const double ratio = image.devicePixelRatio();
            const int inset = command ? 3 : 0;
            const int y = int(image.height() / 2);
            for (int x : {inset, inset + 1})
                QVERIFY2(image.pixelColor(int(x * ratio), y) == frame,
                         qPrintable(QStringLiteral("%1: no focus frame at x=%2").arg(b->objectName()).arg(x)));
        }
    }

    void spaceTicksACheckBox()
    {
        gui::FormWidget *form = open(*findWindowDef("Form2"));
        QVERIFY(QTest::qWaitForWindowActive(form));
        QWidget *check = form->control("Check4");
        check->setFocus(Qt::TabFocusReason);
        QTest::keyClick(check, Qt::Key_Space);
        QCOMPARE(s_->app.window("Form2")->at("Check4").value, 1);
    }

    void everyControlIsNamedByItsCaption_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        for (const WindowDef *def : allWindows())
            QTest::newRow(def->name.data()) << def;
    }

    void everyControlIsNamedByItsCaption()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = open(*def);
        QVERIFY(form);
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form);
        QVERIFY(window);
        QCOMPARE(window->text(QAccessible::Name), qstr(def->caption));
        for (const ControlSpec &row : def->controls) {
            if (row.kind == ControlKind::Picture)
                continue;
            QAccessibleInterface *control = QAccessible::queryAccessibleInterface(form->control(row.name));
            QVERIFY(control);
            // A value label, still empty, is named by its row's caption.
            QString caption = qstr(row.caption);
            for (const EchoRow &echo : def->roles.rows)
                if (echo.value == row.name)
                    caption = qstr(rowCaption(s_->app.window(def->name)->at(echo.caption).caption));
            QCOMPARE(control->text(QAccessible::Name), caption);
        }
    }

    void aNewCaptionIsReadOut()
    {
        gui::FormWidget *form = open(*findWindowDef("Form10"));
        HandlerContext(s_->app.port(), s_->app.numbers(), *s_->app.window("Form10")).setCaption("Label10", "12,945");
        QAccessibleInterface *label = QAccessible::queryAccessibleInterface(form->control("Label10"));
        QCOMPARE(label->text(QAccessible::Name), QStringLiteral("QUOTA DI DEPREZZAMENTO (D) 12,945"));
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
