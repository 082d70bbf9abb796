// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar every window carries: which actions a window has, their texts,
// and the names scripts use for them. The core decides; the front ends render.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace velmora {

struct WindowDef;

enum class MenuAction {
    ExportPdf,
    ExportXlsx,
    Print,
    Preview,
    Close,
    Quit,
    Copy,
    Schedule,
    Plan,
    History,
    Flows,
    Days,
    Help,
    About
};

enum class MenuTitle { File, Edit, Tools, Help };

struct MenuItem {
    MenuAction action;
    MenuTitle menu;
    std::string_view text;   // with & before the mnemonic
    std::string_view script; // the name of the action in scripts
};

// Every action, in the order of the menus.
std::span<const MenuItem> menuItems();
const MenuItem &menuItem(MenuAction action);
std::optional<MenuAction> menuActionNamed(std::string_view script);
std::string_view menuTitleText(MenuTitle title);

// Whether a window carries an action at all: the menu has no report, copy or
// close; only the loan windows have the schedule; every window has the loan
// plan (on a loan window's result it starts from that loan).
bool hasMenuAction(const WindowDef &def, bool isMenu, MenuAction action);

} // namespace velmora
