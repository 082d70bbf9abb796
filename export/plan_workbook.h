// SPDX-License-Identifier: GPL-3.0-or-later
// The loan plan and the comparison of offers as spreadsheet workbooks. The
// plan: a sheet of its conditions, TAEG and totals (the totals formulas over
// the plan's total row) and a sheet of its rows, the CSV's columns, with a
// total row of formulas cached with the plan's own figures. The comparison:
// one row per offer, the figures a borrower compares.
#pragma once

#include "calculators/loan/plan.h"
#include "calculators/loan/plan_session.h"
#include "export/schedule_csv.h"

#include <filesystem>

namespace velmora {

// Atomic; never throws. With subtotals, a bold row "Totale anno Y" follows
// each year's rows (the total row leaves them out).
ExportResult writePlanWorkbook(const Plan &plan, const std::filesystem::path &path, Separators separators,
                               bool subtotals = false);
ExportResult writeComparisonWorkbook(const PlanComparison &comparison, const std::filesystem::path &path,
                                     Separators separators);

} // namespace velmora
