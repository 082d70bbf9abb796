// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/schedule_csv.h"

#include "export/atomic_file.h"
#include "messages/messages.h"
#include "values/amount_text.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace velmora {
namespace {

// Turns a loan schedule into delimited text, either a buffered file or a string of chosen rows.
// Both walk a ScheduleCursor and format rows with writeRow, which splits off extra repayments
// through amountsOf and lays the amounts out through writeAmounts. The file writer also sums each
// year for its subtotal lines, and commits only after the last progress report lets it. The column
// order in header and in writeAmounts must stay the same, since nothing else ties an amount to its
// title.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kBufferSize = 1 << 20;
// The longest line: a period number or a subtotal's name and five amounts
// with their separators.
constexpr std::size_t kMaxLine = 48 + 5 * (AmountFormat::kMaxChars + 1) + 2;

std::string header(char field)
{
    std::string s;
    for (std::string_view column : {messages::kColumnPeriod, messages::kColumnInstalment, messages::kColumnPrincipal,
                                    messages::kColumnInterest, messages::kColumnExtra, messages::kColumnBalance}) {
        if (!s.empty())
            s += field;
        s += column;
    }
    return s;
}

// The amounts of a line: an extra repayment in a column of its own, not in
// the instalment and the principal, so that instalment = principal + interest
// and the debt goes down by principal + extra repayment.
struct LineAmounts {
    Cents instalment, principal, interest, extra, balance;
};

LineAmounts amountsOf(const ScheduleRow &r)
{
    // The row's instalment and principal include the extra repayment. With 1500.00 paid, of which
    // 1200.00 principal, 300.00 interest and 500.00 extra, the line shows 1000.00, 700.00, 300.00
    // and 500.00.
    return {r.instalment - r.extra, r.principal - r.extra, r.interest, r.extra, r.balance};
}

// Writes one line at out after its first field, returns the end.
char *writeAmounts(char *out, const LineAmounts &a, const AmountFormat &amounts, char field, std::string_view end)
{
    for (Cents c : {a.instalment, a.principal, a.interest, a.extra, a.balance}) {
        *out++ = field;
        out = amounts.write(out, c);
    }
    for (char c : end)
        *out++ = c;
    return out;
}

// Writes one row at out, returns the end.
char *writeRow(char *out, const ScheduleRow &row, const AmountFormat &amounts, char field, std::string_view end)
{
    out = std::to_chars(out, out + 20, row.period).ptr;
    return writeAmounts(out, amountsOf(row), amounts, field, end);
}

// Writes a year's subtotal line ("Totale anno 3", then its sums), returns the end.
char *writeSubtotal(char *out, std::int64_t year, const LineAmounts &sums, const AmountFormat &amounts, char field,
                    std::string_view end)
{
    for (char c : messages::kSubtotalYear)
        *out++ = c;
    out = std::to_chars(out, out + 20, year).ptr;
    return writeAmounts(out, sums, amounts, field, end);
}

} // namespace

char csvFieldSeparator(Separators separators)
{
    // Fields are not quoted, so this must differ from the decimal separator: with a comma for
    // both, 599,55 would fall into two columns.
    return separators.decimal == U',' ? ';' : ',';
}

std::string scheduleCsvHeader(Separators separators)
{
    return header(csvFieldSeparator(separators));
}

ExportResult writeScheduleCsv(const Schedule &schedule, const std::filesystem::path &path, Separators separators,
                              const ExportProgress &progress, bool subtotals)
{
    const char field = csvFieldSeparator(separators);
    // Without grouping, because 1,234.56 would split where the field separator is a comma.
    const AmountFormat amounts(separators, Grouping::None);
    const std::int64_t total = schedule.rowCount();
    try {
        AtomicFile file(path);
        std::string buffer;
        buffer.resize(kBufferSize);
        std::size_t used = 0;
        const auto put = [&](std::string_view s) {
            std::memcpy(buffer.data() + used, s.data(), s.size());
            used += s.size();
        };
        put(kByteOrderMark);
        put(header(field));
        put("\r\n");
        ScheduleCursor cursor = schedule.cursor(1);
        ScheduleRow row;
        std::int64_t done = 0;
        const std::int64_t perYear = schedule.periodsPerYear();
        LineAmounts year{0, 0, 0, 0, 0};
        while (cursor.next(row)) {
            used =
                static_cast<std::size_t>(writeRow(buffer.data() + used, row, amounts, field, "\r\n") - buffer.data());
            if (subtotals) {
                const LineAmounts a = amountsOf(row);
                // The payments add up over the year, while the balance is replaced by the latest
                // one, so the subtotal shows the debt after its last period.
                year = {year.instalment + a.instalment, year.principal + a.principal, year.interest + a.interest,
                        year.extra + a.extra, a.balance};
                // The second test closes a last year that is not full. With 12 periods a year and
                // 30 in all, subtotals follow periods 12, 24 and 30, the last for year 29 / 12 + 1
                // = 3.
                if (row.period % perYear == 0 || row.period == total) {
                    used = static_cast<std::size_t>(writeSubtotal(buffer.data() + used, (row.period - 1) / perYear + 1,
                                                                  year, amounts, field, "\r\n") -
                                                    buffer.data());
                    year = {0, 0, 0, 0, 0};
                }
            }
            // One turn of the loop writes up to two lines, a row and a subtotal, without checking
            // for room, so space for two must be left before the next turn.
            if (kBufferSize - used < 2 * kMaxLine) {
                file.write(std::string_view(buffer.data(), used));
                used = 0;
            }
            if (++done % kCsvProgressEvery == 0 && progress && !progress(done, total)) {
                file.discard();
                return {ExportStatus::Cancelled, {}};
            }
        }
        file.write(std::string_view(buffer.data(), used));
        // Asked before the commit, so that a cancel at the very end still discards the file.
        if (progress && !progress(done, total)) {
            file.discard();
            return {ExportStatus::Cancelled, {}};
        }
        file.commit();
    } catch (const FileFailure &failure) {
        return {ExportStatus::Failed, failure.what()};
    } catch (const std::bad_alloc &) {
        return {ExportStatus::Failed, fileFailureMessage(path, ENOMEM)};
    }
    return {ExportStatus::Written, {}};
}

std::string copyRowsText(const Schedule &schedule, std::span<const std::int64_t> periods, Separators separators)
{
    const AmountFormat amounts(separators, Grouping::None);
    std::string text = header('\t');
    text += '\n';
    char line[kMaxLine];
    std::int64_t at = 0; // the period the cursor gives next
    ScheduleCursor cursor = schedule.cursor(1);
    ScheduleRow row;
    for (std::int64_t p : periods) {
        if (p < 1 || p > schedule.rowCount())
            continue;
        // Consecutive periods go on with the open cursor; a gap, a repeat or a step back opens a
        // new one. For 5, 6, 9 cursors open at 5 and 9.
        if (p != at)
            cursor = schedule.cursor(p);
        if (!cursor.next(row))
            break;
        at = p + 1;
        text.append(line, writeRow(line, row, amounts, '\t', "\n"));
    }
    return text;
}

} // namespace velmora
