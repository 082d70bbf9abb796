// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation through real clicks on the Qt widgets: the menu opens each topic,
// "Ritorna" comes back with everything kept, close boxes and "Esci".
#include "session.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

class NavigationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> s_;

    gui::FormWidget *form(std::string_view name) { return s_->port.form(name); }

    void click(std::string_view formName, std::string_view control)
    {
        QWidget *widget = form(formName)->control(control);
        QVERIFY2(widget, control.data());
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // The forms whose windows are on screen.
    QStringList visibleForms() const
    {
        QStringList names;
        for (const WindowDef *def : allWindows())
            if (gui::FormWidget *f = s_->port.form(def->name); f && f->isVisible())
                names << qstr(def->name);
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

    void startsOnTheMenuAlone()
    {
        QCOMPARE(visibleForms(), QStringList{"Form1"});
        QVERIFY(form("Form1")->windowState() & Qt::WindowMaximized);
        QVERIFY(!form("Form2"));
        click("Form1", "Command1"); // nothing selected: "Vai" does nothing
        QCOMPARE(visibleForms(), QStringList{"Form1"});
    }

    void everyOptionOpensItsWindowAndRitornaComesBack_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("window");
        for (const MenuTopic &t : kTopics)
            QTest::newRow(t.option) << t.option << t.form;
    }

    void everyOptionOpensItsWindowAndRitornaComesBack()
    {
        QFETCH(QString, option);
        QFETCH(QString, window);
        const std::string optionName = option.toStdString();
        const std::string windowName = window.toStdString();

        click("Form1", optionName);
        QVERIFY(qobject_cast<QRadioButton *>(form("Form1")->control(optionName))->isChecked());
        QCOMPARE(s_->app.window("Form1")->at(optionName).value, 1);
        click("Form1", "Command1");
        QCOMPARE(visibleForms(), QStringList{window});
        QVERIFY(form(windowName)->windowState() & Qt::WindowMaximized);
        QCOMPARE(s_->app.state(windowName), WindowState::Visible);

        const WindowDef &def = *findWindowDef(windowName);
        click(windowName, commandFor(def, CommandRole::Return));
        QCOMPARE(visibleForms(), QStringList{"Form1"});
        QVERIFY(qobject_cast<QRadioButton *>(form("Form1")->control(optionName))->isChecked());

        // "Vai" again shows the same window, not a new one.
        gui::FormWidget *first = form(windowName);
        click("Form1", "Command1");
        QCOMPARE(form(windowName), first);
        QCOMPARE(visibleForms(), QStringList{window});
    }

    void selectingAnotherOptionClearsThePreviousOne()
    {
        click("Form1", "Option10");
        click("Form1", "Option18");
        QVERIFY(!qobject_cast<QRadioButton *>(form("Form1")->control("Option10"))->isChecked());
        QCOMPARE(s_->app.window("Form1")->at("Option10").value, 0);
        QCOMPARE(s_->app.window("Form1")->at("Option18").value, 1);
        click("Form1", "Command1");
        QCOMPARE(visibleForms(), QStringList{"Form18"});
    }

    void ticksAndCaptionsSurviveRitorna()
    {
        click("Form1", "Option1");
        click("Form1", "Command1");
        click("Form2", "Check2");
        click("Form2", "Check5");
        QCOMPARE(s_->app.window("Form2")->at("Check2").value, 1);
        HandlerContext(s_->app, *s_->app.window("Form2")).setCaption("Label10", "1628,89");

        click("Form2", commandFor(form2(), CommandRole::Return));
        click("Form1", "Command1");
        auto *check2 = qobject_cast<QCheckBox *>(form("Form2")->control("Check2"));
        auto *check3 = qobject_cast<QCheckBox *>(form("Form2")->control("Check3"));
        QVERIFY(check2->isChecked());
        QVERIFY(!check3->isChecked());
        QCOMPARE(qobject_cast<QLabel *>(form("Form2")->control("Label10"))->text(), QStringLiteral("1628,89"));

        click("Form2", "Check2"); // unticking reaches the core too
        QCOMPARE(s_->app.window("Form2")->at("Check2").value, 0);
    }

    void closeBoxOfATopicWindowReturnsToTheMenu()
    {
        click("Form1", "Option10");
        click("Form1", "Command1");
        QVERIFY(!form("Form10")->close()); // refused: the core hides it instead
        QCOMPARE(visibleForms(), QStringList{"Form1"});
        QCOMPARE(s_->app.state("Form10"), WindowState::Hidden);
        QCOMPARE(s_->quits, 0);
    }

    void closeBoxOfTheMenuEndsTheProgram()
    {
        form("Form1")->close();
        QCOMPARE(s_->quits, 1);
        QVERIFY(s_->app.ended());
        QCOMPARE(visibleForms(), QStringList{});
    }

    void esciEndsTheProgramAndNothingRunsAfterIt()
    {
        click("Form1", "Option14");
        click("Form1", "Command1");
        click("Form14", commandFor(form14(), CommandRole::Exit));
        QCOMPARE(s_->quits, 1);
        QVERIFY(s_->app.ended());
        QCOMPARE(visibleForms(), QStringList{});
        // A click still queued after the end changes nothing.
        QTest::mouseClick(form("Form1")->control("Command1"), Qt::LeftButton);
        QCOMPARE(visibleForms(), QStringList{});
        QCOMPARE(s_->quits, 1);
    }
};

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
