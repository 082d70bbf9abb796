// SPDX-License-Identifier: GPL-3.0-or-later
// The plans the plan benchmarks compute, the same for the engine and the
// window: a 30-year mortgage with every kind of cost and three rate changes,
// and a plan of a million yearly periods.
#pragma once

#include "calculators/loan/plan.h"
#include "calculators/loan/plan_fields.h"

#include <utility>

namespace velmora::bench {

inline constexpr Separators kItalian{U',', U'.'};

inline PlanConditions mortgage()
{
    PlanConditions c;
    for (const auto &[field, value] : {std::pair{PlanField::Capital, "200.000"},
                                       {PlanField::Rate, "3,2"},
                                       {PlanField::PerYear, "12"},
                                       {PlanField::Term, "30"},
                                       {PlanField::FeeUpfront, "1.500"},
                                       {PlanField::TaxPercent, "0,25"},
                                       {PlanField::InsuranceInstalment, "18"},
                                       {PlanField::FeeInstalment, "2,5"},
                                       {PlanField::StatementCost, "3"}})
        setPlanField(c, field, value, kItalian);
    c.rateChanges = {readRateChange("60", "4,1", "term", kItalian),
                     readRateChange("120", "3,6", "instalment", kItalian),
                     readRateChange("180", "5", "term", kItalian)};
    return c;
}

inline PlanConditions million()
{
    PlanConditions c;
    setPlanField(c, PlanField::Capital, "1.000.000", kItalian);
    setPlanField(c, PlanField::Rate, "0,1", kItalian);
    setPlanField(c, PlanField::PerYear, "1", kItalian);
    setPlanField(c, PlanField::Term, "1000000", kItalian);
    return c;
}

} // namespace velmora::bench
