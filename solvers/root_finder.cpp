// SPDX-License-Identifier: GPL-3.0-or-later
#include "solvers/root_finder.h"

#include <cmath>
#include <numeric>

namespace velmora {

std::optional<double> findRoot(const std::function<double(double)> &f, double lo, double hi)
{
    if (!(lo <= hi))
        return std::nullopt;
    double flo = f(lo);
    const double fhi = f(hi);
    if (flo == 0)
        return lo;
    if (fhi == 0)
        return hi;
    if (std::isnan(flo) || std::isnan(fhi) || std::signbit(flo) == std::signbit(fhi))
        return std::nullopt;
    for (;;) {
        const double mid = std::midpoint(lo, hi);
        if (mid <= lo || mid >= hi)
            break;
        const double fmid = f(mid);
        if (fmid == 0)
            return mid;
        if (std::signbit(fmid) == std::signbit(flo)) {
            lo = mid;
            flo = fmid;
        } else {
            hi = mid;
        }
    }
    // lo and hi are neighbours: take the one with the smaller residual.
    return std::fabs(flo) <= std::fabs(f(hi)) ? lo : hi;
}

} // namespace velmora
