// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program writes a file the user chose (PDF, CSV, workbook):
// whole or not at all. The bytes go to a hidden temporary file in the
// target's folder, which is flushed to the disk and then renamed over the
// target. Until commit() an existing file is untouched; a write that fails or
// is given up leaves no trace.
//
// Only a missing name or a regular file the user may write is replaced:
// folders, links, pipes, devices and read-only files are refused with a
// reason. A new file gets the mode the user's umask gives; a replaced file
// keeps its mode. The temporary name has a fixed length (".velmora-XXXXXXXX.part"),
// so any name the file system accepts is accepted; a temporary file left by a
// program that was killed is removed by the next export to that folder.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

// A file operation that failed; what() is the Italian sentence for the user.
class FileFailure : public std::runtime_error {
public:
    FileFailure(std::string sentence, int error) : std::runtime_error(std::move(sentence)), error_(error) {}
    // The errno behind it (0 when the path itself was refused).
    int error() const { return error_; }

private:
    int error_;
};

// Why a path cannot be written, beyond what errno says.
enum class FileRefusal {
    None,
    NoName,       // the path ends with "/" or names "." or ".."
    Folder,       // the name is a folder
    Link,         // the name is a symbolic link
    NotRegular,   // a pipe, a device or a socket
    ReadOnlyFile, // a file the user may not write
    ThroughAFile, // a part of the folder's path is a file
    PathTooLong,  // longer than the system accepts
};

// "Il file «path» non è stato scritto: " and the reason: a refusal, or else
// the errno.
std::string fileFailureMessage(const std::filesystem::path &path, int error, FileRefusal refusal = FileRefusal::None);
// The same sentence with a reason of the caller's (from the messages table).
std::string fileFailureMessage(const std::filesystem::path &path, std::string_view reason);

class AtomicFile {
public:
    // Checks the target, removes stale temporary files of ours from its
    // folder and creates the temporary file; throws FileFailure.
    explicit AtomicFile(const std::filesystem::path &target);
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;
    // Removes the temporary file unless committed.
    ~AtomicFile();

    // Buffered; throws FileFailure.
    void write(std::string_view bytes);
    // For a library that writes a file by name: it may open this path and
    // write it in place (not replace it), before commit().
    const std::filesystem::path &temporaryPath() const { return temp_; }
    // Flushes, renames over the target and flushes the folder; throws
    // FileFailure (then nothing changed).
    void commit();
    // Gives the file up: the target stays as it was.
    void discard() noexcept;

private:
    void flushBuffer();
    [[noreturn]] void fail(int error, FileRefusal refusal = FileRefusal::None);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::string buffer_;
    int fd_ = -1;
    bool open_ = false;
    bool replacing_ = false;
    unsigned replacedMode_ = 0;
};

// Creates a folder and its missing parents, each new one 0700 whatever the
// umask; an existing folder is left as it is. False (errno set) when it
// cannot, or when a part of the path is not a folder.
bool createPrivateFolders(const std::filesystem::path &folder);

// Writing a file larger than "ulimit -f" allows would end the program with
// SIGXFSZ; once this is called the write fails with EFBIG instead and is
// reported. Called by each main().
void reportOversizedWrites();

} // namespace velmora
