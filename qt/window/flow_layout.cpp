// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window/flow_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace velmora::gui {

// Lays items out left to right and starts a new line when the next one does not fit. Measuring and
// placing share arrange(), so heightForWidth() and setGeometry() break lines at the same items for
// the same width. Items that report isEmpty() are skipped and take no gap.
FlowLayout::FlowLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items; takeAt(0) returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
}

int FlowLayout::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? horizontalGap() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect room = rect.marginsRemoved(contentsMargins());
    int x = room.x();
    int y = room.y();
    int lineHeight = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        // No wider than the room, but the item's minimum wins when the room is narrower still.
        const QSize size =
            item->sizeHint().boundedTo(QSize(room.width(), item->sizeHint().height())).expandedTo(item->minimumSize());
        // right() is the last pixel inside, hence the + 1. In a room 200 wide, with items of 90
        // and a gap of 6, the second ends at 186 and stays; the third would end at 282 and wraps.
        // An item at the line's start stays there however wide.
        if (x > room.x() && x + size.width() > room.right() + 1) {
            x = room.x();
            y += lineHeight + verticalGap();
            lineHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + horizontalGap();
        lineHeight = std::max(lineHeight, size.height());
    }
    // y already includes the top margin, so only the bottom one is added.
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}

int FlowLayout::horizontalGap() const
{
    const QWidget *w = parentWidget();
    const int gap = w ? w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w) : -1;
    // A negative metric, from the style or for want of a parent, falls back to 6 pixels.
    return gap >= 0 ? gap : 6;
}

int FlowLayout::verticalGap() const
{
    const QWidget *w = parentWidget();
    const int gap = w ? w->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, w) : -1;
    return gap >= 0 ? gap : 6;
}

} // namespace velmora::gui
