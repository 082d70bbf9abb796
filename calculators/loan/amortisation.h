// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "values/calc_value.h"

#include <cstdint>

namespace velmora {

// The longest repayment schedule the loan windows follow, in periods.
inline constexpr double kMaxPeriods = 1000000;

// One period of the loan loop, in two halves so that a schedule can look at the
// interest before it decides how the period is paid. Every loop over a loan
// (Form16, Form17 and the amortisation schedule) runs exactly these operations
// in this order, so they all see the same balances.
//
// The interest of a period on the balance at its start: balance * rate, then
// / perYear, then rounded half-up to cents.
inline CalcValue periodInterest(const Numbers &n, const CalcValue &balance, const CalcValue &rate,
                                const CalcValue &perYear)
{
    const CalcValue owed = n.mul(balance, rate);
    const CalcValue perPeriod = n.div(owed, perYear);
    return n.roundHalfUp(perPeriod, 2);
}

// The rest of the payment repays principal; the balance, never rounded, goes
// down by it.
inline void repayPrincipal(const Numbers &n, CalcValue &balance, const CalcValue &payment, const CalcValue &interest)
{
    const CalcValue repaid = n.sub(payment, interest);
    balance = n.sub(balance, repaid);
}

// The payment that repays `debt` over `periods` periods at `rate` (a
// fraction) with `perYear` payments a year, rounded half-up to cents: the
// payment window's formula, one operation a step in its order, with the
// periods as the exponent. A zero rate divides the debt by the periods.
CalcValue windowAnnuityPayment(const Numbers &n, const CalcValue &rate, const CalcValue &perYear, const CalcValue &debt,
                               std::int64_t periods);

// Fails, with the loan windows' message, when a loop would run more than
// kMaxPeriods periods.
void checkPeriodCount(const Numbers &n, double count);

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
