// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window/tool_placement.h"

#include "qt/app/settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace velmora::gui {

namespace {

QMargins marginsOf(const QWidget &w)
{
    const QRect frame = w.frameGeometry();
    const QRect client = w.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The window manager's frame around the window: as it framed it last time,
// else as it frames the program's window when that is not maximised (many
// window managers drop the borders of a maximised window), else a title bar
// and thin borders.
QMargins frameOf(const QWidget &window, const QWidget &over)
{
    const auto framed = [](const QMargins &m) { return m.top() > 0 || m.left() > 0; };
    if (const QMargins own = marginsOf(window); window.testAttribute(Qt::WA_WState_Created) && framed(own))
        return own;
    if (const QMargins main = marginsOf(over); over.isVisible() && !over.isMaximized() && framed(main))
        return main;
    return {4, 30, 4, 4};
}

// Moves, and if need be shrinks, a shown window so that its whole frame lies
// within the available area of its screen.
void keepWithinScreen(QWidget &window)
{
    QScreen *screen = window.screen();
    if (!screen || !window.isVisible() || window.isMaximized() || window.isFullScreen())
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (available.contains(frame))
        return;
    const QMargins margins = marginsOf(window);
    const QSize room = available.marginsRemoved(margins).size();
    if (window.minimumWidth() > room.width() || window.minimumHeight() > room.height())
        window.setMinimumSize(window.minimumSize().boundedTo(room));
    const QSize size = window.size().boundedTo(room);
    if (size != window.size())
        window.resize(size);
    const QSize outer = size.grownBy(margins);
    QPoint corner = frame.topLeft();
    corner.setX(std::clamp(corner.x(), available.left(), available.right() + 1 - outer.width()));
    corner.setY(std::clamp(corner.y(), available.top(), available.bottom() + 1 - outer.height()));
    if (corner != frame.topLeft())
        window.move(corner);
}

// For a short while after a window is shown, while the window manager frames
// and places it, keeps it within the screen.
class FirstPlacement : public QObject {
public:
    explicit FirstPlacement(QWidget &window) : QObject(&window), window_(window)
    {
        window.installEventFilter(this);
        for (const int ms : {50, 200, 600})
            QTimer::singleShot(ms, this, [this] { keepWithinScreen(window_); });
        QTimer::singleShot(1000, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            QTimer::singleShot(0, this, [this] { keepWithinScreen(window_); });
        return false;
    }

private:
    QWidget &window_;
};

constexpr const char *kKeeperProperty = "velmoraKeepsSize";

// Keeps the size the user gave a window when it is hidden (closed).
class SizeKeeper : public QObject {
public:
    SizeKeeper(QWidget &window, const char *name) : QObject(&window), window_(window), name_(name)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &window_ && event->type() == QEvent::Hide && window_.isWindow())
            rememberWindowSize(name_, window_.size());
        return false;
    }

private:
    QWidget &window_;
    const char *name_;
};

} // namespace

void placeToolWindow(QWidget &window, const QWidget &over, const ToolWindow &kind)
{
    if (!window.property(kKeeperProperty).toBool()) {
        new SizeKeeper(window, kind.name);
        window.setProperty(kKeeperProperty, true);
    }

    QScreen *screen = over.screen() ? over.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameOf(window, over);
    const QRect room = available.marginsRemoved(frame);

    // The layout's minimum, where the screen holds it; else the screen's
    // room (the content then shares less than it asks for).
    window.setMinimumSize(window.minimumSizeHint().boundedTo(room.size()).expandedTo(QSize(1, 1)));

    QSize size = rememberedWindowSize(kind.name).value_or(
        QSize(kind.preferredWidth, static_cast<int>(std::lround(room.height() * kind.heightShare))));
    size = size.boundedTo(room.size()).expandedTo(window.minimumSize());
    window.resize(size);

    // Centred over the program's window, then moved as little as needed for
    // the whole frame to lie within the available area.
    QRect client(QPoint(), size);
    client.moveCenter(over.geometry().center());
    client.moveLeft(std::clamp(client.left(), room.left(), room.right() + 1 - size.width()));
    client.moveTop(std::clamp(client.top(), room.top(), room.bottom() + 1 - size.height()));
    // QWidget::move places the frame's top-left corner.
    window.move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

void presentToolWindow(QWidget &window, QWidget &over)
{
    // Native windows for both, so that the window system learns that this one
    // belongs to the program's window before it maps it.
    over.winId();
    window.winId();
    if (QWindow *handle = window.windowHandle())
        handle->setTransientParent(over.windowHandle());
    window.show();
    new FirstPlacement(window);
    window.raise();
    window.activateWindow();
}

} // namespace velmora::gui
