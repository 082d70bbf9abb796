// SPDX-License-Identifier: GPL-3.0-or-later
// Where a loan window keeps the loan it describes, so that its schedule can be
// drawn after a result: the window carries these in its roles.
#pragma once

#include "values/calc_value.h"

#include <string_view>

namespace velmora {

// How a loan window's schedule runs: for the given term (settling the residue
// in the last period), until the loan is repaid (the term is what the window
// computed), or for the first periods only (the balance after N1 payments).
enum class LoanKind { TermGiven, TermComputed, FirstPeriods };

// Where a loan term is found after a result: the answer to a prompt (its
// index in prompt order) or, when answer is -1, the caption of a label.
struct TermSource {
    int answer = -1;
    std::string_view label = {};
};

struct LoanRoles {
    LoanKind kind;
    TermSource payment, principal, rate, perYear, term;
};

// The loan a calculator window describes, by quantity: what its schedule
// follows. The calculator frame turns it into the window's LoanRoles.
template <class Q> struct LoanQuantities {
    LoanKind kind;
    CalcValue Q::*payment;
    CalcValue Q::*principal;
    CalcValue Q::*rate;
    CalcValue Q::*perYear;
    CalcValue Q::*term; // years, or the periods paid (N1) for LoanKind::FirstPeriods
};

} // namespace velmora
