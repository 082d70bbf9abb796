// SPDX-License-Identifier: GPL-3.0-or-later
// The amortisation schedule as a spreadsheet workbook: a sheet of the loan's
// conditions and totals, and a sheet of the plan, one row per period (with a
// subtotal row after each year when the window shows them) and a total row.
// The totals are formulas over the plan's rows, cached with the schedule's own
// figures.
#pragma once

#include "calculators/loan/schedule.h"
#include "export/schedule_csv.h"

#include <filesystem>

namespace velmora {

// Atomic like the CSV; refuses (Failed, nothing written) a plan longer than a
// sheet can hold. Never throws.
ExportResult writeScheduleWorkbook(const Schedule &schedule, const std::filesystem::path &path, Separators separators,
                                   bool subtotals, const ExportProgress &progress = {});

} // namespace velmora
