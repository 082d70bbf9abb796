// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/flows_csv.h"

#include "cashflows/amounts.h"
#include "export/atomic_file.h"
#include "messages/messages.h"
#include "values/utf8.h"

#include <algorithm>
#include <fstream>

namespace velmora {

namespace m = messages;
using cashflows::Flow;

namespace {

// Writes a series of cash flows as CSV, clipboard text or a report, and reads such a CSV back into
// flows. On the way out, flowsCsvText builds the whole text in memory and writeFlowsCsv puts it on
// disk through an AtomicFile. On the way in, readFlowsCsv loads the file and hands it to
// readFlowsCsvText, which picks a separator, checks the encoding, splits the records and passes
// their fields to cashflows::readFlow. The first fault ends the reading: failed() returns a fresh
// FlowsImport with an error and no flows, so a partial series does not reach the caller.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A field is quoted only when it holds the separator, a quote or a line end; otherwise it is
// copied as it is. Inside quotes each quote is doubled, so with ';' as separator the note a "b"; c
// becomes "a ""b""; c", which readFlowsCsvText turns back into the same note.
void putField(std::string &out, std::string_view field, char separator)
{
    if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

// The header is worth keeping free of digits in its amount column: that is how readFlowsCsvText
// tells it from a first flow.
std::string flowsCsvText(const std::vector<Flow> &flows, Separators separators)
{
    const char field = csvFieldSeparator(separators);
    std::string out(kByteOrderMark);
    putField(out, m::kFlowsColumnWhen, field);
    out += field;
    putField(out, m::kFlowsColumnAmount, field);
    out += field;
    putField(out, m::kFlowsColumnNote, field);
    out += "\r\n";
    for (std::size_t k = 0; k < flows.size(); ++k) {
        const Flow &f = flows[k];
        // A row's place is written as its period, so that the file reads
        // back the same.
        putField(out, f.when == cashflows::When::Position ? std::to_string(k) : cashflows::whenText(f), field);
        out += field;
        putField(out, cashflows::plainCentsText(f.cents, separators), field);
        out += field;
        putField(out, f.note, field);
        out += "\r\n";
    }
    return out;
}

// Unlike the CSV, a flow with no period or date of its own is given here by whenText, not by its
// index. An error in the figures takes the place of all of them, after the rows and the rates have
// been written.
std::string flowsCopyText(const cashflows::FlowSheet &sheet, const cashflows::FiguresText &figures,
                          Separators separators)
{
    std::string out;
    const auto line = [&](std::string_view name, std::string_view value) {
        out += name;
        out += '\t';
        out += value;
        out += '\n';
    };
    out += std::string(m::kFlowsColumnWhen) + "\t" + std::string(m::kFlowsColumnAmount) + "\t" +
           std::string(m::kFlowsColumnNote) + "\n";
    for (const Flow &f : sheet.flows())
        out += cashflows::whenText(f) + "\t" + cashflows::plainCentsText(f.cents, separators) + "\t" + f.note + "\n";
    out += '\n';
    line(m::kFlowsRate, sheet.rateText());
    line(m::kFlowsFinance, sheet.financeText());
    line(m::kFlowsReinvest, sheet.reinvestText());
    if (!figures.error.empty()) {
        out += figures.error + "\n";
        return out;
    }
    // Several rates may solve the same series, so all are listed, with the sentence in brackets
    // after them: "5 %" and "20 %" give "5 %; 20 % (sentence)". With no rate the sentence stands
    // alone.
    const auto join = [](const std::vector<std::string> &texts, const std::string &sentence) {
        std::string s;
        for (const std::string &t : texts)
            s += (s.empty() ? "" : "; ") + t;
        return s.empty() ? sentence : s + " (" + sentence + ")";
    };
    line(m::kFlowsNpv, figures.npv);
    line(m::kFlowsNpvSpreadsheet, figures.npvSpreadsheet);
    line(m::kFlowsIrr, join(figures.irr, figures.irrSentence));
    line(m::kFlowsMirr, figures.mirr);
    line(m::kFlowsXnpv, figures.xnpv);
    line(m::kFlowsXirr, join(figures.xirr, figures.xirrSentence));
    line(m::kFlowsPayback, figures.payback);
    line(m::kFlowsDiscountedPayback, figures.discountedPayback);
    return out;
}

// The results stay empty when the figures carry an error, which then goes in the formula's place;
// the rates and the flows are filled in either way.
Report flowsReport(const cashflows::FlowSheet &sheet, const cashflows::FiguresText &figures, Separators separators)
{
    Report r;
    r.caption = std::string(m::kFlowsTitle);
    // Not the join of flowsCopyText: the sentence is used only when there is no rate. For the IRR
    // it is also the report's formula, so adding it here would show it twice.
    const auto join = [](const std::vector<std::string> &texts, const std::string &sentence) {
        std::string s;
        for (const std::string &t : texts)
            s += (s.empty() ? "" : "; ") + t;
        return s.empty() ? sentence : s;
    };
    if (figures.error.empty()) {
        r.results = {{std::string(m::kFlowsNpv), figures.npv},
                     {std::string(m::kFlowsNpvSpreadsheet), figures.npvSpreadsheet},
                     {std::string(m::kFlowsIrr), join(figures.irr, figures.irrSentence)},
                     {std::string(m::kFlowsMirr), figures.mirr},
                     {std::string(m::kFlowsXnpv), figures.xnpv},
                     {std::string(m::kFlowsXirr), join(figures.xirr, figures.xirrSentence)},
                     {std::string(m::kFlowsPayback), figures.payback},
                     {std::string(m::kFlowsDiscountedPayback), figures.discountedPayback}};
        r.formula = figures.irrSentence;
    } else {
        r.formula = figures.error;
    }
    r.data = {{std::string(m::kFlowsRate), sheet.rateText()},
              {std::string(m::kFlowsFinance), sheet.financeText()},
              {std::string(m::kFlowsReinvest), sheet.reinvestText()}};
    for (std::size_t k = 0; k < sheet.flows().size(); ++k) {
        const Flow &f = sheet.flows()[k];
        // The index counts from 0, as in the CSV, so the first flow without a period or date is
        // shown as period 0.
        std::string when = f.when == cashflows::When::Position ? std::to_string(k) : cashflows::whenText(f);
        r.data.push_back({when, cashflows::centsText(f.cents, separators) + (f.note.empty() ? "" : "  " + f.note)});
    }
    return r;
}

ExportResult writeFlowsCsv(const std::vector<Flow> &flows, const std::filesystem::path &path, Separators separators)
{
    try {
        AtomicFile file(path);
        // commit() comes last, so a write that throws never reaches it. A FileFailure becomes a
        // Failed result carrying its message.
        file.write(flowsCsvText(flows, separators));
        file.commit();
    } catch (const FileFailure &failure) {
        return {ExportStatus::Failed, failure.what()};
    }
    return {};
}

namespace {

// Where the first byte that is not text lies (an invalid UTF-8 sequence or
// a NUL), or npos.
std::size_t firstNotText(std::string_view text)
{
    // Steps by whole sequences, not bytes, so the offset returned is always the start of the
    // faulty one. A NUL is valid UTF-8 and needs its own test.
    for (std::size_t at = 0; at < text.size();) {
        const utf8::Decoded d = utf8::decodeFront(text.substr(at));
        if (!d.valid || d.code == 0)
            return at;
        at += d.length;
    }
    return std::string_view::npos;
}

FlowsImport failed(std::string reason)
{
    FlowsImport out;
    out.error = std::string(m::kFlowsCsvNotRead) + reason;
    return out;
}

// The field separator: the first of tab, ';' and ',' found in the first line
// outside quotes.
char detectSeparator(std::string_view text, Separators separators)
{
    // A doubled quote inside a quoted field flips this twice and leaves it as it was, so escaped
    // quotes do not disturb the scan.
    bool quoted = false;
    bool semicolon = false, comma = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == '\t')
            return '\t';
        else if (!quoted && c == ';')
            semicolon = true;
        else if (!quoted && c == ',')
            comma = true;
    }
    // A tab has already won by now, wherever it stood in the line. A ';' beats a ',' even when the
    // comma comes first: "1,234;5" is split at the ';'.
    if (semicolon)
        return ';';
    // With a decimal comma, "100,50" is one amount and not two fields, so the comma is passed
    // over. The ';' returned below then does not occur in the line, which is read as a single
    // column.
    if (comma && separators.decimal != U',')
        return ',';
    return ';';
}

bool hasDigit(std::string_view s)
{
    for (char c : s)
        if (c >= '0' && c <= '9')
            return true;
    return false;
}

} // namespace

// Strips the byte-order mark, then takes one record per turn of the outer loop, in the order of
// the text. Rows are counted from 1 by lines, blank ones and those inside quotes included, so that
// the row in a message can be found in an editor.
FlowsImport readFlowsCsvText(std::string_view text, Separators separators)
{
    if (text.size() > kLargestFlowsCsv)
        return failed(std::string(m::kFlowsCsvTooBig));
    // Left in place, the mark would become part of the first field, and a quote right after it
    // would no longer open a quoted field.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    const char separator = detectSeparator(text, separators);
    // Checked over the whole text before any splitting, so an encoding fault is reported ahead of
    // any fault in the flows. For the text "100", LF, "0;" and then a bad byte, there is one LF
    // before it and one ';' on its line: row 2, column 2.
    if (const std::size_t bad = firstNotText(text); bad != std::string_view::npos) {
        // Its row, and its field counted by the separators before it on its line.
        const std::string_view before = text.substr(0, bad);
        const std::size_t lineStart = before.find_last_of('\n') + 1; // npos + 1 is 0
        const std::size_t row = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const int column = 1 + static_cast<int>(std::count(before.begin() + static_cast<std::ptrdiff_t>(lineStart),
                                                           before.end(), separator));
        return failed(m::flowsAt(row, column) + std::string(m::kFlowsCsvNotText));
    }

    FlowsImport out;
    std::vector<std::string> fields;
    std::string field;
    std::size_t row = 1;
    std::size_t i = 0;
    bool first = true;
    // The <= lets an empty last record through: after a final line end i equals the size, one
    // blank record is read and skipped, and atEnd closes the loop.
    while (i <= text.size()) {
        // One record: fields up to an unquoted line end or the end of the text.
        fields.clear();
        field.clear();
        // A quoted note may span lines and move row on; messages about the record name the line it
        // began on.
        const std::size_t recordRow = row;
        bool atEnd = false;
        for (;;) {
            // A quote opens a quoted field only while the field is still empty; further on, as in
            // 5" pipe, it is an ordinary character. Text after the closing quote is added to the
            // same field.
            if (i < text.size() && text[i] == '"' && field.empty()) {
                ++i;
                for (;;) {
                    // The text ended inside quotes. The fields already stored plus one give the
                    // column of the open field.
                    if (i >= text.size())
                        return failed(m::flowsAt(recordRow, static_cast<int>(fields.size()) + 1) +
                                      std::string(m::kFlowsCsvQuote));
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n')
                        ++row;
                    field += text[i++];
                }
            }
            if (i >= text.size()) {
                fields.push_back(std::move(field));
                atEnd = true;
                ++i;
                break;
            }
            const char c = text[i];
            if (c == separator) {
                fields.push_back(std::move(field));
                field.clear();
                ++i;
            } else if (c == '\r' || c == '\n') {
                fields.push_back(std::move(field));
                // CR LF is one line end. Taking the CR alone would leave the LF to make a blank
                // record and put every later row number out by one.
                i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
                ++row;
                break;
            } else {
                field += c;
                ++i;
            }
        }
        // Records holding only spaces, tabs and separators are skipped without clearing first, so
        // blank lines above a header do not stop it from being recognised.
        bool blank = true;
        for (const std::string &f : fields)
            blank = blank && f.find_first_not_of(" \t") == std::string::npos;
        if (!blank) {
            if (fields.size() > 3)
                return failed(m::flowsAt(recordRow, 4) + std::string(m::kFlowsCsvFields));
            const bool single = fields.size() == 1;
            // These views point into fields, which the next record clears; they must not be kept
            // beyond this turn.
            const std::string_view when = single ? std::string_view() : std::string_view(fields[0]);
            const std::string_view amount = single ? std::string_view(fields[0]) : std::string_view(fields[1]);
            const std::string_view note = fields.size() == 3 ? std::string_view(fields[2]) : std::string_view();
            // Only the first record that is not blank can be a header. Any later row without a
            // digit in its amount goes to readFlow like the others.
            if (!(first && !hasDigit(amount))) {
                // Tested before the row is read, so a series of exactly kMostFlows is accepted and
                // the next row is the one reported.
                if (out.flows.size() >= cashflows::kMostFlows)
                    return failed(cashflows::tooMany(recordRow, single ? 1 : cashflows::kColumnAmount));
                cashflows::FlowReading r = cashflows::readFlow(when, amount, note, separators, recordRow);
                if (!r.flow) {
                    // One column: the amount is the file's first.
                    if (single)
                        r.error = m::flowsAt(recordRow, 1) + r.error.substr(r.error.find(": ") + 2);
                    return failed(std::move(r.error));
                }
                // The first flow sets the terms for the series: each later one is checked against
                // it alone, not against the one before.
                if (!out.flows.empty())
                    if (std::string fault = cashflows::checkAgainstFirst(out.flows.front(), *r.flow, recordRow);
                        !fault.empty())
                        return failed(std::move(fault));
                out.flows.push_back(std::move(*r.flow));
            }
            first = false;
        }
        if (atEnd)
            break;
    }
    // Reached by an empty text, by blank lines alone and by a header with nothing under it.
    if (out.flows.empty())
        return failed(std::string(m::kFlowsCsvEmpty));
    return out;
}

FlowsImport readFlowsCsv(const std::filesystem::path &path, Separators separators)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return failed(std::string(m::kFlowsCsvUnreadable));
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return failed(std::string(m::kFlowsCsvUnreadable));
    // The size is tested before the buffer is allocated, so a huge file costs no memory.
    // readFlowsCsvText repeats the test for text that does not come from a file.
    if (size > kLargestFlowsCsv)
        return failed(std::string(m::kFlowsCsvTooBig));
    std::string text(static_cast<std::size_t>(size), '\0');
    // A read that yields fewer bytes than the size asked for, as when the file shrinks in between,
    // counts as a failure rather than leaving zero bytes at the end.
    if (!in.read(text.data(), static_cast<std::streamsize>(size)))
        return failed(std::string(m::kFlowsCsvUnreadable));
    return readFlowsCsvText(text, separators);
}

} // namespace velmora
