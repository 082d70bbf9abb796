// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflows/roots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace velmora::cashflows {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
// Cells narrower than this fraction of x are not halved further.
constexpr double kFinestCell = 1e-11;
// Cells the range is first cut into.
constexpr int kFirstCells = 1;

// A polynomial with whole exponents 0 = e_0 < e_1 < ... < e_m and non-zero
// coefficients, evaluated for 0 < x <= 1 together with the rounding bound of
// its sums.
//
// When the exponents fill most of their range (periods, daily dates) it is
// kept dense and split into kChains interleaved polynomials in y = x^kChains,
// P(x) = sum_j x^j Q_j(y), Q_j holding the coefficients of x^(i kChains + j):
// the chains are independent, so one pass over the coefficients evaluates them
// side by side (and the compiler can vectorise them) instead of waiting on one
// long chain of multiplications. Otherwise Horner's rule runs over the gaps
// between exponents, x^gap computed once per distinct gap.
class Polynomial {
public:
    static constexpr std::size_t kChains = 8;

    // exponents ascending and distinct, the first 0; coefficients non-zero.
    Polynomial(const std::vector<std::int64_t> &exponents, const std::vector<double> &coefficients)
    {
        const std::size_t m = exponents.size();
        const auto degree = static_cast<std::size_t>(exponents.back());
        // (A short series gains nothing from it, and keeps the tighter
        // rounding bound of the gaps' evaluation.)
        dense_ = m >= 64 && degree + 1 <= 4 * m;
        if (dense_) {
            rows_ = degree / kChains + 1;
            coef_.assign(rows_ * kChains, 0.0);
            absCoef_.assign(rows_ * kChains, 0.0);
            for (std::size_t k = 0; k < m; ++k) {
                // Stored from the highest row down, as Horner's rule reads them.
                const auto e = static_cast<std::size_t>(exponents[k]);
                const std::size_t at = (rows_ - 1 - e / kChains) * kChains + e % kChains;
                coef_[at] = coefficients[k];
                absCoef_[at] = std::fabs(coefficients[k]);
            }
            // Each term's value passes through 2 roundings a row in its
            // chain, 7 a row carried by the powers of the rounded y = x^8,
            // and some 16 in putting the chains together; its slope's, 4 a
            // row, 7 a row and some 24. Allowed for four times over.
            gamma_ = 2.0 * static_cast<double>(11 * rows_ + 24) * kEps;
            return;
        }
        coef_.reserve(m);
        absCoef_.reserve(m);
        for (std::size_t k = 0; k < m; ++k) {
            coef_.push_back(coefficients[m - 1 - k]);
            absCoef_.push_back(std::fabs(coefficients[m - 1 - k]));
        }
        std::map<std::int64_t, std::uint32_t> index;
        gapIndex_.reserve(m);
        for (std::size_t k = 1; k < m; ++k) {
            const std::int64_t gap = exponents[m - k] - exponents[m - k - 1];
            auto [it, added] = index.try_emplace(gap, static_cast<std::uint32_t>(gaps_.size()));
            if (added)
                gaps_.push_back(static_cast<double>(gap));
            gapIndex_.push_back(it->second);
        }
        w_.resize(gaps_.size());
        wb_.resize(gaps_.size());
        wb1_.resize(gaps_.size());
        wb2_.resize(gaps_.size());
        // Horner's rule with a power per step: each term carries at most
        // 2 m + 2 roundings.
        gamma_ = 4.0 * static_cast<double>(m + 2) * kEps;
    }

    struct Value {
        double f = 0;
        double error = 0; // a bound on the rounding of f
    };

    Value value(double x) const
    {
        if (dense_)
            return denseValue(x);
        for (std::size_t g = 0; g < gaps_.size(); ++g)
            w_[g] = std::pow(x, gaps_[g]);
        double p = coef_[0];
        double s = absCoef_[0];
        const std::size_t m = coef_.size();
        for (std::size_t k = 1; k < m; ++k) {
            const double w = w_[gapIndex_[k - 1]];
            p = p * w + coef_[k];
            s = s * w + absCoef_[k];
        }
        return {p, gamma_ * s};
    }

    struct Local {
        double f = 0;     // the value at x
        double slope = 0; // its derivative at x
        double error = 0; // a bound on the rounding of f
        double slopeError = 0;
        double curvature = 0; // a bound on |f''| over [x, b]
    };

