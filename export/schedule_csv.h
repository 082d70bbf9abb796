// SPDX-License-Identifier: GPL-3.0-or-later
// The amortisation schedule as text for other programs: a CSV file for
// spreadsheets and the tab-separated rows that "Copia" puts on the clipboard.
// Amounts have exactly two decimals with the user's decimal separator and no
// grouping, so that a spreadsheet reads them as numbers.
#pragma once

#include "calculators/loan/schedule.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace velmora {

// ';' where the decimal separator is a comma (what Italian spreadsheets
// expect), ',' otherwise.
char csvFieldSeparator(Separators separators);

// "N. rata;Rata;Quota capitale;Quota interessi;Rimborso anticipato;Debito
// residuo" with the field separator of csvFieldSeparator (no line end). An
// extra repayment has its own column: "Rata" and "Quota capitale" are the
// regular instalment's.
std::string scheduleCsvHeader(Separators separators);

enum class ExportStatus { Written, Cancelled, Failed };
struct ExportResult {
    ExportStatus status = ExportStatus::Written;
    std::string message; // the Italian reason when Failed
};

// Told the rows written so far and the total, every kCsvProgressEvery rows
// and at the end; returning false cancels the export.
using ExportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;
inline constexpr std::int64_t kCsvProgressEvery = 65536;

// Writes the schedule as CSV: UTF-8 with a byte-order mark, the header line,
// one line per period, lines ended by CR LF; with subtotals, after each
// year's last period a line whose first field is "Totale anno Y" with the
// year's sums and the debt after it. Atomic: the file appears whole or, on a
// failure or a cancel, not at all (an existing file is left as it was).
// Never throws.
ExportResult writeScheduleCsv(const Schedule &schedule, const std::filesystem::path &path, Separators separators,
                              const ExportProgress &progress = {}, bool subtotals = false);

// The header and the given periods (ascending, each within the schedule), one
// line each, fields separated by tabs, lines ended by LF.
std::string copyRowsText(const Schedule &schedule, std::span<const std::int64_t> periods, Separators separators);

} // namespace velmora
