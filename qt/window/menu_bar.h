// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/application.h"

#include <QObject>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace velmora::gui {

// The menu bar of the program's window: its menus and actions come from the
// core's table, and each window shows the actions the core says it has. A
// chosen action goes to the core for the window shown.
class MenuBar : public QObject {
    Q_OBJECT
public:
    // currentForm names the window shown now (empty when none).
    MenuBar(QMainWindow &window, Application &app, std::function<std::string()> currentForm);

    // Shows the actions of the window now shown, enabled as the core says.
    void update();

private:
    Application &app_;
    std::function<std::string()> currentForm_;
    std::vector<std::pair<MenuAction, QAction *>> actions_;
    std::vector<std::pair<MenuTitle, QMenu *>> menus_;
};

} // namespace velmora::gui