    // At x, with the bounds over [x, b] (x <= b <= 1): the sums of absolute
    // values grow with x, so their values at b bound them on the whole cell.
    Local local(double x, double b) const
    {
        if (dense_)
            return denseLocal(x, b);
        for (std::size_t g = 0; g < gaps_.size(); ++g) {
            const double G = gaps_[g];
            w_[g] = std::pow(x, G);
            wb_[g] = std::pow(b, G);
            wb1_[g] = G * std::pow(b, G - 1);
            wb2_[g] = G * (G - 1) * std::pow(b, G - 2);
        }
        const double inverse = 1.0 / x;
        double p = coef_[0], dp = 0;
        double s = absCoef_[0], ds = 0, dds = 0;
        const std::size_t m = coef_.size();
        for (std::size_t k = 1; k < m; ++k) {
            const std::uint32_t g = gapIndex_[k - 1];
            const double w = w_[g];
            dp = dp * w + p * (gaps_[g] * w * inverse);
            p = p * w + coef_[k];
            const double wb = wb_[g], wb1 = wb1_[g], wb2 = wb2_[g];
            dds = dds * wb + 2 * ds * wb1 + s * wb2;
            ds = ds * wb + s * wb1;
            s = s * wb + absCoef_[k];
        }
        return {p, dp, gamma_ * s, gamma_ * ds, dds * (1 + gamma_)};
    }

private:
    static constexpr double kL = static_cast<double>(kChains);

    // x^0 .. x^kChains.
    static std::array<double, kChains + 1> powers(double x)
    {
        std::array<double, kChains + 1> w{};
        w[0] = 1;
        for (std::size_t j = 1; j <= kChains; ++j)
            w[j] = w[j - 1] * x;
        return w;
    }

    Value denseValue(double x) const
    {
        const std::array<double, kChains + 1> w = powers(x);
        const double y = w[kChains];
        double q[kChains] = {}, a[kChains] = {};
        const double *c = coef_.data();
        const double *ac = absCoef_.data();
        for (std::size_t i = 0; i < rows_; ++i, c += kChains, ac += kChains)
            for (std::size_t j = 0; j < kChains; ++j) {
                q[j] = q[j] * y + c[j];
                a[j] = a[j] * y + ac[j];
            }
        double p = 0, s = 0;
        for (std::size_t j = 0; j < kChains; ++j) {
            p += w[j] * q[j];
            s += w[j] * a[j];
        }
        return {p, gamma_ * s};
    }

    Local denseLocal(double x, double b) const
    {
        const std::array<double, kChains + 1> w = powers(x);
        const std::array<double, kChains + 1> wb = powers(b);
        const double y = w[kChains], yb = wb[kChains];
        // Q_j and Q_j' at y; A_j, A_j' and A_j''/2 at yb (A_j: Q_j's
        // coefficients made absolute), by the derivative chains of Horner's
        // rule.
        double q[kChains] = {}, dq[kChains] = {};
        double a[kChains] = {}, da[kChains] = {}, dda[kChains] = {};
        const double *c = coef_.data();
        const double *ac = absCoef_.data();
        for (std::size_t i = 0; i < rows_; ++i, c += kChains, ac += kChains)
            for (std::size_t j = 0; j < kChains; ++j) {
                dq[j] = dq[j] * y + q[j];
                q[j] = q[j] * y + c[j];
                dda[j] = dda[j] * yb + da[j];
                da[j] = da[j] * yb + a[j];
                a[j] = a[j] * yb + ac[j];
            }
        // d/dx x^j Q(x^L) = j x^(j-1) Q + L x^(j+L-1) Q', and the second
        // derivative likewise, term by term (the j = 0 terms have no x^(j-1)).
        const double dy = kL * w[kChains - 1];   // d(x^L)/dx
        const double dyb = kL * wb[kChains - 1]; // at b
        const double ddyb = kL * (kL - 1) * wb[kChains - 2];
        double p = 0, dp = 0, s = 0, ds = 0, dds = 0;
        for (std::size_t j = 0; j < kChains; ++j) {
            const double J = static_cast<double>(j);
            p += w[j] * q[j];
            dp += w[j] * dy * dq[j];
            s += wb[j] * a[j];
            const double A2 = 2 * dda[j];
            ds += wb[j] * dyb * da[j];
            dds += wb[j] * (dyb * dyb * A2 + ddyb * da[j]);
            if (j >= 1) {
                dp += J * w[j - 1] * q[j];
                ds += J * wb[j - 1] * a[j];
                dds += 2 * J * wb[j - 1] * dyb * da[j];
            }
            if (j >= 2)
                dds += J * (J - 1) * wb[j - 2] * a[j];
        }
        return {p, dp, gamma_ * s * (1 + gamma_), gamma_ * ds * (1 + gamma_), dds * (1 + gamma_)};
    }

