// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu_bar.h"

#include "window/model.h"

#include <stdexcept>

namespace velmora {

namespace {

// clang-format off
constexpr MenuItem kItems[] = {
    {MenuAction::ExportPdf, MenuTitle::File,  "Esporta &PDF…",              "pdf"},
    {MenuAction::ExportXlsx, MenuTitle::File, "Esporta &foglio di calcolo (.xlsx)…", "xlsx"},
    {MenuAction::Print,     MenuTitle::File,  "&Stampa…",                   "print"},
    {MenuAction::Preview,   MenuTitle::File,  "&Anteprima di stampa…",      "preview"},
    {MenuAction::Close,     MenuTitle::File,  "&Chiudi",                    "close"},
    {MenuAction::Quit,      MenuTitle::File,  "&Esci",                      "quit"},
    {MenuAction::Copy,      MenuTitle::Edit,  "&Copia risultati",           "copy"},
    {MenuAction::Schedule,  MenuTitle::Tools, "&Piano di ammortamento…",    "schedule"},
    {MenuAction::Plan,      MenuTitle::Tools, "Piano di un p&restito…",     "plan"},
    {MenuAction::History,   MenuTitle::Tools, "&Cronologia…",               "history"},
    {MenuAction::Flows,     MenuTitle::Tools, "&Flussi di cassa…",          "flows"},
    {MenuAction::Days,      MenuTitle::Tools, "&Giorni tra due date…",      "days"},
    {MenuAction::Help,      MenuTitle::Help,  "&Guida",                     "help"},
    {MenuAction::About,     MenuTitle::Help,  "&Informazioni su Velmora",   "about"},
};
// clang-format on

} // namespace

// The span covers a constant table with static storage, so it and the items' texts stay valid for
// the whole run.
std::span<const MenuItem> menuItems()
{
    return kItems;
}

// Every action needs a row in the table: one added to the enum alone makes this throw. The
// reference points into the table and stays valid.
const MenuItem &menuItem(MenuAction action)
{
    for (const MenuItem &item : kItems)
        if (item.action == action)
            return item;
    throw std::logic_error("a menu action with no item");
}

// The comparison is exact and case-sensitive: "pdf" gives ExportPdf, "PDF" gives nullopt. An
// unknown name is an ordinary answer here, whereas menuItem() throws.
std::optional<MenuAction> menuActionNamed(std::string_view script)
{
    for (const MenuItem &item : kItems)
        if (item.script == script)
            return item.action;
    return std::nullopt;
}

std::string_view menuTitleText(MenuTitle title)
{
    switch (title) {
    case MenuTitle::File:
        return "&File";
    case MenuTitle::Edit:
        return "&Modifica";
    case MenuTitle::Tools:
        return "S&trumenti";
    case MenuTitle::Help:
        return "&Aiuto";
    }
    // Reached only by a value outside the enum, which gets an empty text.
    return {};
}

// Decides from the window's definition alone, so the answer never changes during a run;
// menuEnabled() adds whether a result is there. A topic window with data entry and no loan role,
// for example, carries ExportPdf and Close but not Schedule.
bool hasMenuAction(const WindowDef &def, bool isMenu, MenuAction action)
{
    switch (action) {
    case MenuAction::ExportPdf:
    case MenuAction::ExportXlsx:
    case MenuAction::Print:
    case MenuAction::Preview:
    case MenuAction::Copy:
        // Without a data entry command a window produces no result to send.
        return !def.roles.dataEntry.empty();
    case MenuAction::Close:
        return !isMenu;
    case MenuAction::Schedule:
        return def.roles.loan != nullptr;
    case MenuAction::Quit:
    case MenuAction::Plan:
    case MenuAction::History:
    case MenuAction::Flows:
    case MenuAction::Days:
    case MenuAction::Help:
    case MenuAction::About:
        return true;
    }
    // A new action must be added to a case above, or no window will carry it.
    return false;
}

} // namespace velmora
