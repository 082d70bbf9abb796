// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom of the calculator pages, as a browser's: Ctrl++ and Ctrl+- go one
// step up or down, Ctrl+0 back to 100 %. It multiplies the scale the page
// would have in its room; a page zoomed beyond its room scrolls. Kept between
// runs in the settings file.
#pragma once

#include <array>

namespace velmora::gui {

// The zoom levels in percent, smallest first; 100 is the page as fitted.
inline constexpr std::array<int, 13> kZoomSteps{50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
inline constexpr int kNormalZoom = 100;

// The step just above and just below percent (the same at either end).
int zoomedIn(int percent);
int zoomedOut(int percent);
// The step nearest to percent: what a value read back from a file becomes.
int nearestZoom(int percent);

} // namespace velmora::gui
