// SPDX-License-Identifier: GPL-3.0-or-later
// Getting a window that is not shown yet ready to appear at once.
#pragma once

class QWidget;

namespace velmora::gui {

// Draws window, not shown yet, once into its own backing store (making its
// native window if needed). That paint reads what its views show, lays out
// its text, renders the glyphs and button faces it needs, delivers the size
// changes Qt keeps for hidden widgets and touches every page of the store,
// so that the paint when the window is shown only redraws. A shown window is
// left alone.
void drawAhead(QWidget &window);

} // namespace velmora::gui
