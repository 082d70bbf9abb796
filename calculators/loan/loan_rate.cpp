// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/loan/loan_rate.h"

#include "solvers/root_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// What one unit paid at the end of each of n periods is worth at the periodic
// rate r > -1; n at r = 0, its limit. log1p and expm1 keep it exact near 0.
// Next to -1 it can exceed every double: it is capped at the largest one, so
// that the root finder only sees finite values.
double annuityFactor(double r, double n)
{
    if (r == 0)
        return n;
    return std::min(-std::expm1(-n * std::log1p(r)) / r, kLargest);
}

} // namespace

std::optional<double> loanPeriodRate(double principal, double payment, double periods)
{
    if (!(principal > 0 && payment > 0 && periods > 0 && std::isfinite(periods)))
        return std::nullopt;
    // The factor falls from above every bound next to -1, through `periods`
    // at 0, towards 0 as r grows: there is exactly one rate.
    const double sought = principal / payment;
    const auto gap = [&](double r) { return annuityFactor(r, periods) - sought; };

    if (sought <= periods) {
        // r >= 0. The factor is below 1 / r, so at 2 / sought it is below
        // sought / 2; beyond the largest double there is no rate to give.
        return findRoot(gap, 0, std::min(2 / sought, kLargest));
    }

    // -1 < r < 0. Where (1 + r)^-n = 2 * sought + 2 the factor exceeds
    // 2 * sought + 1, so the rate lies above that point.
    const double nextToMinusOne = std::nextafter(-1.0, 0.0);
    double lo = std::expm1(-(std::log(2.0) + std::log1p(sought)) / periods);
    if (!(lo > nextToMinusOne && gap(lo) > 0))
        lo = nextToMinusOne;
    if (!(gap(lo) > 0))
        return lo;
    return findRoot(gap, lo, 0);
}

} // namespace velmora
