// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window/main_window.h"

#include "messages/messages.h"
#include "qt/app/appearance.h"
#include "qt/app/settings.h"
#include "qt/window/accessibility.h"
#include "qt/window/form_widget.h"
#include "qt/window/page_zoom.h"
#include "qt/window/text.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QWindow>

namespace velmora::gui {

namespace {

// Where the window goes when the user takes it out of the maximised state; its
// size then is the first page's (the menu's) design client size.
constexpr int kNormalLeft = 120;
constexpr int kNormalTop = 465;

} // namespace

MainWindow::MainWindow(std::function<void()> closeRequested) : closeRequested_(std::move(closeRequested))
{
    setObjectName(QStringLiteral("velmora"));
    installAccessibility(*this);
    stack_ = new QStackedWidget(this);
    setCentralWidget(stack_);

    zoom_ = nearestZoom(rememberedZoom());
    // As in a browser; Ctrl+= too, the same key as + without Shift on many
    // keyboards.
    const auto zoomKey = [this](const QKeySequence &keys, auto step) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, step] { setZoomPercent(step(zoom_)); });
    };
    zoomKey(QKeySequence::ZoomIn, zoomedIn);
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_Equal), zoomedIn);
    zoomKey(QKeySequence::ZoomOut, zoomedOut);
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_0), [](int) { return kNormalZoom; });
}

void MainWindow::setZoomPercent(int percent)
{
    percent = nearestZoom(percent);
    if (percent != zoom_) {
        zoom_ = percent;
        rememberZoom(percent);
        // The other pages follow when they are shown.
        if (FormWidget *form = currentForm())
            form->setZoom(zoom_ / 100.0);
    }
    statusBar()->showMessage(fromUtf8(messages::zoomLevel(zoom_)), 3000);
}

void MainWindow::addForm(FormWidget *form)
{
    // The page gets its whole design size below the menu bar, so that it is
    // laid out at its own scale (no fonts fitted to a smaller one) until the
    // window is maximised.
    if (stack_->count() == 0) {
        const QSize size = form->size() + QSize(0, menuBar()->sizeHint().height());
        setGeometry(QRect(QPoint(twipsToPixels(kNormalLeft), twipsToPixels(kNormalTop)), size));
    }
    stack_->addWidget(form);
}

FormWidget *MainWindow::currentForm() const
{
    return qobject_cast<FormWidget *>(stack_->currentWidget());
}

void MainWindow::showForm(FormWidget &form)
{
    stack_->setCurrentWidget(&form);
    setWindowTitle(form.caption());
    form.setZoom(zoom_ / 100.0);
    // A page that was not shown since the window changed size has not been
    // laid out for it yet.
    if (isVisible())
        fitCurrentForm();
    constexpr Qt::WindowStates kFull = Qt::WindowMaximized | Qt::WindowFullScreen;
    const bool minimised = windowState() & Qt::WindowMinimized;
    if (!isVisible() || minimised || (!userSized_ && !(windowState() & kFull))) {
        if (userSized_)
            showNormal();
        else
            showMaximized();
        // A new native window: a new screen may scale the pages differently.
        if (QWindow *handle = windowHandle())
            connect(handle, &QWindow::screenChanged, this, &MainWindow::fitCurrentForm, Qt::UniqueConnection);
    }
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
    form.focusStart();
}

void MainWindow::fitCurrentForm()
{
    if (FormWidget *form = currentForm()) {
        form->resize(stack_->size());
        form->fitRoom();
    }
}

void MainWindow::hideForm(FormWidget &form)
{
    if (currentForm() == &form)
        hide();
}

void MainWindow::changeEvent(QEvent *event)
{
    // Only a change the window system makes to the window on screen is the
    // user's: the window's own maximising happens before it is shown.
    if (event->type() == QEvent::WindowStateChange && isVisible()) {
        constexpr Qt::WindowStates kFull = Qt::WindowMaximized | Qt::WindowFullScreen;
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        const Qt::WindowStates now = windowState();
        if (now & kFull)
            userSized_ = false;
        else if ((before & kFull) && !(now & Qt::WindowMinimized))
            userSized_ = true;
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    closeRequested_();
}

} // namespace velmora::gui
