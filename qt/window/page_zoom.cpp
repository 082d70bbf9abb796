// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window/page_zoom.h"

#include <algorithm>
#include <cstdlib>

namespace velmora::gui {

int zoomedIn(int percent)
{
    // Strictly above, so a percent already on a step still moves: 100 gives 110.
    const auto above = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), percent);
    return above == kZoomSteps.end() ? kZoomSteps.back() : *above;
}

int zoomedOut(int percent)
{
    // The step before this one is strictly below percent: 105 gives 100, 100 gives 90.
    const auto atOrAbove = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), percent);
    return atOrAbove == kZoomSteps.begin() ? kZoomSteps.front() : *(atOrAbove - 1);
}

int nearestZoom(int percent)
{
    // A tie goes to the first, smaller step: 105 becomes 100.
    return *std::min_element(kZoomSteps.begin(), kZoomSteps.end(),
                             [percent](int a, int b) { return std::abs(a - percent) < std::abs(b - percent); });
}

} // namespace velmora::gui
