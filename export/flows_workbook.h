// SPDX-License-Identifier: GPL-3.0-or-later
// A series of cash flows and its results as a spreadsheet workbook: a sheet of
// the flows (periods as numbers, dates as dates, amounts in euros) with a total
// row, and a sheet of the rates and the results as the window shows them.
#pragma once

#include "cashflows/flows.h"
#include "export/schedule_csv.h"

#include <filesystem>

namespace velmora {

// Atomic; never throws.
ExportResult writeFlowsWorkbook(const cashflows::FlowSheet &sheet, const std::filesystem::path &path,
                                Separators separators);

} // namespace velmora
