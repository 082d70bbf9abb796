// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/plan_csv.h"

#include "calculators/loan/plan_fields.h"
#include "export/atomic_file.h"
#include "messages/messages.h"
#include "values/amount_text.h"

#include <cerrno>

namespace velmora {
namespace {

// Turns a loan plan into separated text, either a CSV file or the clipboard's tab-separated rows.
// Both go through header and appendRow, which differ only in the separator and line end they are
// given, so the columns match everywhere. The file is built in a buffer emptied into an AtomicFile
// as it fills, and is committed after the last piece; the clipboard text is returned whole.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// 1,048,576 bytes. It bounds the memory a long plan needs; the 512 more that are reserved leave
// room for the lines that cross the mark.
constexpr std::size_t kFlushAt = 1 << 20;

std::string header(char field)
{
    std::string s;
    for (std::string_view column :
         {messages::kColumnPeriod, messages::kColumnInstalment, messages::kColumnPrincipal, messages::kColumnInterest,
          messages::kColumnCosts, messages::kColumnRate, messages::kColumnExtra, messages::kColumnBalance}) {
        if (!s.empty())
            s += field;
        s += column;
    }
    return s;
}

// The order of the fields must stay that of header(). A row with instalment 1500.00, principal
// 1300.00, interest 200.00 and extra 1000.00 is written with instalment 500.00 and principal
// 300.00, the 1000.00 being only in its own column.
void appendRow(std::string &out, const PlanRow &row, const AmountFormat &amounts, Separators sep, char field,
               std::string_view end)
{
    out += std::to_string(row.number);
    for (Cents c : {exportedInstalment(row), exportedPrincipal(row), row.interest, row.costs}) {
        out += field;
        amounts.append(out, c);
    }
    out += field;
    out += percentText(row.tan, sep);
    for (Cents c : {row.extra, row.balance}) {
        out += field;
        amounts.append(out, c);
    }
    out += end;
}

void appendSubtotal(std::string &out, const PlanYear &y, const AmountFormat &amounts, char field)
{
    out += messages::kSubtotalYear;
    out += std::to_string(y.year);
    for (Cents c : {exportedInstalment(y), exportedPrincipal(y), y.interest, y.costs}) {
        out += field;
        amounts.append(out, c);
    }
    out += field; // a year has no single TAN
    for (Cents c : {y.extra, y.balance}) {
        out += field;
        amounts.append(out, c);
    }
    out += "\r\n";
}

} // namespace

std::string planCsvHeader(Separators separators)
{
    return header(csvFieldSeparator(separators));
}

ExportResult writePlanCsv(const Plan &plan, const std::filesystem::path &path, Separators sep, bool subtotals)
{
    const char field = csvFieldSeparator(sep);
    const AmountFormat amounts(sep, Grouping::None);
    try {
        AtomicFile file(path);
        std::string buffer;
        buffer.reserve(kFlushAt + 512);
        buffer += kByteOrderMark;
        buffer += header(field);
        buffer += "\r\n";
        const std::vector<PlanYear> years = subtotals ? plan.years() : std::vector<PlanYear>();
        std::size_t year = 0;
        // Rows still to come before the next subtotal. The -1 never passes the test for > 0 below,
        // so no subtotal is written when there are no years.
        std::int64_t leftInYear = years.empty() ? -1 : years[0].rows;
        for (const PlanRow &row : plan.rows()) {
            appendRow(buffer, row, amounts, sep, field, "\r\n");
            // With years of 3 and 12 rows, subtotals follow rows 3 and 15. After the last year the
            // count stays at 0, and the > 0 test keeps years[year] from being read past its end.
            if (leftInYear > 0 && --leftInYear == 0) {
                appendSubtotal(buffer, years[year], amounts, field);
                if (++year < years.size())
                    leftInYear = years[year].rows;
            }
            if (buffer.size() >= kFlushAt) {
                file.write(buffer);
                buffer.clear();
            }
        }
        // Writes what is left since the last flush; commit() must come after it.
        file.write(buffer);
        file.commit();
    } catch (const FileFailure &failure) {
        return {ExportStatus::Failed, failure.what()};
    } catch (const std::bad_alloc &) {
        // The buffer and the list of years may run out of memory; that is reported as a failure of
        // this file, like a disk error.
        return {ExportStatus::Failed, fileFailureMessage(path, ENOMEM)};
    }
    return {ExportStatus::Written, {}};
}

std::string copyPlanText(const Plan &plan, Separators sep)
{
    const AmountFormat amounts(sep, Grouping::None);
    std::string text = header('\t');
    text += '\n';
    for (const PlanRow &row : plan.rows())
        appendRow(text, row, amounts, sep, '\t', "\n");
    return text;
}

// Rows come out in the order of the indexes given, and an index past the end of the plan is
// skipped.
std::string copyPlanRowsText(const Plan &plan, std::span<const std::size_t> rows, Separators sep)
{
    const AmountFormat amounts(sep, Grouping::None);
    std::string text = header('\t');
    text += '\n';
    for (std::size_t k : rows)
        if (k < plan.rows().size())
            appendRow(text, plan.rows()[k], amounts, sep, '\t', "\n");
    return text;
}

} // namespace velmora
