// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/model.h"
#include "shell/port.h"
#include "values/calc_value.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

// Every window of the program, Form1 to Form19, in order.
std::span<const WindowDef *const> allWindows();
const WindowDef *findWindowDef(std::string_view name);

// Fixed texts of the program.
inline constexpr std::string_view kAppTitle = "Velmora";
inline constexpr std::string_view kInsufficientData = "I DATI INTRODOTTI NON SONO SUFFICIENTI -- RIPROVA ";

// The running program: the nineteen windows with their lifetime, navigation,
// and the dispatch of user actions to handlers. One instance per run.
class Application {
public:
    Application(Port &port, Separators separators);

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

    bool ended() const { return ended_; }
    Port &port() { return port_; }

private:
    friend class HandlerContext;
    Window &create(const WindowDef &def);
    void show(std::string_view form);
    void hide(Window &w);
    void exitProgram();
    void runHandler(Window &w, const Handler &handler);

    Port &port_;
    Numbers numbers_;
    std::array<std::unique_ptr<Window>, 19> windows_;
    std::array<WindowState, 19> windowStates_{};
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

private:
    Application &app_;
    Window &window_;
};

} // namespace velmora
