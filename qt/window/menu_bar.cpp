// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window/menu_bar.h"

#include "qt/app/appearance.h"
#include "qt/printing/printing.h"
#include "qt/window/text.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace velmora::gui {

namespace {

// The platform's standard shortcut of an action, where it has one.
QKeySequence shortcutOf(MenuAction action)
{
    switch (action) {
    case MenuAction::Copy:
        return QKeySequence::Copy;
    case MenuAction::Print:
        return QKeySequence::Print;
    case MenuAction::Close:
        return QKeySequence::Close;
    case MenuAction::Quit:
        return QKeySequence::Quit;
    case MenuAction::Help:
        return QKeySequence::HelpContents;
    default:
        return {};
    }
}

} // namespace

MenuBar::MenuBar(QMainWindow &window, Application &app, std::function<std::string()> currentForm)
    : QObject(&window), app_(app), currentForm_(std::move(currentForm))
{
    QMenuBar *bar = window.menuBar();
    bar->setFont(windowFont());
    for (const MenuItem &item : menuItems()) {
        QMenu *menu = nullptr;
        for (const auto &[title, m] : menus_)
            if (title == item.menu)
                menu = m;
        if (!menu) {
            menu = bar->addMenu(fromUtf8(menuTitleText(item.menu)));
            menus_.emplace_back(item.menu, menu);
            // Enabled states change with results; they are read when a menu opens.
            connect(menu, &QMenu::aboutToShow, this, &MenuBar::update);
        }
        // A menu that prints: while it is open, what Qt's printing loads the
        // first time is loaded on a thread of its own.
        if (item.action == MenuAction::Print || item.action == MenuAction::Preview)
            connect(menu, &QMenu::aboutToShow, this, &preparePrinting);
        // Quit stands apart from the window's own actions, as on every desktop.
        if (item.action == MenuAction::Quit)
            menu->addSeparator();
        QAction *action = menu->addAction(fromUtf8(item.text));
        action->setObjectName(fromUtf8(item.script));
        action->setShortcut(shortcutOf(item.action));
        const MenuAction chosen = item.action;
        connect(action, &QAction::triggered, this, [this, chosen] {
            const std::string form = currentForm_();
            if (!form.empty())
                app_.menu(form, chosen);
        });
        actions_.emplace_back(item.action, action);
    }
}

void MenuBar::update()
{
    const std::string form = currentForm_();
    for (const auto &[action, qaction] : actions_) {
        const bool has = !form.empty() && app_.hasMenu(form, action);
        qaction->setVisible(has);
        qaction->setEnabled(has && app_.menuEnabled(form, action));
    }
    // A menu with nothing to show is left out (Modifica on the topic menu).
    for (const auto &[title, menu] : menus_) {
        bool any = false;
        for (const auto &[action, qaction] : actions_)
            any = any || (menuItem(action).menu == title && qaction->isVisible());
        menu->menuAction()->setVisible(any);
    }
}

} // namespace velmora::gui
