// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window/focus_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyleOption>

namespace velmora::gui {

namespace {

constexpr int kFrameWidth = 2;

// A style's icon, asked of the style the first time it is needed.
class DeferredStyleIcon : public QIconEngine {
public:
    DeferredStyleIcon(const QStyle *style, QStyle::StandardPixmap which)
        : style_(const_cast<QStyle *>(style)), which_(which)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new DeferredStyleIcon(*this); }

private:
    const QIcon &icon()
    {
        if (!read_) {
            read_ = true;
            if (style_)
                icon_ = style_->standardIcon(which_);
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    bool read_ = false;
    QIcon icon_;
};

} // namespace

void drawFocusFrame(QPainter &painter, const QRect &outer, const QColor &color)
{
    const QRect inner = outer.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);
    painter.save();
    painter.setClipRegion(QRegion(outer).subtracted(QRegion(inner)));
    painter.fillRect(outer, color);
    painter.restore();
}

QColor focusFrameColor(const QColor &background)
{
    // Relative luminance in the sRGB weights; the half-way point splits the
    // windows' colours (pale fills, yellow, green) from the dark ones.
    const double luminance = 0.2126 * background.redF() + 0.7152 * background.greenF() + 0.0722 * background.blueF();
    return luminance < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!(option->state & State_HasFocus))
        return;
    switch (element) {
    case CE_PushButton:
        // Inside the button's own bevel.
        drawFocusFrame(*painter, option->rect.adjusted(3, 3, -3, -3),
                       focusFrameColor(option->palette.color(QPalette::Button)));
        break;
    case CE_CheckBox:
    case CE_RadioButton: {
        // Round the whole coloured area, which is what reacts to a click.
        const QPalette::ColorRole role = widget ? widget->backgroundRole() : QPalette::Window;
        drawFocusFrame(*painter, option->rect, focusFrameColor(option->palette.color(role)));
        break;
    }
    default:
        break;
    }
}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    // Buttons, check boxes and options get the frame above instead of the
    // style's faint one.
    if (element == PE_FrameFocusRect && qobject_cast<const QAbstractButton *>(widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QIcon FocusFrameStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    switch (icon) {
    // Read when first drawn: the menu bar's overflow button (reading it asks
    // every image plugin) and the file dialog's toolbar and places, whose
    // images were decoded while the dialog was made, in the one long step
    // that keeps input waiting before its first frame.
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton:
    case SP_FileDialogBack:
    case SP_ArrowBack:
    case SP_ArrowForward:
    case SP_FileDialogToParent:
    case SP_FileDialogNewFolder:
    case SP_FileDialogListView:
    case SP_FileDialogDetailedView:
    case SP_DirIcon:
    case SP_DirOpenIcon:
    case SP_DirClosedIcon:
    case SP_DirHomeIcon:
    case SP_DriveHDIcon:
    case SP_ComputerIcon:
    case SP_FileIcon:
        return QIcon(new DeferredStyleIcon(baseStyle(), icon));
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

void installFocusFrameStyle()
{
    if (qobject_cast<FocusFrameStyle *>(QApplication::style()))
        return;
    // The proxy takes the current style over; the application owns the proxy.
    QApplication::setStyle(new FocusFrameStyle(QApplication::style()->name()));
}

} // namespace velmora::gui
