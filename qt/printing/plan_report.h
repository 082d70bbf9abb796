// SPDX-License-Identifier: GPL-3.0-or-later
// A loan plan as a lender's information sheet: the conditions, the TAEG with
// the costs it includes, the totals, the yearly subtotals and the plan, for
// PDF files and the printer.
#pragma once

#include "calculators/loan/plan.h"
#include "qt/chart/schedule_chart.h"
#include "qt/printing/print_result.h"

#include <QString>

#include <optional>
#include <vector>

class QPrinter;
class QTextDocument;

namespace velmora::gui {

// The rows of a plan the sheet shows at most (the CSV carries them all).
inline constexpr std::size_t kSheetMostRows = 5000;

QString planSheetHtml(const Plan &plan, Separators separators);
// The chart of a plan, with its years as Plan::years() gives them: the debt
// and each year's principal and interest, for the window and the sheet.
ChartData planChartData(const Plan &plan, const std::vector<PlanYear> &years, Separators separators);
// Writes the sheet as a PDF, atomically: "" when done, or why not.
QString writePlanPdf(const Plan &plan, Separators separators, const QString &path);
// The sheet on printer, as a print dialog left it (a printer set to write a
// PDF file gets the sheet in that file).
PrintResult printPlan(const Plan &plan, Separators separators, QPrinter &printer);
// The sheet on the default printer, as if the print dialog's OK had been
// pressed at once.
PrintResult printPlanOnDefault(const Plan &plan, Separators separators);

} // namespace velmora::gui
