// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/application.h"
#include "window/model.h"

#include <QFont>
#include <QSize>
#include <QWidget>

#include <string>
#include <vector>

class QScrollArea;

namespace velmora::gui {

// The content of one Window: its controls laid out from the control table on a
// canvas, centred in a scroll area. The layout is drawn at the scale that suits
// the room the widget is given (fittingScale, fonts included) times the zoom
// the user chose; where that does not fit, the scroll area still reaches
// every control. User actions go to the core.
class FormWidget : public QWidget {
    Q_OBJECT
public:
    FormWidget(const Window &window, Application &app);

    const std::string &formName() const { return name_; }
    const WindowDef &def() const { return def_; }
    // The caption of the window (also its windowTitle()).
    QString caption() const { return windowTitle(); }
    // The control's widget, or nullptr.
    QWidget *control(std::string_view name) const;
    // The layout, designSize() times layoutScale() large.
    QWidget *canvas() const { return canvas_; }
    QScrollArea *scrollArea() const { return scroll_; }
    // The client size of the design, grown to hold every control, at scale 1.
    QSize designSize() const { return designSize_; }

    // The scale the controls are laid out at: the zoom times fittingScale()
    // of the design in the widget's size.
    double layoutScale() const { return scale_; }
    // The zoom (1 for 100 %), which the layout follows at once.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // Lays the controls out for the widget's size and zoom.
    void fitRoom();
    // Lays the controls out at scale; the widget keeps it until its size
    // changes. Printing lays a window out at 1 for the time it paints it.
    void setLayoutScale(double scale);

    void setCaption(const ControlState &control);
    // An option or check box the core changed.
    void setValue(const ControlState &control);
    // Gives the keyboard focus to where work on the window starts: its
    // data-entry button, else "Vai", else the first control of its focus
    // order.
    void focusStart();

protected:
    // The close box asks the core, which hides the window or ends the program.
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Control {
        const ControlSpec *row;
        QWidget *widget;
    };

    // The same font at the same scale as the scaled layout.
    struct ScaledFont {
        std::string_view family;
        double size;
        bool bold;
        QFont font;
    };

    QWidget *makeControl(const ControlState &state);
    QFont scaledFont(const ControlSpec &row);
    void setTabOrder(const WindowDef &def);
    void leave();

    Application &app_;
    const WindowDef &def_;
    std::string name_;
    QSize designSize_;
    double scale_ = 1.0;
    double zoom_ = 1.0;
    QScrollArea *scroll_ = nullptr;
    QWidget *canvas_ = nullptr;
    std::vector<Control> controls_;
    std::vector<ScaledFont> fonts_;
};

// Lays a window out as designed (scale 1) for as long as it lives, then at the
// scale it had again: whatever paints a window onto a page or a file (which
// renders its canvas at the design size) does it under one of these.
class DesignScale {
public:
    explicit DesignScale(FormWidget &form) : form_(form), shown_(form.layoutScale()) { form_.setLayoutScale(1.0); }
    ~DesignScale() { form_.setLayoutScale(shown_); }
    DesignScale(const DesignScale &) = delete;
    DesignScale &operator=(const DesignScale &) = delete;

private:
    FormWidget &form_;
    double shown_;
};

// A caption as button text: '&' stands for itself, not for a shortcut.
QString buttonText(std::string_view caption);

// The command button that plays role on the window, or an empty name.
std::string_view commandFor(const WindowDef &def, CommandRole role);

} // namespace velmora::gui
