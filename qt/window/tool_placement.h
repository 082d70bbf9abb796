// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's windows of their own (schedule, history, cash flows,
// days, loan plan, comparison) open: on the screen of the program's
// window, at the size the user last gave them (or one that uses the screen),
// never larger than the screen's available area, and in front of the
// program's window (a transient child of it).
#pragma once

#include <QSize>

class QWidget;

namespace velmora::gui {

// A window of the program's own, by the name its size is kept under.
struct ToolWindow {
    const char *name;
    // The client width it asks for, and the share of the available height it
    // takes when the user never sized it.
    int preferredWidth;
    double heightShare;
};

inline constexpr ToolWindow kScheduleWindow{"schedule", 1200, 0.9};
inline constexpr ToolWindow kHistoryWindow{"history", 900, 0.7};
inline constexpr ToolWindow kFlowsWindow{"flows", 1000, 0.9};
inline constexpr ToolWindow kDaysWindow{"days", 900, 0.7};
inline constexpr ToolWindow kPlanWindow{"plan", 1200, 0.9};
inline constexpr ToolWindow kComparisonWindow{"comparison", 900, 0.7};

// Sizes and places window for the screen of over and keeps its minimum size
// within that screen's available area; the size it is given then is kept
// when it is closed (and between runs).
void placeToolWindow(QWidget &window, const QWidget &over, const ToolWindow &kind);

// Shows window in front of over, as a transient child of it.
void presentToolWindow(QWidget &window, QWidget &over);

} // namespace velmora::gui
