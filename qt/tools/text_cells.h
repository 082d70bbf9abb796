// SPDX-License-Identifier: GPL-3.0-or-later
// The cells of the tool windows' tables: text only, one line each.
#pragma once

#include <QStyledItemDelegate>

namespace velmora::gui {

// Paints a cell as the style does (the selection, the text in the row's
// colours, aligned and elided as the view says) with a focus frame that shows
// on every background, and lays its text out once. The style's own item
// painter measures every cell several times over (its check box, icon and text places, then the text again to
// elide it), which made most of the time a table window took to appear.
// For models that give text, alignment and font only: no icons or check
// boxes; an editable cell is edited as the styled delegate edits it.
class TextCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace velmora::gui
