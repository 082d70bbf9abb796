// SPDX-License-Identifier: GPL-3.0-or-later
// A loan plan as the history keeps it: its conditions as the answers (so that
// it reopens as it was), its summary as the captions.
#pragma once

#include "calculators/loan/plan.h"
#include "history/store.h"

#include <optional>

namespace velmora::history {

// The name plans are recorded under, in place of a window's.
inline constexpr std::string_view kPlanForm = "Plan";

Record planRecord(const Plan &plan, Separators separators);
// The conditions of a recorded plan; nullopt for a record that is not one.
std::optional<PlanConditions> planConditionsOf(const Record &record);

} // namespace velmora::history
