// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

#include <functional>

class QStackedWidget;

namespace velmora::gui {

class FormWidget;

// The program's one top-level window. The core's windows are its pages: it
// shows one at a time, under that window's caption, so that going from one
// window to another only switches the content (no new native window, no map
// or unmap, the maximised state kept). Its central widget is the page stack,
// so a menu bar can be added above it with menuBar().
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // closeRequested runs when the user asks the window to close (its close
    // box); the window itself stays open.
    explicit MainWindow(std::function<void()> closeRequested);

    // Adds a page; the window takes it over.
    void addForm(FormWidget *form);
    // Makes the page the one shown, with its caption as the window's title;
    // shows the window active, focus on where the page's work starts. The
    // window is maximised, unless the user took it out of that state: then
    // it keeps the size and place the user gave it.
    void showForm(FormWidget &form);
    // The page was hidden by the core: when it is the one shown, the window
    // goes too.
    void hideForm(FormWidget &form);
    FormWidget *currentForm() const;

    // The pages' zoom in percent (one of kZoomSteps): Ctrl++, Ctrl+- and
    // Ctrl+0 change it, the status bar tells it, and the settings keep it.
    int zoomPercent() const { return zoom_; }
    void setZoomPercent(int percent);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitCurrentForm();

    std::function<void()> closeRequested_;
    QStackedWidget *stack_ = nullptr;
    int zoom_ = 100;
    // The user took the window out of the maximised state (and may have
    // sized it since).
    bool userSized_ = false;
};

} // namespace velmora::gui
