// SPDX-License-Identifier: GPL-3.0-or-later
// The one conversion between an annual rate in per cent and the rate of one
// period as a fraction, in the operation order every window uses.
#pragma once

#include "values/calc_value.h"

namespace velmora {

// i / N / 100.
inline CalcValue ratePerPeriod(const Numbers &n, const CalcValue &annualPercent, const CalcValue &perYear)
{
    return n.div(n.div(annualPercent, perYear), CalcValue(100));
}

// r * N * 100.
inline CalcValue annualPercent(const Numbers &n, const CalcValue &perPeriod, const CalcValue &perYear)
{
    return n.mul(n.mul(perPeriod, perYear), CalcValue(100));
}

} // namespace velmora
