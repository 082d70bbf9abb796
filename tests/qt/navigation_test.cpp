// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation through real clicks on the Qt widgets: the menu opens each topic,
// "Ritorna" comes back with everything kept, close boxes and "Esci". Every
// window is a page of the one top-level window, which the window system keeps
// maximised and on screen however often the pages switch. Run on the
// offscreen platform and under Xvfb with openbox.
#include "program/windows.h"
#include "session.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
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

    // The shown form fills the program's only top-level window, which is
    // maximised, on screen, and titled with the form's caption.
    void checkShown(std::string_view formName)
    {
        gui::FormWidget *f = form(formName);
        QVERIFY(f);
        QWidget *top = f->window();
        QCOMPARE(top, static_cast<QWidget *>(s_->port.mainWindow()));
        QTRY_VERIFY2(maximisedNatively(*f), formName.data());
        QCOMPARE(top->windowTitle(), qstr(findWindowDef(formName)->caption));
        QVERIFY(QTest::qWaitForWindowExposed(top));
        // Maximised by the window manager: the frame covers the screen's free
        // area, close box included. A Wayland client is never told where its
        // window is, only its size.
        const QRect available = top->screen()->availableGeometry();
        const bool placed = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        QTRY_VERIFY2(placed ? top->frameGeometry() == available : top->frameGeometry().size() == available.size(),
                     qPrintable(QStringLiteral("%1: frame %2,%3 %4x%5, not the whole screen")
                                    .arg(qstr(formName))
                                    .arg(top->frameGeometry().x())
                                    .arg(top->frameGeometry().y())
                                    .arg(top->frameGeometry().width())
                                    .arg(top->frameGeometry().height())));
        int topLevels = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            topLevels += w->isVisible() ? 1 : 0;
        QCOMPARE(topLevels, 1);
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
        checkShown("Form1");
        QVERIFY(!form("Form2"));
        click("Form1", "Command1"); // nothing selected: "Vai" does nothing
        QCOMPARE(visibleForms(), QStringList{"Form1"});
    }

    void everyOptionOpensItsWindowAndRitornaComesBack_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("window");
        for (const Topic &t : menuTopics())
            QTest::newRow(std::string(t.option).c_str()) << qstr(t.option) << qstr(t.form);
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
        const WindowDef &def = *findWindowDef(windowName);
        gui::FormWidget *first = nullptr;
        // Twice there and back: the window system used to lose the maximised
        // state on every second show.
        for (int round = 0; round < 2; ++round) {
            click("Form1", "Command1");
            QCOMPARE(visibleForms(), QStringList{window});
            QCOMPARE(s_->app.state(windowName), WindowState::Visible);
            checkShown(windowName);
            // "Vai" again shows the same window, not a new one.
            if (!first)
                first = form(windowName);
            QCOMPARE(form(windowName), first);

            click(windowName, commandFor(def, CommandRole::Return));
            QCOMPARE(visibleForms(), QStringList{"Form1"});
            checkShown("Form1");
            QVERIFY(qobject_cast<QRadioButton *>(form("Form1")->control(optionName))->isChecked());
        }
    }

    // Taken out of the maximised state and sized by the user, the window
    // keeps that size through "Vai" and "Ritorna", each page fitted to it;
    // maximised again, it stays so.
    void aWindowTheUserSizedKeepsItsSize()
    {
        // A Wayland client cannot take its own window out of the maximised
        // state and size it at once (the compositor's configure comes after):
        // there the user does it through the compositor.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            QSKIP("the window is taken out of the maximised state by the compositor");
        gui::MainWindow &top = *s_->port.mainWindow();
        // Once the window manager has maximised it, as the user finds it.
        checkShown("Form1");
        top.showNormal();
        QTRY_VERIFY(!maximisedNatively(*form("Form1")));
        const QSize sized = (top.screen()->availableGeometry().size() * 2) / 3;
        top.resize(sized);
        QTRY_COMPARE(top.size(), sized);
        const auto keptSize = [&](std::string_view shown) {
            QTRY_VERIFY(form(shown)->isVisible());
            QApplication::processEvents();
            QVERIFY2(!maximisedNatively(*form(shown)), shown.data());
            QCOMPARE(top.size(), sized);
            QCOMPARE(form(shown)->layoutScale(), gui::fittingScale(form(shown)->designSize(), form(shown)->size()));
        };
        click("Form1", "Option10");
        for (int round = 0; round < 2; ++round) {
            click("Form1", "Command1");
            keptSize("Form10");
            click("Form10", commandFor(*findWindowDef("Form10"), CommandRole::Return));
            keptSize("Form1");
        }
        // (Its frame, from the window manager, is not the point here.)
        top.showMaximized();
        QTRY_VERIFY(maximisedNatively(*form("Form1")));
        QTRY_VERIFY(top.width() > sized.width() && top.height() > sized.height());
        click("Form1", "Command1");
        QTRY_VERIFY(form("Form10")->isVisible());
        QApplication::processEvents();
        QVERIFY(maximisedNatively(*form("Form10")));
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
        HandlerContext(s_->app.port(), s_->app.numbers(), *s_->app.window("Form2")).setCaption("Label10", "1628,89");

        click("Form2", commandFor(*findWindowDef("Form2"), CommandRole::Return));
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
        // The close box of the program's window, while it shows Form10.
        QVERIFY(!form("Form10")->window()->close()); // refused: the core hides Form10 instead
        QCOMPARE(visibleForms(), QStringList{"Form1"});
        checkShown("Form1");
        QCOMPARE(s_->app.state("Form10"), WindowState::Hidden);
        QCOMPARE(s_->quits, 0);
    }

    void closeBoxOfTheMenuEndsTheProgram()
    {
        form("Form1")->window()->close();
        QCOMPARE(s_->quits, 1);
        QVERIFY(s_->app.ended());
        QCOMPARE(visibleForms(), QStringList{});
    }

    void esciEndsTheProgramAndNothingRunsAfterIt()
    {
        click("Form1", "Option14");
        click("Form1", "Command1");
        click("Form14", commandFor(*findWindowDef("Form14"), CommandRole::Exit));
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
