// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/atomic_file.h"

#include "messages/messages.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

[[noreturn]] void fail(int error)
{
    throw FileFailure(fileFailureMessage(error));
}

std::filesystem::path folderOf(const std::filesystem::path &target)
{
    const std::filesystem::path folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

} // namespace

std::string fileFailureMessage(int error)
{
    std::string reason;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        reason = messages::kFileNoSpace;
        break;
    case EACCES:
    case EPERM:
        reason = messages::kFileNoPermission;
        break;
    case ENOENT:
    case ENOTDIR:
        reason = messages::kFileNoFolder;
        break;
    case EROFS:
        reason = messages::kFileReadOnly;
        break;
    case ENAMETOOLONG:
        reason = messages::kFileNameTooLong;
        break;
    case EISDIR:
        reason = messages::kFileIsFolder;
        break;
    default:
        reason = std::string(messages::kFileSystemError) + std::to_string(error) + ".";
    }
    return std::string(messages::kFileNotWritten) + reason;
}

AtomicFile::AtomicFile(const std::filesystem::path &target) : target_(target)
{
    if (target.filename().empty())
        fail(EISDIR);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        fail(EISDIR);
    // Hidden, beside the target, so that the rename stays on one file system.
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    const std::string pattern = (folderOf(target) / hidden).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0)
        fail(errno);
    temp_ = name.data();
    open_ = true;
    // mkstemp makes the file private; a replaced file keeps its mode, a new
    // one gets the usual rw-r--r--.
    const mode_t mode = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    ::fchmod(fd_, mode);
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void AtomicFile::commit()
{
    if (::fsync(fd_) != 0)
        fail(errno);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        fail(errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        fail(errno);
    open_ = false;
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void AtomicFile::discard() noexcept
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (open_) {
        ::unlink(temp_.c_str());
        open_ = false;
    }
}

} // namespace velmora
