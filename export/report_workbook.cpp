// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/report_workbook.h"

#include "export/workbook.h"
#include "messages/messages.h"

#include <ctime>

namespace velmora {

ExportResult writeReportWorkbook(const Report &report, const std::filesystem::path &path, Separators separators)
{
    Workbook book(path, {report.caption, std::string(messages::kAppTitle)}, separators);
    Sheet &sheet = book.addSheet(messages::kSheetReport, {{std::string(messages::kColumnItem), CellKind::Text},
                                                          {std::string(messages::kColumnValue), CellKind::Decimal}});
    for (const auto *rows : {&report.results, &report.data})
        for (const ReportRow &row : *rows)
            sheet.addRow({Cell::text(row.caption), Cell::shownNumber(row.value, separators)});
    if (!report.formula.empty())
        sheet.addRow({Cell::text(messages::kReportFormula), Cell::text(report.formula)});
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    sheet.addRow({Cell::text(messages::kReportMade), Cell::date({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                                 local.tm_hour, local.tm_min, local.tm_sec})});
    return book.commit();
}

} // namespace velmora
