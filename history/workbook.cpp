// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/workbook.h"

#include "export/atomic_file.h"
#include "export/workbook.h"
#include "messages/messages.h"

#include <cerrno>
#include <ctime>

namespace velmora::history {

namespace msg = velmora::messages;

namespace {

// "2026-12-22T10:00:00Z" as a date in the local time zone (a spreadsheet's
// dates have none), or the text itself.
Cell timeCell(const std::string &utc)
{
    std::tm tm{};
    const char *end = ::strptime(utc.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::tm local{};
    // The text counts as a time only when strptime reads it to its last character, so anything
    // trailing gives -1. timegm takes the fields as UTC, where mktime would take them as local
    // time.
    const std::time_t t = end && *end == '\0' ? ::timegm(&tm) : static_cast<std::time_t>(-1);
    // A negative tm_year is a year before 1900; such times stay text.
    if (t == static_cast<std::time_t>(-1) || !::localtime_r(&t, &local) || local.tm_year < 0)
        return Cell::text(utc);
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 become 2026 and 12.
    return Cell::date(
        {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

} // namespace

std::string writeWorkbook(const std::filesystem::path &path, const Store &store, const Filter &filter,
                          Separators separators)
{
    Workbook book(path, {std::string(msg::kHistoryWorkbookTitle), std::string(msg::kAppTitle)}, separators);
    // The CSV's columns, in its order.
    Sheet &sheet = book.addSheet(msg::kSheetHistory, {{std::string(msg::kHistoryColumnTime), CellKind::Date},
                                                      {std::string(msg::kHistoryColumnWindow), CellKind::Text},
                                                      {std::string(msg::kHistoryColumnResult), CellKind::Decimal},
                                                      {std::string(msg::kHistoryColumnData), CellKind::Text},
                                                      {std::string(msg::kHistoryColumnFormula), CellKind::Text}});
    const bool read = store.each(filter, [&](const Record &r) {
        const EntryRow row = entryRow(r);
        // The result is parsed with the record's own separators, since "1.234" differs in value
        // between '.' as decimal and as grouping.
        sheet.addRow({timeCell(row.utc), Cell::text(row.topic), Cell::shownNumber(row.result, {r.decimal, r.grouping}),
                      Cell::text(row.data), Cell::text(row.formula)});
        // Stops reading the store once the workbook has failed, as further rows would be wasted.
        return !book.failed();
    });
    // Only a read fault ends here, reported as EIO because each() gives no cause. A failed
    // workbook goes on to commit(), whose result supplies the message.
    if (!read && !book.failed()) {
        book.discard();
        return fileFailureMessage(path, EIO);
    }
    const ExportResult written = book.commit();
    return written.status == ExportStatus::Written ? std::string() : written.message;
}

} // namespace velmora::history
