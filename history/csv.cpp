// SPDX-License-Identifier: GPL-3.0-or-later
// The history as a CSV file for a spreadsheet, streamed from the store.
#include "history/store.h"

#include "export/atomic_file.h"
#include "messages/messages.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <string_view>

namespace velmora::history {

namespace {

namespace fs = std::filesystem;

// A field quoted when it holds the separator or a quote. A text that a
// spreadsheet would run as a formula gets a leading apostrophe; a signed
// number ("-613,91") is left as it is. Line breaks become blanks: one line
// per entry.
void appendField(std::string &out, std::string_view text, char sep)
{
    std::string field;
    if (!text.empty() && (text[0] == '=' || text[0] == '@' || text[0] == '\t' || text[0] == '\r'))
        field = '\'';
    else if (text.size() > 1 && (text[0] == '+' || text[0] == '-') && !(text[1] >= '0' && text[1] <= '9') &&
             text[1] != '.' && text[1] != ',')
        field = '\'';
    field += text;
    for (char &c : field)
        if (c == '\n' || c == '\r')
            c = ' ';
    if (field.find_first_of(std::string{sep, '"'}) == std::string::npos) {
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

void appendRow(std::string &out, std::initializer_list<std::string_view> fields, char sep)
{
    bool first = true;
    for (std::string_view f : fields) {
        if (!first)
            out += sep;
        first = false;
        appendField(out, f, sep);
    }
    out += "\r\n";
}

} // namespace

std::string localTime(std::string_view utc)
{
    // "2026-12-22T10:00:00Z" as the store writes it; anything else as it is.
    std::tm tm{};
    const std::string text(utc);
    const char *end = ::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    if (!end || *end != '\0')
        return text;
    const std::time_t t = ::timegm(&tm);
    std::tm local{};
    if (t == static_cast<std::time_t>(-1) || !::localtime_r(&t, &local))
        return text;
    char buf[40];
    if (std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &local) == 0)
        return text;
    // ISO 8601 writes the offset as +01:00.
    std::string out = buf;
    if (out.size() >= 5)
        out.insert(out.size() - 2, ":");
    return out;
}

EntryRow entryRow(const Record &record)
{
    EntryRow row{record.time, record.caption.empty() ? record.form : record.caption, record.result, {}, record.formula};
    for (std::size_t i = 0; i < record.answers.size(); ++i)
        row.data.append(i ? " | " : "").append(record.answers[i]);
    return row;
}

bool eachEntryRow(const Store &store, const Filter &filter, const std::function<bool(const EntryRow &)> &visit)
{
    return store.each(filter, [&](const Record &r) { return visit(entryRow(r)); });
}

std::string writeCsv(const fs::path &path, const Store &store, const Filter &filter, char32_t decimal)
{
    const char sep = decimal == U',' ? ';' : ',';
    try {
        AtomicFile file(path);
        std::string line = "\xEF\xBB\xBF";
        appendRow(line, {"Data e ora", "Finestra", "Risultato", "Dati", "Formula"}, sep);
        file.write(line);
        const bool read = eachEntryRow(store, filter, [&](const EntryRow &r) {
            line.clear();
            appendRow(line, {localTime(r.utc), r.topic, r.result, r.data, r.formula}, sep);
            file.write(line);
            return true;
        });
        if (!read)
            return fileFailureMessage(path, EIO);
        file.commit();
    } catch (const FileFailure &failure) {
        return failure.what();
    } catch (const std::bad_alloc &) {
        return fileFailureMessage(path, ENOMEM);
    }
    return {};
}

} // namespace velmora::history
