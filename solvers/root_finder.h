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

} // namespace velmora
