// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/application.h"
#include "shell/port.h"

#include <functional>
#include <memory>
#include <vector>

class QInputDialog;
class QWidget;
class QMessageBox;

namespace velmora::gui {

class FormWidget;
class MainWindow;

// The core's port onto Qt Widgets: one top-level window whose pages are the
// core's windows, dialogs and printing. The pages are created from their
// models on the core's request and live until the port is destroyed; showing
// and hiding a core window switches the page shown.
class QtPort : public Port {
public:
    // quitAction ends the program; by default it leaves the event loop.
    explicit QtPort(std::function<void()> quitAction = {});
    ~QtPort() override;

    // The application that receives the user's actions; set before start().
    void attach(Application &app) { app_ = &app; }

    // The window's widget, or nullptr when it is not created.
    FormWidget *form(std::string_view name) const;
    // The program's top-level window (created with the first core window), or
    // nullptr before it.
    MainWindow *mainWindow() const { return mainWindow_.get(); }

    void created(const Window &window) override;
    void shown(const Window &window) override;
    void hidden(const Window &window) override;
    void captionChanged(const Window &window, const ControlState &control) override;
    std::optional<std::string> ask(const Window &window, std::string_view prompt) override;
    void message(const Window &window, std::string_view text) override;
    PrintOutcome print(const Window &window) override;
    void quit() override;

private:
    MainWindow &ensureMainWindow();
    QInputDialog &promptDialog();
    QMessageBox &messageBox();
    void giveFocusBack(QWidget *before);

    Application *app_ = nullptr;
    std::function<void()> quitAction_;
    // Owns the pages and the two dialogs below (as Qt children).
    std::unique_ptr<MainWindow> mainWindow_;
    std::vector<FormWidget *> forms_;
    // One prompt and one message box for the whole run, reused each time.
    QInputDialog *prompt_ = nullptr;
    QMessageBox *messageBox_ = nullptr;
};

} // namespace velmora::gui