    bool dense_ = false;
    std::size_t rows_ = 0;     // dense: coefficients per chain
    std::vector<double> coef_; // from the highest exponent down
    std::vector<double> absCoef_;
    std::vector<std::uint32_t> gapIndex_; // the gap before coef_[k + 1]
    std::vector<double> gaps_;            // distinct gaps
    mutable std::vector<double> w_, wb_, wb1_, wb2_;
    double gamma_ = 0;
};

struct FoundX {
    double x = 0;
    bool multiple = false;
    double from = 0, to = 0; // the cells it may lie in (a point for a simple root)
};

class SideSearch {
public:
    SideSearch(const Polynomial &p, std::int64_t &evaluations, bool &complete, std::stop_token stop)
        : p_(p), evaluations_(evaluations), complete_(complete), stop_(std::move(stop))
    {
    }

    // Whether the search must end here: too many evaluations, or a stop
    // asked for. Either leaves it incomplete.
    bool ending()
    {
        if (evaluations_ > kMostEvaluations || stop_.stop_requested())
            complete_ = false;
        return !complete_;
    }

    Polynomial::Value value(double x)
    {
        ++evaluations_;
        return p_.value(x);
    }

    // The one root of a bracket [a, b] where fa and fb have opposite signs,
    // by regula falsi (Illinois), halving it whenever three steps have not
    // shrunk it to half.
    double bracket(double a, double b, double fa, double fb)
    {
        int side = 0;
        double before = b - a;
        for (int iteration = 0; iteration < 200; ++iteration) {
            if (stop_.stop_requested()) {
                complete_ = false;
                break;
            }
            const double width = b - a;
            // Every third step checks that the last three have at least
            // halved the bracket; if not, this one halves it.
            bool halve = false;
            if (iteration % 3 == 2) {
                halve = width > 0.5 * before;
                before = width;
            }
            double c = halve ? 0.5 * (a + b) : (fa * b - fb * a) / (fa - fb);
            if (!(c > a && c < b))
                c = 0.5 * (a + b);
            if (c <= a || c >= b)
                break; // no double between a and b
            const double fc = value(c).f;
            if (fc == 0)
                return c;
            if ((fc < 0) == (fb < 0)) {
                b = c;
                fb = fc;
                if (side == -1)
                    fa *= 0.5;
                side = -1;
            } else {
                a = c;
                fa = fc;
                if (side == 1)
                    fb *= 0.5;
                side = 1;
            }
        }
        return std::fabs(fa) < std::fabs(fb) ? a : b;
    }

    static FoundX point(double x) { return {x, false, x, x}; }

