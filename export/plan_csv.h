// SPDX-License-Identifier: GPL-3.0-or-later
// The loan plan as text for other programs, by the schedule's rules: a CSV
// file (UTF-8 with a byte-order mark, ';' where the decimal separator is a
// comma, CR LF, written atomically) and the tab-separated text of "Copia".
// Amounts have two decimals and no grouping; "Rata" includes the early
// repayment made with it, shown again in its own column.
#pragma once

#include "calculators/loan/plan.h"
#include "export/schedule_csv.h"

#include <filesystem>
#include <span>
#include <string>

namespace velmora {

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
