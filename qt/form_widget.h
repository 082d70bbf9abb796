// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/application.h"
#include "shell/model.h"

#include <QSize>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

class QScrollArea;

namespace velmora::gui {

// The top-level window of one Window: its controls laid out from the control
// table on a fixed canvas, inside a scroll area so that a screen smaller than
// the design still reaches every control. User actions go to the core.
class FormWidget : public QWidget {
    Q_OBJECT
public:
    FormWidget(const Window &window, Application &app);

    const std::string &formName() const { return name_; }
    // The control's widget, or nullptr.
    QWidget *control(std::string_view name) const;
    // The fixed layout, at least designSize() large.
    QWidget *canvas() const { return canvas_; }
    QScrollArea *scrollArea() const { return scroll_; }
    // The client size of the design, grown to hold every control.
    QSize designSize() const { return designSize_; }

    void setCaption(const ControlState &control);
    // Shows the window maximised and makes it the active window.
    void showActive();
    // Hides the window and gives back its native window and backing store
    // (several megabytes for a maximised window); the widgets and everything
    // they show stay, and the next show creates the native window again.
    void hideAndRelease();

protected:
    // The close box asks the core, which hides the window or ends the program.
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeControl(const ControlState &state);
    void setTabOrder(const WindowDef &def);

    Application &app_;
    std::string name_;
    QSize designSize_;
    QScrollArea *scroll_ = nullptr;
    QWidget *canvas_ = nullptr;
    std::vector<std::pair<std::string_view, QWidget *>> controls_;
};

// A caption as button text: '&' stands for itself, not for a shortcut.
QString buttonText(std::string_view caption);

} // namespace velmora::gui
