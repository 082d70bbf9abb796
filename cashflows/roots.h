// SPDX-License-Identifier: GPL-3.0-or-later
// Every rate at which a series of flows is worth nothing, in a given range.
//
// The flows are terms c·(1+r)^(-e/u): an exponent e (a period, or a number of
// days) over a unit u (1 for periods, 365 for days). With x = (1+r)^(-1/u)
// the value is a polynomial with whole exponents, searched for r >= 0 on
// x in [(1+rmax)^(-1/u), 1]; for r <= 0 the same roots are searched on its
// reverse polynomial in y = 1/x (the value carried to the last flow), so that
// every power evaluated lies in (0, 1] and nothing overflows.
//
// What is guaranteed. The range is cut into cells. On each cell the value at
// the middle, its slope and a bound on the second derivative (from the
// absolute values of the coefficients, at the cell's far end) either prove
// that the cell holds no root, or that the value is monotone there (then one
// root exactly where the ends' signs differ, refined by bracketing), or the
// cell is halved. Rounding is allowed for by the error bound of the sums. So:
// - every root where the value changes sign is found, however close to
//   another one (down to 10^-11 of x, where two roots are shown as one);
// - where the value touches zero without crossing (a double root, a
//   tangency) the root is reported, marked as multiple, when the value and
//   its slope there are both zero to within the rounding of the sums; a
//   value that comes that close to zero is indistinguishable from a root;
// - a cluster of roots closer than 10^-11 of x is reported once, as multiple.
// The search stops after kMostEvaluations evaluations; `complete` then says
// that the range was not wholly searched (never seen on a series of 100 000
// terms, but said rather than hidden). It also stops, incomplete, as soon as
// a stop is asked for on `stop` (the series changed meanwhile: what was found
// is of no use).
#pragma once

#include <cstdint>
#include <span>
#include <stop_token>
#include <vector>

namespace velmora::cashflows {

struct Term {
    std::int64_t exponent = 0; // >= 0
    double coefficient = 0;
};

struct Root {
    double rate = 0;       // as a fraction: 0.1 is 10 %
    bool multiple = false; // the value touches zero without crossing, or a cluster
};

struct RootSearch {
    std::vector<Root> roots; // ascending
    bool complete = true;
    std::int64_t evaluations = 0;
};

inline constexpr std::int64_t kMostEvaluations = 2000000;

// The lowest and highest rates searched (open range): -99,99 % to 10 000 %.
inline constexpr double kLowestRate = -0.9999;
inline constexpr double kHighestRate = 100.0;

// terms: in any order, exponents repeated allowed (they are summed).
RootSearch findRoots(std::span<const Term> terms, double unit, double lowRate = kLowestRate,
                     double highRate = kHighestRate, std::stop_token stop = {});

// The value, sum of c (1+r)^(-e/u), at each rate (a fraction above -1), as
// the search evaluates it (in double precision: for drawing, not for the
// figures shown); too large a value is infinite, a rate at or below -1 NaN.
// Once a stop is asked for on `stop`, the values not yet computed are NaN.
std::vector<double> valuesAt(std::span<const Term> terms, double unit, std::span<const double> rates,
                             std::stop_token stop = {});

} // namespace velmora::cashflows
