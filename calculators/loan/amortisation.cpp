// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/loan/amortisation.h"

#include "messages/messages.h"

#include <cstdint>

namespace velmora {

void checkPeriodCount(const Numbers &n, double count)
{
    if (count > kMaxPeriods)
        throw CalcFailure(messages::tooManyPeriods(n.labelText(CalcValue(count)), n.labelText(CalcValue(kMaxPeriods))));
}

CalcValue windowAnnuityPayment(const Numbers &n, const CalcValue &rate, const CalcValue &perYear, const CalcValue &debt,
                               std::int64_t periods)
{
    const CalcValue count(static_cast<double>(periods));
    if (rate.storedNumber() == 0)
        return n.roundHalfUp(n.div(debt, count), 2);
    CalcValue a = n.mul(rate, debt);
    a = n.div(a, perYear);
    CalcValue b = n.div(rate, perYear);
    b = n.add(b, CalcValue(1));
    const CalcValue p = n.pow(b, count);
    const CalcValue r = n.div(CalcValue(1), p);
    const CalcValue discount = n.sub(CalcValue(1), r);
    return n.roundHalfUp(n.div(a, discount), 2);
}

CalcValue amortise(const Numbers &n, const CalcValue &principal, const CalcValue &rate, const CalcValue &payment,
                   const CalcValue &perYear, const CalcValue &periods)
{
    const double count = n.loopCount(periods);
    checkPeriodCount(n, count);
    if (count < 1)
        return principal;

    // The balance starts as the typed principal; it is read once, where the
    // first period's first operation reads it.
    CalcValue balance(n.read(principal));
    // The first period reads the typed payment and periods per year where it
    // first needs them, so a failure is the one its order meets first; the
    // others reuse those numbers and do no text work.
    repayPrincipal(n, balance, payment, periodInterest(n, balance, rate, perYear));
    const CalcValue paymentNumber(n.read(payment));
    const CalcValue perYearNumber(n.read(perYear));
    const auto runs = static_cast<std::int64_t>(count);
    for (std::int64_t k = 2; k <= runs; ++k)
        repayPrincipal(n, balance, paymentNumber, periodInterest(n, balance, rate, perYearNumber));
    return balance;
}

} // namespace velmora
