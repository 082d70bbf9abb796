// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/text_cells.h"

#include "qt/app/appearance.h"
#include "qt/window/focus_style.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QtMath>

namespace velmora::gui {

void TextCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
    if (enabled && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;

    // The row's background, as the style's item panel fills it.
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    else if (option.features & QStyleOptionViewItem::Alternate)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::AlternateBase));

    QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        QFont font = option.font;
        if (const QVariant f = index.data(Qt::FontRole); f.isValid())
            font = qvariant_cast<QFont>(f).resolve(font);
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (const QVariant a = index.data(Qt::TextAlignmentRole); a.isValid())
            alignment = Qt::Alignment(a.toInt());
        // The style's margin on either side of an item's text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QRect room = option.rect.adjusted(margin, 0, -margin, 0);
        const QFontMetricsF metrics(font);
        qreal advance = metrics.horizontalAdvance(text);
        if (advance > room.width()) {
            text = QFontMetrics(font).elidedText(text, option.textElideMode, room.width());
            advance = metrics.horizontalAdvance(text);
        }
        // Placed as the style places its one line: the line's top on a whole
        // pixel, the text where its alignment puts it on that line.
        const int height = qCeil(metrics.ascent() + metrics.descent());
        int top = room.top();
        if (alignment & Qt::AlignVCenter)
            top += (room.height() - height) / 2;
        else if (alignment & Qt::AlignBottom)
            top += room.height() - height;
        qreal left = room.left();
        const Qt::Alignment across = QStyle::visualAlignment(option.direction, alignment);
        if (across & Qt::AlignRight)
            left += room.width() - advance;
        else if (across & Qt::AlignHCenter)
            left += (room.width() - advance) / 2;
        painter->save();
        painter->setFont(font);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setClipRect(option.rect);
        painter->drawText(QPointF(left, top + metrics.ascent()), text);
        painter->restore();
    }

    if (option.state & QStyle::State_HasFocus) {
        // The current cell in a 2-pixel frame of black or white, whichever
        // reads better on the cell (selected or not), in every theme: the
        // style's own dotted line hardly shows.
        const QColor under =
            option.palette.color(group, selected                                              ? QPalette::Highlight
                                        : (option.features & QStyleOptionViewItem::Alternate) ? QPalette::AlternateBase
                                                                                              : QPalette::Base);
        drawFocusFrame(*painter, option.rect, textColourOn(under, std::nullopt));
    }
}

} // namespace velmora::gui
