// SPDX-License-Identifier: GPL-3.0-or-later
// The loan plan as text for other programs, by the schedule's rules: a CSV
// file (UTF-8 with a byte-order mark, ';' where the decimal separator is a
// comma, CR LF, written atomically) and the tab-separated text of "Copia".
// Amounts have two decimals and no grouping; an early repayment is in its own
// column "Rimborso anticipato" only, as in the schedule's CSV.
#pragma once

#include "calculators/loan/plan.h"
#include "export/schedule_csv.h"

#include <filesystem>
#include <span>
#include <string>

namespace velmora {

// The plan's rows and years count an early repayment in the instalment and
// the principal too (as the plan window shows them); a file read on its own
// would show it paid twice. The CSV, "Copia" and the workbook give it a
// column of its own instead: there the instalment is principal + interest
// (the costs apart) and the debt goes down by principal + early repayment.
inline Cents exportedInstalment(const PlanRow &r)
{
    return r.instalment - r.extra;
}
inline Cents exportedPrincipal(const PlanRow &r)
{
    return r.principal - r.extra;
}
inline Cents exportedInstalment(const PlanYear &y)
{
    return y.instalments - y.extra;
}
inline Cents exportedPrincipal(const PlanYear &y)
{
    return y.principal - y.extra;
}

// "N. rata;Rata;Quota capitale;Quota interessi;Spese;TAN;Rimborso anticipato;Debito residuo"
std::string planCsvHeader(Separators separators);

// With subtotals, a line "Totale anno Y" follows the last row of each year:
// the year's sums, no TAN, and the balance at its end.
ExportResult writePlanCsv(const Plan &plan, const std::filesystem::path &path, Separators separators,
                          bool subtotals = false);

// The header and every row, tab-separated, lines ended by LF.
std::string copyPlanText(const Plan &plan, Separators separators);
// The same with the rows at these indexes only (in the plan's order).
std::string copyPlanRowsText(const Plan &plan, std::span<const std::size_t> rows, Separators separators);

} // namespace velmora
