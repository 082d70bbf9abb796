// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/schedule_csv.h"

#include "export/amount_text.h"
#include "export/atomic_file.h"
#include "shell/messages.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace velmora {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kBufferSize = 1 << 20;
// The longest line: a period number and four amounts with their separators.
constexpr std::size_t kMaxLine = 24 + 4 * (AmountFormat::kMaxChars + 1) + 2;

std::string header(char field)
{
    std::string s;
    for (std::string_view column : {messages::kColumnPeriod, messages::kColumnInstalment, messages::kColumnPrincipal,
                                    messages::kColumnInterest, messages::kColumnBalance}) {
        if (!s.empty())
            s += field;
        s += column;
    }
    return s;
}

// Writes one row at out, returns the end.
char *writeRow(char *out, const ScheduleRow &row, const AmountFormat &amounts, char field, std::string_view end)
{
    out = std::to_chars(out, out + 20, row.period).ptr;
    for (Cents c : {row.instalment, row.principal, row.interest, row.balance}) {
        *out++ = field;
        out = amounts.write(out, c);
    }
    for (char c : end)
        *out++ = c;
    return out;
}

} // namespace

char csvFieldSeparator(Separators separators)
{
    return separators.decimal == U',' ? ';' : ',';
}

std::string scheduleCsvHeader(Separators separators)
{
    return header(csvFieldSeparator(separators));
}

ExportResult writeScheduleCsv(const Schedule &schedule, const std::filesystem::path &path, Separators separators,
                              const ExportProgress &progress)
{
    const char field = csvFieldSeparator(separators);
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
        while (cursor.next(row)) {
            used =
                static_cast<std::size_t>(writeRow(buffer.data() + used, row, amounts, field, "\r\n") - buffer.data());
            if (kBufferSize - used < kMaxLine) {
                file.write(std::string_view(buffer.data(), used));
                used = 0;
            }
            if (++done % kCsvProgressEvery == 0 && progress && !progress(done, total)) {
                file.discard();
                return {ExportStatus::Cancelled, {}};
            }
        }
        file.write(std::string_view(buffer.data(), used));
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