    // Every root of the polynomial in [lo, hi].
    std::vector<FoundX> search(double lo, double hi, int signChanges)
    {
        std::vector<FoundX> found;
        if (signChanges == 0 || ending())
            return found;
        if (signChanges == 1) {
            // Exactly one positive root, and a simple one: it lies in the
            // range exactly when the ends' signs differ.
            const double flo = value(lo).f, fhi = value(hi).f;
            if (flo == 0)
                found.push_back({lo, false, lo, lo});
            else if (fhi == 0)
                found.push_back({hi, false, hi, hi});
            else if ((flo < 0) != (fhi < 0))
                found.push_back(point(bracket(lo, hi, flo, fhi)));
            return found;
        }
        // A value is known to be of its sign only beyond its rounding bound.
        struct Cell {
            double a, b, fa, fb, ea, eb;
        };
        std::vector<Cell> stack;
        std::vector<Cell> unresolved;
        std::vector<double> grid(kFirstCells + 1);
        std::vector<Polynomial::Value> values(kFirstCells + 1);
        for (int k = 0; k <= kFirstCells; ++k) {
            grid[k] = k == kFirstCells ? hi : lo + (hi - lo) * k / kFirstCells;
            values[k] = value(grid[k]);
        }
        for (int k = kFirstCells - 1; k >= 0; --k)
            stack.push_back({grid[k], grid[k + 1], values[k].f, values[k + 1].f, values[k].error, values[k + 1].error});
        const auto sure = [](double f, double e) { return std::fabs(f) > e; };
        while (!stack.empty()) {
            if (ending())
                break;
            const Cell c = stack.back();
            stack.pop_back();
            const double m = 0.5 * (c.a + c.b);
            const double h = 0.5 * (c.b - c.a);
            ++evaluations_;
            const Polynomial::Local at = p_.local(m, c.b);
            // |f(x)| >= |f(m)| - |f'(m)| h - f'' h^2 / 2 on the cell.
            const double reach = (std::fabs(at.slope) + at.slopeError) * h + 0.5 * at.curvature * h * h;
            if (std::fabs(at.f) - at.error > reach)
                continue;
            const bool finest = h <= kFinestCell * m || m <= c.a || m >= c.b;
            // The value stays within its own rounding over the whole cell:
            // nothing finer can be told here.
            if (std::fabs(at.f) + reach <= 2 * at.error || finest) {
                unresolved.push_back(c);
                continue;
            }
            // |f'(x)| >= |f'(m)| - f'' h: no turning point, at most one root,
            // and there exactly when the ends are of opposite sure signs.
            if (std::fabs(at.slope) - at.slopeError > at.curvature * h && sure(c.fa, c.ea) && sure(c.fb, c.eb)) {
                if ((c.fa < 0) != (c.fb < 0))
                    found.push_back(point(bracket(c.a, c.b, c.fa, c.fb)));
                continue;
            }
            stack.push_back({m, c.b, at.f, c.fb, at.error, c.eb});
            stack.push_back({c.a, m, c.fa, at.f, c.ea, at.error});
        }
        // Neighbouring cells where the value cannot be told from zero are one
        // root: simple when the value has sure, opposite signs on either
        // side, multiple (a tangency, or roots too close to part) otherwise.
        std::sort(unresolved.begin(), unresolved.end(), [](const Cell &l, const Cell &r) { return l.a < r.a; });
        for (std::size_t k = 0; k < unresolved.size();) {
            Cell run = unresolved[k];
            std::size_t j = k + 1;
            while (j < unresolved.size() && unresolved[j].a <= run.b) {
                if (unresolved[j].b > run.b) {
                    run.b = unresolved[j].b;
                    run.fb = unresolved[j].fb;
                    run.eb = unresolved[j].eb;
                }
                ++j;
            }
            const bool simple = sure(run.fa, run.ea) && sure(run.fb, run.eb) && (run.fa < 0) != (run.fb < 0);
            found.push_back({0.5 * (run.a + run.b), !simple, run.a, run.b});
            k = j;
        }
        return found;
    }

private:
    const Polynomial &p_;
    std::int64_t &evaluations_;
    bool &complete_;
    std::stop_token stop_;
};

int signChanges(const std::vector<double> &coefficients)
{
    int changes = 0;
    for (std::size_t k = 1; k < coefficients.size(); ++k)
        if ((coefficients[k] < 0) != (coefficients[k - 1] < 0))
            ++changes;
    return changes;
}

// The terms summed by exponent (in long double, so that equal exponents'
// amounts add exactly), ascending, zeros dropped.
std::pair<std::vector<std::int64_t>, std::vector<double>> summedByExponent(std::span<const Term> terms)
{
    const auto before = [](const Term &a, const Term &b) { return a.exponent < b.exponent; };
    std::vector<Term> sorted(terms.begin(), terms.end());
    if (!std::is_sorted(sorted.begin(), sorted.end(), before))
        std::stable_sort(sorted.begin(), sorted.end(), before);
    std::vector<std::int64_t> exponents;
    std::vector<double> coefficients;
    for (std::size_t k = 0; k < sorted.size();) {
        long double sum = 0;
        std::size_t j = k;
        for (; j < sorted.size() && sorted[j].exponent == sorted[k].exponent; ++j)
            sum += sorted[j].coefficient;
        if (sum != 0) {
            exponents.push_back(sorted[k].exponent);
            coefficients.push_back(static_cast<double>(sum));
        }
        k = j;
    }
    return {std::move(exponents), std::move(coefficients)};
}

} // namespace

