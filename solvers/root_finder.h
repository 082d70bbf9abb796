// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

namespace velmora {

// Finds x in [lo, hi] with f(x) = 0 by bisection, to full double precision
// (until lo and hi are neighbouring doubles). f(lo) and f(hi) must differ in
// sign, or one of them be zero; otherwise there is no bracketed root and the
// result is nullopt. f must be finite on [lo, hi]. Bisection cannot run away,
// and takes at most about 2100 steps over the whole range of doubles.
std::optional<double> findRoot(const std::function<double(double)> &f, double lo, double hi);

// Finds the root of f on the open range (lo, +inf) when f(lo) < 0 (f may give
// its limit at lo) and f turns non-negative somewhere above lo: the upper end
// is tried at start, 2 start, 4 start, ... (start > lo, start > 0) until f is
// no longer negative there, then the last bracket is narrowed by findRoot.
// nullopt when f(lo) is not below 0, or f stays negative up to the largest
// doubles, or f gives NaN on the way.
std::optional<double> findRootAbove(const std::function<double(double)> &f, double lo, double start);

// The number of compounding periods a year N with
// principal * (1 + ratePercent / 100 / N) ^ (N * years) = future, on the range
// where the base is positive: N > 0 for a positive rate, N > -ratePercent / 100
// for a negative one. The left side grows steadily with N towards
// principal * e^(ratePercent * years / 100), from principal (rate above 0) or
// from 0 (rate below 0), so a root exists exactly when years > 0 and
// 1 < future / principal < e^(ratePercent * years / 100) for a positive rate,
// 0 < future / principal < e^(ratePercent * years / 100) for a negative one;
// nullopt otherwise, and for a zero rate (the sum never changes).
std::optional<double> solvePeriodsPerYear(double principal, double future, double ratePercent, double years);

// The rate per period r > -1 with payment * ((1 + r) ^ count - 1) / r = total,
// the left side taken as payment * count at r = 0, for payment and total above
// 0 and count above 0. For count > 1 the factor ((1 + r) ^ count - 1) / r
// grows steadily from 1 (as r nears -1) without bound, so a root exists exactly
// when total > payment; for count < 1 it falls steadily from 1 towards 0, so a
// root exists exactly when total < payment. nullopt otherwise, and for count 1
// (a single deposit: the factor is 1 whatever the rate).
std::optional<double> solveAnnuityRate(double payment, double total, double count);

} // namespace velmora
