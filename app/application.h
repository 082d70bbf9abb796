// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/menu_bar.h"
#include "values/calc_value.h"
#include "window/handler_context.h"
#include "window/model.h"
#include "window/port.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The running program: its windows with their lifetime, navigation, and the
// dispatch of user actions to handlers. One instance per run. It is given the
// program's windows, the menu first; the menu's roles name the topics it opens.
class Application {
public:
    using ResultListener = std::function<void(const Window &, const ResultRecord &)>;

    Application(Port &port, Separators separators, std::span<const WindowDef *const> windows);

    // Creates Form1 and shows it.
    void start();

    void setSeparators(Separators separators) { numbers_ = Numbers(separators); }
    const Numbers &numbers() const { return numbers_; }

    WindowState state(std::string_view form) const;
    // The window, or nullptr when it is not created yet.
    Window *window(std::string_view form);
    const Window *window(std::string_view form) const;

    // User actions. Each returns false when it cannot be carried out (unknown
    // window or control, window not visible); nothing happens then.
    bool selectOption(std::string_view option); // on Form1
    bool setCheck(std::string_view form, std::string_view check, int value);
    bool click(std::string_view form, std::string_view command);
    bool close(std::string_view form); // the title bar's close box

    // A menu bar action on a visible window.
    enum class MenuOutcome { Done, Unavailable, Disabled };
    MenuOutcome menu(std::string_view form, MenuAction action);
    // Whether the window carries the action, and whether it can be chosen now
    // (the report, print, copy and schedule actions once the window shows a
    // result).
    bool hasMenu(std::string_view form, MenuAction action) const;
    bool menuEnabled(std::string_view form, MenuAction action) const;

    // Shows the window of a recorded result with every caption and tick as
    // recorded, nothing recomputed, in place of the visible window.
    bool reopen(std::string_view form, const ResultRecord &record);

    // Told of every result at once, before the click gives control back.
    void setResultListener(ResultListener listener) { resultListener_ = std::move(listener); }

    std::span<const WindowDef *const> windowDefs() const { return defs_; }
    // The description of the window with that id, or nullptr.
    const WindowDef *windowDef(std::string_view form) const;
    std::string_view menuName() const { return defs_.front()->name; }

    bool ended() const { return ended_; }
    Port &port() { return port_; }

private:
    Window &create(const WindowDef &def);
    void show(std::string_view form);
    void hide(Window &w);
    void exitProgram();
    void runHandler(Window &w, const Handler &handler);
    std::size_t indexOf(std::string_view form) const;

    Port &port_;
    Numbers numbers_;
    std::span<const WindowDef *const> defs_;
    std::vector<std::unique_ptr<Window>> windows_;
    std::vector<WindowState> windowStates_;
    ResultListener resultListener_;
    bool ended_ = false;
};

} // namespace velmora
