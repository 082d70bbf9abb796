// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class Window;
struct ControlState;

enum class PrintOutcome { Printed, NoPrinter, Failed };

// The core's only contact with the outside: the Qt front end implements it with
// real windows and dialogs, velmora-replay with a script. The core decides what
// happens; the port renders it and reports the user's answers.
class Port {
public:
    virtual ~Port() = default;

    // The window was created from its definition (before its first show).
    virtual void created(const Window &window) = 0;
    // Not modal: shows the window maximised and makes it active.
    virtual void shown(const Window &window) = 0;
    virtual void hidden(const Window &window) = 0;
    // The program set a control's caption (already stored in the model).
    virtual void captionChanged(const Window &window, const ControlState &control) = 0;

    // Modal input prompt titled "Velmora" over the window: the typed text
    // after OK, nullopt after Cancel or closing.
    virtual std::optional<std::string> ask(const Window &window, std::string_view prompt) = 0;
    // Modal message box titled "Velmora", one OK button, no icon.
    virtual void message(const Window &window, std::string_view text) = 0;
    // Sends an image of the window as it now looks to the default printer.
    virtual PrintOutcome print(const Window &window) = 0;
    // Ends the program at once.
    virtual void quit() = 0;
};

} // namespace velmora
