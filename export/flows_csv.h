// SPDX-License-Identifier: GPL-3.0-or-later
// A series of cash flows as a CSV file, written for spreadsheets and read
// back: one row per flow with its period or date, its amount and its note.
#pragma once

#include "cashflows/flows.h"
#include "export/schedule_csv.h"
#include "report/report.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The largest file a series is read from.
inline constexpr std::size_t kLargestFlowsCsv = 64u << 20;

// UTF-8 with a byte-order mark, the header "Periodo o data;Importo;Nota",
// amounts with two decimals and no grouping, dates as 25/12/2026, lines ended
// by CR LF, the field separator of csvFieldSeparator. Atomic; never throws.
ExportResult writeFlowsCsv(const std::vector<cashflows::Flow> &flows, const std::filesystem::path &path,
                           Separators separators);

// The same text, for the clipboard and the tests.
std::string flowsCsvText(const std::vector<cashflows::Flow> &flows, Separators separators);

// What "Copia" puts on the clipboard: the table's rows (tab-separated, with
// its header), a blank line, then each figure with its name.
std::string flowsCopyText(const cashflows::FlowSheet &sheet, const cashflows::FiguresText &figures,
                          Separators separators);

// The PDF report of a series: every figure as its results, the rates and
// every flow as its data.
Report flowsReport(const cashflows::FlowSheet &sheet, const cashflows::FiguresText &figures, Separators separators);

struct FlowsImport {
    std::vector<cashflows::Flow> flows;
    std::string error; // "" when read; otherwise nothing was read
};

// Reads a CSV of flows: an optional header (a first row whose amount column
// has no digit), then rows of one column (the amount), two (period or date,
// amount) or three (and a note), separated by a tab, ';' or ',' (',' never
// when it is the decimal separator), fields optionally in double quotes.
// Every failure names the row and the column.
FlowsImport readFlowsCsvText(std::string_view text, Separators separators);
FlowsImport readFlowsCsv(const std::filesystem::path &path, Separators separators);

} // namespace velmora
