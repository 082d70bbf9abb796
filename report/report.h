// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One line of what a window shows: the caption of its row (runs of blanks
// collapsed, a trailing "=" dropped) and the value exactly as its label shows it.
struct ReportRow {
    std::string caption;
    std::string value;
};

// What a window shows after a result, by role: the source of "Copia risultati",
// the PDF report and the printed report.
struct Report {
    std::string caption;            // the window's caption
    std::vector<ReportRow> results; // the result(s), first
    std::vector<ReportRow> data;    // the other values, top to bottom
    std::string formula;            // the formula text as its label shows it
};

class Window;

// A row label's caption as a report shows it: runs of blanks collapsed, the
// trailing "=" dropped.
std::string rowCaption(std::string_view caption);

// What the window shows now, by its roles; nullopt before any result.
std::optional<Report> reportOf(const Window &w);

// The plain text "Copia risultati" puts on the clipboard: the caption, then one
// line per value (result first), each caption TAB value, then the formula.
std::string copyText(const Report &report);

} // namespace velmora
