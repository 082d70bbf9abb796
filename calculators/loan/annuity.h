// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "values/calc_value.h"

namespace velmora {

// 1 - 1 / ((i / 100) / N + 1) ^ (N * A): the share of N * A payments that
// interest takes, which the principal and payment windows both divide by or
// multiply with. One Numbers operation a step, in the order written.
inline CalcValue annuityDiscount(const Numbers &n, const CalcValue &i, const CalcValue &N, const CalcValue &A)
{
    CalcValue b = n.div(i, CalcValue(100));
    b = n.div(b, N);
    b = n.add(b, CalcValue(1));
    const CalcValue m = n.mul(N, A);
    const CalcValue p = n.pow(b, m);
    const CalcValue r = n.div(CalcValue(1), p);
    return n.sub(CalcValue(1), r);
}

} // namespace velmora
