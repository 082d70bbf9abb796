// SPDX-License-Identifier: GPL-3.0-or-later
// A running program for the Qt tests: the real port and core, with the end of
// the program recorded instead of leaving the event loop.
#pragma once

#include "app/application.h"
#include "calculators/loan/plan_fields.h"
#include "calculators/loan/plan_session.h"
#include "calculators/loan/schedule.h"
#include "program/windows.h"
#include "qt/app/appearance.h"
#include "qt/tools/compare_window.h"
#include "qt/tools/days_window.h"
#include "qt/tools/flows_window.h"
#include "qt/tools/history_window.h"
#include "qt/tools/plan_window.h"
#include "qt/tools/schedule_window.h"
#include "qt/window/form_widget.h"
#include "qt/window/main_window.h"
#include "qt/window/qt_port.h"
#include "qt/window/text.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

struct Session {
    int quits = 0;
    gui::QtPort port;
    Application app{port, Separators{U',', U'.'}, allWindows()};

    Session() : port([this] { ++quits; }) { port.attach(app); }
};

// Windows built straight from their definitions through the real port, with
// no navigation: what the tests of their drawing need.
struct BuiltWindows {
    Session session;
    std::vector<std::unique_ptr<Window>> windows;

    gui::FormWidget *build(const WindowDef &def)
    {
        windows.push_back(std::make_unique<Window>(def));
        session.port.created(*windows.back());
        session.port.shown(*windows.back());
        // Laid out for the screen, as the user first sees it.
        if (QWidget *top = session.port.mainWindow(); top && QTest::qWaitForWindowExposed(top))
            QApplication::processEvents();
        return session.port.form(def.name);
    }
};

// Whether the window system holds the program's window maximised: the state
// of the native window, which the offscreen platform keeps apart from the
// widget's own windowState().
inline bool maximisedNatively(const QWidget &form)
{
    const QWindow *native = form.window()->windowHandle();
    return native && form.window()->isVisible() && (native->windowStates() & Qt::WindowMaximized);
}

// The program's own conversion of the core's UTF-8, under a short name.
inline QString qstr(std::string_view text)
{
    return gui::fromUtf8(text);
}

// The command button of a window that plays a role.
inline std::string_view commandFor(const WindowDef &def, CommandRole role)
{
    for (const CommandBinding &b : def.commands)
        if (b.role == role)
            return b.command;
    return {};
}

// The menu's options and the windows they open, from the menu's description.
inline std::span<const Topic> menuTopics()
{
    return allWindows().front()->roles.topics;
}

// A prompt a window asks, as its description has it, for the dialogs' tests.
inline std::string aPrompt()
{
    return std::string(findWindowDef("Form10")->roles.prompts.back());
}

inline std::string_view optionFor(std::string_view form)
{
    for (const Topic &t : menuTopics())
        if (form == t.form)
            return t.option;
    return {};
}

// The program's windows of their own, by the names openToolWindow knows.
inline QStringList toolWindowNames()
{
    return {QStringLiteral("schedule"),   QStringLiteral("history"), QStringLiteral("plan"),
            QStringLiteral("comparison"), QStringLiteral("flows"),   QStringLiteral("days")};
}

// Opens one of them through the port, as the program's menus and windows
// do, with something in it: a thirty-year loan's schedule, the history of
// the keeper the session was given, a plan, two offers compared, two cash
// flows. The session's application must have started.
inline QWidget *openToolWindow(Session &s, const QString &which)
{
    constexpr Separators italian{U',', U'.'};
    gui::QtPort &port = s.port;
    Window &menu = *s.app.window(s.app.menuName());
    if (which == QLatin1String("schedule")) {
        port.showSchedule(Schedule::build(LoanTerms{ScheduleKind::TermGiven, CalcValue("599,55"), CalcValue("100000"),
                                                    CalcValue("6"), CalcValue("12"), CalcValue("30"), "Form16"},
                                          Numbers(italian)));
        return port.scheduleWindow();
    }
    if (which == QLatin1String("history")) {
        port.openHistory(menu);
        return port.historyWindow();
    }
    PlanConditions loan;
    setPlanField(loan, PlanField::Capital, "100.000", italian);
    setPlanField(loan, PlanField::Rate, "4", italian);
    setPlanField(loan, PlanField::Term, "10", italian);
    if (which == QLatin1String("plan")) {
        port.showPlan(loan);
        if (gui::PlanWindow *plan = port.planWindow())
            plan->waitForPlan();
        return port.planWindow();
    }
    if (which == QLatin1String("comparison")) {
        PlanComparison offers;
        offers.add(Plan::compute(loan));
        setPlanField(loan, PlanField::Rate, "3,5", italian);
        offers.add(Plan::compute(loan));
        port.showComparison(offers);
        return port.compareWindow();
    }
    if (which == QLatin1String("flows")) {
        port.openFlows(menu);
        if (gui::FlowsWindow *flows = port.flowsWindow(); flows && flows->sheet().flows().empty())
            flows->paste(QStringLiteral("0\t-1.000,00\n1\t1.100,00\n"));
        return port.flowsWindow();
    }
    if (which == QLatin1String("days")) {
        port.openDays(menu);
        return port.daysWindow();
    }
    return nullptr;
}

// Runs action on the modal dialog as soon as one is open (from inside its
// event loop).
inline void whenModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

} // namespace velmora::testing
