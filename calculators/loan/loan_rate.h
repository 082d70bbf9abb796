// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace velmora {

// The periodic rate r > -1 at which `periods` payments of `payment` repay
// `principal`: payment * (1 - (1 + r)^-periods) / r = principal, with
// payment * periods as the value at r = 0. The three must be above 0. The rate
// is negative when the payments add up to less than the principal. A rate
// closer to -1 than any double gives the double next to -1; nullopt when the
// rate is too large for a double.
std::optional<double> loanPeriodRate(double principal, double payment, double periods);

} // namespace velmora
