// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/menu.h"
#include "shell/messages.h"
#include "shell/model.h"
#include "shell/port.h"
#include "values/calc_value.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Every window of the program, the menu first.
std::span<const WindowDef *const> allWindows();
const WindowDef *findWindowDef(std::string_view name);

using messages::kAppTitle;
using messages::kInsufficientData;

// The running program: its windows with their lifetime, navigation, and the
// dispatch of user actions to handlers. One instance per run. The first window
// is the menu; its roles name the topics it opens.
class Application {
public:
    using ResultListener = std::function<void(const Window &, const ResultRecord &)>;

    Application(Port &port, Separators separators, std::span<const WindowDef *const> windows = allWindows());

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
    // Whether the window carries the action, and whether it can be chosen now.
    bool hasMenu(std::string_view form, MenuAction action) const;
    bool menuEnabled(std::string_view form, MenuAction action) const;

    // Shows the window of a recorded result with every caption and tick as
    // recorded, nothing recomputed, in place of the visible window.
    bool reopen(std::string_view form, const ResultRecord &record);

    // Told of every result at once, before the click gives control back.
    void setResultListener(ResultListener listener) { resultListener_ = std::move(listener); }

    std::span<const WindowDef *const> windowDefs() const { return defs_; }
    std::string_view menuName() const { return defs_.front()->name; }

    bool ended() const { return ended_; }
    Port &port() { return port_; }

private:
    friend class HandlerContext;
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

// What a data-entry handler may do: ask, tell, read its own ticks and write its
// own labels. Arithmetic failures are thrown as CalcFailure and reported by the
// shell, so a handler writes its labels only after its computation succeeded.
class HandlerContext {
public:
    HandlerContext(Application &app, Window &window) : app_(app), window_(window) {}

    Window &window() { return window_; }
    const Numbers &numbers() const { return app_.numbers(); }

    // The answer exactly as typed; Cancel gives the empty text.
    std::string ask(std::string_view prompt);
    void message(std::string_view text);
    int check(std::string_view control) const;
    void setCaption(std::string_view control, std::string_view text);
    // The click has shown a result in these value labels: it is recorded.
    void resultShown(std::vector<std::string_view> resultLabels);

private:
    friend class Application;
    Application &app_;
    Window &window_;
    ResultRecord record_;
    bool resultShown_ = false;
};

} // namespace velmora
