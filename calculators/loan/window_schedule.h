// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculators/loan/plan.h"
#include "calculators/loan/schedule.h"
#include "window/model.h"

#include <optional>
#include <string_view>

namespace velmora {

// The loan a loan window shows after a result, as its roles locate it: the
// answers as typed and the result as its label shows it. nullopt for a window
// with no loan, or before a result.
std::optional<LoanTerms> loanTermsOf(const Window &w);

// The conditions of the plan opened on that result ("come la finestra"), read
// with the separators in force when it was computed; nullopt for a window
// with no loan or before a result, or when the loan is not a plan's.
std::optional<PlanConditions> planConditionsOfResult(const Window &w);

// What "Piano di un prestito…" opens on w: the plan of its loan's result, or
// an empty plan on a window that shows no loan. A loan the plan cannot take
// opens an empty plan too, with refusal set to the sentence to show.
struct PlanOpening {
    std::optional<PlanConditions> loan;
    std::string_view refusal;
};
PlanOpening planOpenedOn(const Window &w);

// The schedule of that loan, read with the separators in force when the result
// was computed. Throws CalcFailure with the sentence to show when the window
// shows no loan or the schedule is refused.
Schedule scheduleOf(const Window &w);
// The same when it has at most `most` periods and is not refused, otherwise
// nullopt; quick whatever the loan.
std::optional<Schedule> scheduleUpTo(const Window &w, std::int64_t most);

} // namespace velmora
