// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/workbook.h"

#include "export/workbook.h"
#include "shell/messages.h"

#include <cstdio>

namespace velmora::history {

namespace msg = velmora::messages;

namespace {

// "2026-12-22T10:00:00Z" as a date, or the text itself.
Cell timeCell(const std::string &time)
{
    DateTime d;
    char zone = 0;
    int used = 0;
    if (std::sscanf(time.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &d.year, &d.month, &d.day, &d.hour, &d.minute,
                    &d.second, &zone, &used) == 7 &&
        zone == 'Z' && static_cast<std::size_t>(used) == time.size() && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
        d.day <= 31 && d.hour < 24 && d.minute < 60 && d.second < 61 && d.year >= 1900)
        return Cell::date(d);
    return Cell::text(time);
}

} // namespace

std::string writeWorkbook(const std::filesystem::path &path, const std::vector<Record> &records, Separators separators)
{
    Workbook book(path, {std::string(msg::kHistoryWorkbookTitle), std::string(msg::kAppTitle)}, separators);
    Sheet &sheet = book.addSheet(msg::kSheetHistory, {{std::string(msg::kHistoryColumnTimeUtc), CellKind::Date},
                                                      {std::string(msg::kHistoryColumnWindow), CellKind::Text},
                                                      {std::string(msg::kHistoryColumnTopic), CellKind::Text},
                                                      {std::string(msg::kHistoryColumnResult), CellKind::Decimal},
                                                      {std::string(msg::kHistoryColumnData), CellKind::Text},
                                                      {std::string(msg::kHistoryColumnFormula), CellKind::Text}});
    for (const Record &r : records) {
        std::string answers;
        for (std::size_t i = 0; i < r.answers.size(); ++i)
            answers += (i ? "\n" : "") + r.answers[i];
        sheet.addRow({timeCell(r.time), Cell::text(r.form), Cell::text(r.caption),
                      Cell::shownNumber(r.result, {r.decimal, r.grouping}), Cell::text(answers),
                      Cell::text(r.formula)});
    }
    const ExportResult written = book.commit();
    return written.status == ExportStatus::Written ? std::string() : written.message;
}

} // namespace velmora::history
