// SPDX-License-Identifier: GPL-3.0-or-later
#include "solvers/root_finder.h"

#include <cmath>
#include <limits>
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

std::optional<double> findRootAbove(const std::function<double(double)> &f, double lo, double start)
{
    if (!(start > lo && start > 0))
        return std::nullopt;
    const double flo = f(lo);
    if (!(flo < 0))
        return std::nullopt;
    double below = lo;
    double hi = start;
    for (;;) {
        const double fhi = f(hi);
        if (std::isnan(fhi))
            return std::nullopt;
        if (fhi >= 0)
            break;
        below = hi;
        hi *= 2;
        if (!std::isfinite(hi))
            return std::nullopt;
    }
    std::optional<double> root = findRoot(f, below, hi);
    // The range is open at lo: a root closer to lo than one step is the next double.
    if (root && *root <= lo)
        root = std::nextafter(lo, std::numeric_limits<double>::infinity());
    return root;
}

namespace {

// ln(a / b) for a and b of the same sign, also when the quotient overflows or
// underflows; NaN when they differ in sign or one is zero.
double logRatio(double a, double b)
{
    if (a == 0 || b == 0 || std::signbit(a) != std::signbit(b))
        return std::numeric_limits<double>::quiet_NaN();
    const double q = a / b;
    if (std::isnormal(q))
        return std::log(q);
    return std::log(std::fabs(a)) - std::log(std::fabs(b));
}

} // namespace

std::optional<double> solvePeriodsPerYear(double principal, double future, double ratePercent, double years)
{
    const double lnGrowth = logRatio(future, principal);
    const bool gains = ratePercent > 0;
    if (!((gains || ratePercent < 0) && years > 0 && std::isfinite(lnGrowth)))
        return std::nullopt;
    const double rate = ratePercent / 100;
    // A gain needs growth above 1, and neither side may pass the growth as N
    // grows without bound.
    if ((gains && !(lnGrowth > 0)) || !(lnGrowth < rate * years))
        return std::nullopt;
    // years * N * ln(1 + rate / N) - ln(future / principal) is increasing in N
    // (d/dN of N ln(1 + u) with u = rate / N is ln(1 + u) - u / (1 + u), above
    // 0 for every u > -1 but 0), so one sign change brackets the root. The base
    // 1 + rate / N is positive for N > 0 when the rate gains and for N > -rate
    // when it loses: there the left side starts at -ln(future / principal)
    // (N near 0) or at -inf (N = -rate).
    const double lowest = gains ? 0 : -rate;
    const auto f = [&](double n) {
        if (n == 0)
            return -lnGrowth;
        const double perPeriod = rate / n;
        const double logPerYear =
            std::isfinite(perPeriod) ? n * std::log1p(perPeriod) : n * (std::log(rate) - std::log(n));
        return years * logPerYear - lnGrowth;
    };
    return findRootAbove(f, lowest, gains ? 1 : 2 * lowest);
}

std::optional<double> solveAnnuityRate(double payment, double total, double count)
{
    if (!(payment > 0 && total > 0 && count > 0 && count != 1))
        return std::nullopt;
    const double lnTarget = logRatio(total, payment);
    const bool severalDeposits = count > 1;
    if (!(severalDeposits ? lnTarget > 0 : lnTarget < 0))
        return std::nullopt;
    // ln(((1 + r) ^ count - 1) / r): 0 at r = -1 and ln(count) at r = 0; it
    // rises steadily without bound for count > 1 and falls steadily towards
    // -inf for count < 1 (the factor is count times the mean of t ^ (count - 1)
    // for t between 1 and 1 + r, and t ^ (count - 1) rises or falls with t). So
    // the difference below, signed to rise with r, is negative at r = -1 and
    // turns positive once: one bracket above -1 holds the only root.
    const auto lnGrowth = [count](double r) {
        if (r == 0)
            return std::log(count);
        const double u = count * std::log1p(r);
        if (u > 40)
            return u + std::log1p(-std::exp(-u)) - std::log(r);
        return std::log(std::expm1(u) / r);
    };
    const auto f = [&](double r) { return severalDeposits ? lnGrowth(r) - lnTarget : lnTarget - lnGrowth(r); };
    if (f(0) == 0)
        return 0.0;
    return findRootAbove(f, -1, 1);
}

} // namespace velmora
