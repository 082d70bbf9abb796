// SPDX-License-Identifier: GPL-3.0-or-later
// Prints, for driving the real program from outside, where to click (in twips
// from the window's top left) the menu's options and the buttons that open and
// close every window, with the captions to wait for. Buttons are hit at their
// centre, option buttons just inside their left edge, where the indicator
// stands whatever the length of the caption:
//   go <x> <y>
//   topic <option> <x> <y> <form> <return-x> <return-y> <window caption>
// and, for the menu bar, the letters (mnemonics) that open each menu and
// choose each of its actions that opens a window, in the menus' order:
//   menu <menu letter> <item letter> <action's script name>
#include "app/application.h"
#include "program/windows.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using velmora::CommandRole;
using velmora::ControlSpec;
using velmora::WindowDef;

const ControlSpec *control(const WindowDef &def, std::string_view name)
{
    for (const ControlSpec &c : def.controls)
        if (c.name == name)
            return &c;
    return nullptr;
}

const ControlSpec *withRole(const WindowDef &def, CommandRole role)
{
    for (const velmora::CommandBinding &b : def.commands)
        if (b.role == role)
            return control(def, b.command);
    return nullptr;
}

int centreX(const ControlSpec &c)
{
    return c.left + c.width / 2;
}

// 225 twips are fifteen pixels at 96 dpi.
int indicatorX(const ControlSpec &c)
{
    return c.left + 225;
}

// The letter after '&' in a menu text, lower case.
char mnemonic(std::string_view text)
{
    const std::size_t at = text.find('&');
    return at == std::string_view::npos || at + 1 >= text.size()
               ? '?'
               : static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + 1])));
}

int centreY(const ControlSpec &c)
{
    return c.top + c.height / 2;
}

// The menu's options in the order of the windows they open.
constexpr std::string_view kOptions[] = {"Option1",  "Option2",  "Option3",  "Option4",  "Option5",  "Option6",
                                         "Option7",  "Option8",  "Option10", "Option11", "Option12", "Option13",
                                         "Option14", "Option15", "Option16", "Option17", "Option18", "Option19"};

} // namespace

int main()
{
    const auto windows = velmora::allWindows();
    const WindowDef &menu = *windows[0];
    const ControlSpec *go = withRole(menu, CommandRole::Go);
    if (!go)
        return 1;
    std::printf("go %d %d\n", centreX(*go), centreY(*go));
    for (std::size_t k = 0; k < std::size(kOptions); ++k) {
        const ControlSpec *option = control(menu, kOptions[k]);
        const WindowDef &topic = *windows[k + 1];
        const ControlSpec *back = withRole(topic, CommandRole::Return);
        if (!option || !back)
            return 1;
        std::printf("topic %s %d %d %s %d %d %s\n", std::string(option->name).c_str(), indicatorX(*option),
                    centreY(*option), std::string(topic.name).c_str(), centreX(*back), centreY(*back),
                    std::string(topic.caption).c_str());
    }
    // The data-entry buttons, for the windows that have one.
    for (std::size_t k = 1; k < windows.size(); ++k)
        if (const ControlSpec *entry = withRole(*windows[k], CommandRole::DataEntry))
            std::printf("entry %s %d %d\n", std::string(windows[k]->name).c_str(), centreX(*entry), centreY(*entry));
    // Every menu action that opens a window (not Chiudi, Esci, Copia).
    for (const velmora::MenuItem &item : velmora::menuItems()) {
        using velmora::MenuAction;
        if (item.action == MenuAction::Close || item.action == MenuAction::Quit || item.action == MenuAction::Copy)
            continue;
        std::printf("menu %c %c %s\n", mnemonic(velmora::menuTitleText(item.menu)), mnemonic(item.text),
                    std::string(item.script).c_str());
    }
    return 0;
}
