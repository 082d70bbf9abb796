// SPDX-License-Identifier: GPL-3.0-or-later
// A loan plan as a lender's information sheet: the conditions, the TAEG with
// the costs it includes, the totals, the yearly subtotals and the plan, for
// PDF files and the printer.
#pragma once

#include "calculators/loan/plan.h"

#include <QString>

class QTextDocument;

namespace velmora::gui {

// The rows of a plan the sheet shows at most (the CSV carries them all).
inline constexpr std::size_t kSheetMostRows = 5000;

QString planSheetHtml(const Plan &plan, Separators separators);
// Writes the sheet as a PDF, atomically: "" when done, or why not.
QString writePlanPdf(const Plan &plan, Separators separators, const QString &path);

} // namespace velmora::gui
