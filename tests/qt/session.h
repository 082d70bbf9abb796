// SPDX-License-Identifier: GPL-3.0-or-later
// A running program for the Qt tests: the real port and core, with the end of
// the program recorded instead of leaving the event loop.
#pragma once

#include "app/application.h"
#include "program/windows.h"
#include "qt/app/appearance.h"
#include "qt/window/form_widget.h"
#include "qt/window/main_window.h"
#include "qt/window/qt_port.h"
#include "qt/window/text.h"

#include <QApplication>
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
