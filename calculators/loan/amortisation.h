// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "values/calc_value.h"

namespace velmora {

// The longest repayment schedule the loan windows follow, in periods.
inline constexpr double kMaxPeriods = 1000000;

// Follows a loan payment by payment for the periods counted from `periods`
// (read once: floor(E) runs when E >= 1, none below 1). Each period the
// interest on the balance at `rate` / `perYear` is rounded half-up to cents,
// the rest of `payment` repays principal, and the balance, never rounded,
// goes down by it. Returns the balance: `principal` itself when no period runs,
// so that payment and perYear are then never read. More than kMaxPeriods
// periods fail before any is run.
CalcValue amortise(const Numbers &n, const CalcValue &principal, const CalcValue &rate, const CalcValue &payment,
                   const CalcValue &perYear, const CalcValue &periods);

} // namespace velmora
