// SPDX-License-Identifier: GPL-3.0-or-later
// A file written whole or not at all: the bytes go to a temporary file in the
// target's folder, which is flushed to the disk and then renamed over the
// target. Until commit() an existing file is untouched; a write that fails or
// is given up leaves no trace.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace velmora {

// A file operation that failed; what() is the Italian sentence for the user.
class FileFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The Italian sentence for a failed file operation with this errno.
std::string fileFailureMessage(int error);

class AtomicFile {
public:
    // Creates the temporary file; throws FileFailure.
    explicit AtomicFile(const std::filesystem::path &target);
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;
    // Removes the temporary file unless committed.
    ~AtomicFile();

    void write(std::string_view bytes); // throws FileFailure
    // Flushes, renames over the target and flushes the folder; throws FileFailure.
    void commit();
    // Gives the file up: the target stays as it was.
    void discard() noexcept;

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool open_ = false;
};

} // namespace velmora
