// SPDX-License-Identifier: GPL-3.0-or-later
// A window's result as a spreadsheet workbook: one sheet of its values (the
// result first, numbers as numbers), its formula and when it was made.
#pragma once

#include "export/schedule_csv.h"
#include "report/report.h"
#include "values/calc_value.h"

#include <filesystem>

namespace velmora {

// Values are read with the separators they are shown in. Never throws.
ExportResult writeReportWorkbook(const Report &report, const std::filesystem::path &path, Separators separators);

} // namespace velmora
