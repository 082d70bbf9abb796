// SPDX-License-Identifier: GPL-3.0-or-later
// A running program for the Qt tests: the real port and core, with the end of
// the program recorded instead of leaving the event loop.
#pragma once

#include "qt/appearance.h"
#include "qt/form_widget.h"
#include "qt/qt_port.h"
#include "shell/application.h"
#include "shell/windows.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string_view>

namespace velmora::testing {

struct Session {
    int quits = 0;
    gui::QtPort port{[this] { ++quits; }};
    Application app{port, Separators{U',', U'.'}};

    Session() { port.attach(app); }
};

inline QString qstr(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The command button of a window that plays a role.
inline std::string_view commandFor(const WindowDef &def, CommandRole role)
{
    for (const CommandBinding &b : def.commands)
        if (b.role == role)
            return b.command;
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
