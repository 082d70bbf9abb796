// SPDX-License-Identifier: GPL-3.0-or-later
// The history as a CSV file for a spreadsheet.
#include "history/store.h"

#include "messages/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

namespace velmora::history {

namespace {

namespace fs = std::filesystem;
namespace msg = velmora::messages;

// A field quoted when it holds the separator, a quote or a line break. A text
// that a spreadsheet would run as a formula gets a leading apostrophe; a signed
// number ("-613,91") is left as it is.
void appendField(std::string &out, std::string_view text, char sep)
{
    std::string field;
    if (!text.empty() && (text[0] == '=' || text[0] == '@' || text[0] == '\t' || text[0] == '\r'))
        field = '\'';
    else if (text.size() > 1 && (text[0] == '+' || text[0] == '-') && !(text[1] >= '0' && text[1] <= '9') &&
             text[1] != '.' && text[1] != ',')
        field = '\'';
    field += text;
    if (field.find_first_of(std::string{sep, '"', '\n', '\r'}) == std::string::npos) {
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

std::string csvText(const std::vector<Record> &records, char sep)
{
    std::string out = "\xEF\xBB\xBF";
    const std::string_view header[] = {"Data e ora (UTC)", "Finestra", "Argomento", "Risultato", "Dati", "Formula"};
    for (std::size_t i = 0; i < std::size(header); ++i) {
        if (i)
            out += sep;
        appendField(out, header[i], sep);
    }
    out += "\r\n";
    for (const Record &r : records) {
        std::string answers;
        for (std::size_t i = 0; i < r.answers.size(); ++i)
            answers += (i ? "\n" : "") + r.answers[i];
        const std::string_view fields[] = {r.time, r.form, r.caption, r.result, answers, r.formula};
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (i)
                out += sep;
            appendField(out, fields[i], sep);
        }
        out += "\r\n";
    }
    return out;
}

std::string_view reason(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return msg::kCsvNoFolder;
    case EACCES:
    case EPERM:
        return msg::kCsvNoPermission;
    case EROFS:
        return msg::kCsvReadOnlyDisk;
    case ENOSPC:
    case EDQUOT:
        return msg::kCsvDiskFull;
    case EISDIR:
        return msg::kCsvNotAFile;
    default:
        return msg::kCsvOtherFault;
    }
}

std::string failure(const fs::path &path, int err)
{
    std::string shown = path.string();
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return std::string(msg::kCsvFailedBefore) + shown + std::string(msg::kCsvFailedAfter) + std::string(reason(err));
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::string writeCsv(const fs::path &path, const std::vector<Record> &records, char32_t decimal)
{
    const std::string text = csvText(records, decimal == U',' ? ';' : ',');
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return failure(path, EISDIR);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

    // A new name in the same folder, so that the rename is atomic; created with
    // 0666 so that the umask gives the file the user's usual mode.
    static std::atomic<unsigned> serial{0};
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::string name = ".";
        name.append(path.filename().string()).append(".tmp-").append(std::to_string(::getpid()));
        name.append("-").append(std::to_string(serial++));
        temp = folder / name;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failure(path, errno);
    }
    if (fd < 0)
        return failure(path, EEXIST);
    int err = 0;
    if (!writeAll(fd, text) || ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return failure(path, err);
    }
    // The rename itself is kept once the folder is synced.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace velmora::history
