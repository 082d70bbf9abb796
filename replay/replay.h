// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "replay/event.h"
#include "shell/application.h"

#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace velmora::replay {

// Runs the core with a scripted port: user actions come from script lines,
// prompt answers from a queue filled by "answer" and "cancel" lines, and every
// effect the program has is reported as an Event.
class Driver : private Port {
public:
    enum class Status { Continue, Exited, ScriptError };

    explicit Driver(std::function<void(const Event &)> sink);

    // Carries out one script line (1-based number for error reports).
    Status execute(std::string_view line, int lineNumber);

    Application &app() { return app_; }
    const Application &app() const { return app_; }

    // What the scripted printer answers; tests set it to exercise failures.
    void setPrintOutcome(PrintOutcome outcome) { printOutcome_ = outcome; }

private:
    void created(const Window &window) override;
    void shown(const Window &window) override;
    void hidden(const Window &window) override;
    void captionChanged(const Window &window, const ControlState &control) override;
    std::optional<std::string> ask(const Window &window, std::string_view prompt) override;
    void message(const Window &window, std::string_view text) override;
    PrintOutcome print(const Window &window) override;
    void quit() override;

    void emit(const Event &e);
    Status error(int line, std::string_view reason);
    void dump(std::string_view form);

    std::function<void(const Event &)> sink_;
    std::deque<std::optional<std::string>> answers_;
    PrintOutcome printOutcome_ = PrintOutcome::Printed;
    Application app_;
};

// Reads a script line by line and prints one JSON line per event, flushing
// after each. Returns the exit status: 0, or 2 after a script error.
int runScript(std::istream &in, std::ostream &out);

} // namespace velmora::replay
