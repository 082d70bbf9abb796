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
    if (!(ratePercent > 0 && years > 0 && lnGrowth > 0))
        return std::nullopt;
    const double rate = ratePercent / 100;
    // The growth as N grows without bound.
    if (!(lnGrowth < rate * years))
        return std::nullopt;
    // years * N * ln(1 + rate / N) - ln(future / principal): increasing in N,
    // -ln(future / principal) as N nears 0.
    const auto f = [&](double n) {
        if (n == 0)
            return -lnGrowth;
        const double perPeriod = rate / n;
        const double logPerYear =
            std::isfinite(perPeriod) ? n * std::log1p(perPeriod) : n * (std::log(rate) - std::log(n));
        return years * logPerYear - lnGrowth;
    };
    return findRootAbove(f, 0, 1);
}

std::optional<double> solveAnnuityRate(double payment, double total, double count)
{
    if (!(payment > 0 && total > 0 && count > 1))
        return std::nullopt;
    const double lnTarget = logRatio(total, payment);
    if (!(lnTarget > 0))
        return std::nullopt;
    // ln(((1 + r) ^ count - 1) / r): 0 at r = -1, ln(count) at r = 0, increasing.
    const auto lnGrowth = [count](double r) {
        if (r == 0)
            return std::log(count);
        const double u = count * std::log1p(r);
        if (u > 40)
            return u + std::log1p(-std::exp(-u)) - std::log(r);
        return std::log(std::expm1(u) / r);
    };
    const auto f = [&](double r) { return lnGrowth(r) - lnTarget; };
    if (f(0) == 0)
        return 0.0;
    return findRootAbove(f, -1, 1);
}

} // namespace velmora