RootSearch findRoots(std::span<const Term> terms, double unit, double lowRate, double highRate, std::stop_token stop)
{
    RootSearch out;
    // The terms summed by exponent, zeros dropped, the lowest exponent made 0
    // (a common power of x does not move any root).
    auto [exponents, coefficients] = summedByExponent(terms);
    if (coefficients.size() < 2)
        return out;
    const std::int64_t first = exponents.front();
    const std::int64_t last = exponents.back();
    for (std::int64_t &e : exponents)
        e -= first;
    const int changes = signChanges(coefficients);

    struct Found {
        Root root;
        double from, to; // the rates it may lie between
    };
    std::vector<Found> roots;
    // r >= 0: x = (1+r)^(-1/u) in [(1+rmax)^(-1/u), 1].
    if (highRate >= 0) {
        const Polynomial p(exponents, coefficients);
        SideSearch side(p, out.evaluations, out.complete, stop);
        const double lo = std::exp(-std::log1p(highRate) / unit);
        const auto rate = [&](double x) { return std::expm1(-unit * std::log(x)); };
        for (const FoundX &f : side.search(lo, 1.0, changes))
            roots.push_back({{rate(f.x), f.multiple}, rate(f.to), rate(f.from)});
    }
    // r <= 0: y = (1+r)^(1/u) in [(1+rmin)^(1/u), 1], on the reversed
    // polynomial y^E P(1/y).
    if (lowRate < 0) {
        std::vector<std::int64_t> reversedExponents(exponents.size());
        std::vector<double> reversedCoefficients(coefficients.size());
        const std::int64_t top = last - first;
        for (std::size_t k = 0; k < exponents.size(); ++k) {
            reversedExponents[k] = top - exponents[exponents.size() - 1 - k];
            reversedCoefficients[k] = coefficients[coefficients.size() - 1 - k];
        }
        const Polynomial p(reversedExponents, reversedCoefficients);
        SideSearch side(p, out.evaluations, out.complete, stop);
        const double lo = std::exp(std::log1p(lowRate) / unit);
        const auto rate = [&](double y) { return std::expm1(unit * std::log(y)); };
        for (const FoundX &f : side.search(lo, 1.0, changes))
            roots.push_back({{rate(f.x), f.multiple}, rate(f.from), rate(f.to)});
    }
    std::sort(roots.begin(), roots.end(), [](const Found &a, const Found &b) { return a.from < b.from; });
    // A root met from both sides (r = 0), or by two cells that touch, is one.
    double reach = -2;
    for (const Found &f : roots) {
        if (f.root.rate <= lowRate || f.root.rate >= highRate)
            continue;
        if (!out.roots.empty() && f.from <= reach + 1e-10 * (1 + std::fabs(reach))) {
            Root &previous = out.roots.back();
            previous.multiple = previous.multiple || f.root.multiple;
            reach = std::max(reach, f.to);
            continue;
        }
        out.roots.push_back(f.root);
        reach = f.to;
    }
    return out;
}

std::vector<double> valuesAt(std::span<const Term> terms, double unit, std::span<const double> rates,
                             std::stop_token stop)
{
    std::vector<double> out(rates.size(), 0.0);
    auto [exponents, coefficients] = summedByExponent(terms);
    if (coefficients.empty())
        return out;
    const std::int64_t first = exponents.front();
    const std::int64_t last = exponents.back();
    const std::int64_t top = last - first;
    std::vector<std::int64_t> shifted(exponents.size()), reversed(exponents.size());
    std::vector<double> reversedCoefficients(coefficients.size());
    for (std::size_t k = 0; k < exponents.size(); ++k) {
        shifted[k] = exponents[k] - first;
        reversed[k] = top - exponents[exponents.size() - 1 - k];
        reversedCoefficients[k] = coefficients[coefficients.size() - 1 - k];
    }
    const Polynomial p(shifted, coefficients);
    const Polynomial reversedP(reversed, reversedCoefficients);
    for (std::size_t k = 0; k < rates.size(); ++k) {
        const double r = rates[k];
        if (!(r > -1) || stop.stop_requested()) {
            out[k] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        // x = (1+r)^(-1/u): the value is x^first P(x) for x <= 1, and
        // y^(-last) R(y) with y = 1/x on the reversed polynomial otherwise.
        const double lx = -std::log1p(r) / unit;
        if (lx <= 0)
            out[k] = p.value(std::exp(lx)).f * std::exp(static_cast<double>(first) * lx);
        else
            out[k] = reversedP.value(std::exp(-lx)).f * std::exp(static_cast<double>(last) * lx);
    }
    return out;
}

} // namespace velmora::cashflows
