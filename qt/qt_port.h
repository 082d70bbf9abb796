// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/application.h"
#include "shell/port.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmora::gui {

class FormWidget;

// The core's port onto Qt Widgets: real windows, dialogs and printing. The
// windows are created from their models on the core's request and live until
// the port is destroyed.
class QtPort : public Port {
public:
    // quitAction ends the program; by default it leaves the event loop.
    explicit QtPort(std::function<void()> quitAction = {});
    ~QtPort() override;

    // The application that receives the user's actions; set before start().
    void attach(Application &app) { app_ = &app; }

    // The window's widget, or nullptr when it is not created.
    FormWidget *form(std::string_view name) const;

    void created(const Window &window) override;
    void shown(const Window &window) override;
    void hidden(const Window &window) override;
    void captionChanged(const Window &window, const ControlState &control) override;
    std::optional<std::string> ask(const Window &window, std::string_view prompt) override;
    void message(const Window &window, std::string_view text) override;
    PrintOutcome print(const Window &window) override;
    void quit() override;

private:
    Application *app_ = nullptr;
    std::function<void()> quitAction_;
    std::vector<std::unique_ptr<FormWidget>> forms_;
};

} // namespace velmora::gui
