// SPDX-License-Identifier: GPL-3.0-or-later
// What the schedule and history windows share for the keyboard and screen
// readers: a table that Tab leaves, buttons with mnemonics, and the role of a
// window.
#pragma once

#include <QString>

#include <string_view>

class QAbstractItemView;
class QWidget;

namespace velmora::gui {

// caption with an '&' before the first `key`: Alt+key presses it.
QString withMnemonic(std::string_view caption, QChar key);

// Tab and Shift+Tab leave the table for the window's next or previous control
// (the arrows move inside it), and the current cell is drawn with a frame of
// the highlight colour, as readable as the selection.
void leaveTableByTab(QAbstractItemView &table);

// A screen reader is told that window is a window (a frame with its title as
// its name), not a plain panel.
void announceAsWindow(QWidget &window);

} // namespace velmora::gui
