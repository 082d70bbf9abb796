// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/atomic_file.h"

#include "messages/messages.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;
namespace msg = velmora::messages;

constexpr std::string_view kTempPrefix = ".velmora-";
constexpr std::string_view kTempSuffix = ".part";
constexpr std::size_t kTempRandom = 8;
constexpr std::size_t kBufferSize = 1 << 20;
// The longest path shown in a message, in bytes; a longer one keeps its
// beginning and its end.
constexpr std::size_t kShownPath = 120;

fs::path folderOf(const fs::path &target)
{
    const fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// A path as it may appear in a message: control characters as '?', and a
// very long one cut in the middle (at a character boundary).
std::string shown(const fs::path &p)
{
    std::string s = p.string();
    for (char &c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    if (s.size() <= kShownPath)
        return s;
    const auto boundary = [&s](std::size_t i) {
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
        return i;
    };
    const std::size_t head = boundary(kShownPath / 3);
    const std::size_t tail = boundary(s.size() - (kShownPath - kShownPath / 3));
    return s.substr(0, head) + "…" + s.substr(tail);
}

std::string_view reason(int error, FileRefusal refusal)
{
    switch (refusal) {
    case FileRefusal::None:
        break;
    case FileRefusal::NoName:
        return msg::kFileNoName;
    case FileRefusal::Folder:
        return msg::kFileIsFolder;
    case FileRefusal::Link:
        return msg::kFileIsLink;
    case FileRefusal::NotRegular:
        return msg::kFileNotRegular;
    case FileRefusal::ReadOnlyFile:
        return msg::kFileReadOnlyFile;
    case FileRefusal::ThroughAFile:
        return msg::kFileThroughAFile;
    case FileRefusal::PathTooLong:
        return msg::kFilePathTooLong;
    }
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return msg::kFileNoSpace;
    case EACCES:
    case EPERM:
        return msg::kFileNoPermission;
    case ENOENT:
        return msg::kFileNoFolder;
    case ENOTDIR:
        return msg::kFileThroughAFile;
    case EROFS:
        return msg::kFileReadOnly;
    case ENAMETOOLONG:
        return msg::kFileNameTooLong;
    case EISDIR:
        return msg::kFileIsFolder;
    case EFBIG:
        return msg::kFileTooBig;
    case ELOOP:
        return msg::kFileIsLink;
    case EIO:
        return msg::kFileIoError;
    default:
        return {};
    }
}

// Why a folder that cannot be reached cannot be: a missing part, or a part
// that is a file.
FileRefusal missingFolder(fs::path folder)
{
    struct stat st {};
    while (!folder.empty() && folder != folder.parent_path()) {
        if (::stat(folder.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) ? FileRefusal::None : FileRefusal::ThroughAFile;
        if (errno == ENOTDIR)
            return FileRefusal::ThroughAFile;
        folder = folder.parent_path();
    }
    return FileRefusal::None;
}

bool isOurTempName(std::string_view name)
{
    if (name.size() != kTempPrefix.size() + kTempRandom + kTempSuffix.size() || !name.starts_with(kTempPrefix) ||
        !name.ends_with(kTempSuffix))
        return false;
    for (char c : name.substr(kTempPrefix.size(), kTempRandom))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string randomTempName()
{
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kTempRandom] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Without the kernel's generator: the time and the process, which the
        // exclusive create still makes safe.
        unsigned long long seed = static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                                  static_cast<unsigned long long>(std::time(nullptr));
        for (unsigned char &b : bytes) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            b = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string name(kTempPrefix);
    for (unsigned char b : bytes)
        name += kDigits[b % (sizeof kDigits - 1)];
    name += kTempSuffix;
    return name;
}

// Removes the temporary files of ours in the folder whose writer is gone: a
// writer holds a lock on its file as long as it lives, so a file that can be
// locked is stale.
void removeStaleTemps(const fs::path &folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    DIR *listing = ::fdopendir(::dup(dir));
    if (!listing) {
        ::close(dir);
        return;
    }
    while (const dirent *entry = ::readdir(listing)) {
        if (!isOurTempName(entry->d_name))
            continue;
        const int fd = ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dir, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(listing);
    ::close(dir);
}

// What lstat says of a target that exists: nothing wrong, or why it may not
// be replaced.
FileRefusal checkExisting(const fs::path &target, const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return FileRefusal::Link;
    if (S_ISDIR(st.st_mode))
        return FileRefusal::Folder;
    if (!S_ISREG(st.st_mode))
        return FileRefusal::NotRegular;
    // The superuser may write anything: a file with no write permission for
    // anyone is still read-only to the program.
    if ((st.st_mode & 0222) == 0)
        return FileRefusal::ReadOnlyFile;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        return FileRefusal::ReadOnlyFile;
    return FileRefusal::None;
}

} // namespace

std::string fileFailureMessage(const fs::path &path, int error, FileRefusal refusal)
{
    std::string sentence = std::string(msg::kFileFailedBefore) + shown(path) + std::string(msg::kFileFailedAfter);
    const std::string_view why = reason(error, refusal);
    if (!why.empty())
        return sentence + std::string(why);
    return sentence + std::string(msg::kFileSystemError) + std::to_string(error) + ".";
}

std::string fileFailureMessage(const fs::path &path, std::string_view reason)
{
    return std::string(msg::kFileFailedBefore) + shown(path) + std::string(msg::kFileFailedAfter) + std::string(reason);
}

void AtomicFile::fail(int error, FileRefusal refusal)
{
    discard();
    throw FileFailure(fileFailureMessage(target_, error, refusal), error);
}

AtomicFile::AtomicFile(const fs::path &target) : target_(target)
{
    const std::string &text = target.native();
    if (text.empty() || text.back() == '/' || target.filename() == "." || target.filename() == "..")
        fail(0, FileRefusal::NoName);
    if (text.size() >= PATH_MAX)
        fail(ENAMETOOLONG, FileRefusal::PathTooLong);
    const fs::path folder = folderOf(target);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            fail(error,
                 missingFolder(folder) == FileRefusal::ThroughAFile ? FileRefusal::ThroughAFile : FileRefusal::None);
        fail(error);
    }
    if (!S_ISDIR(st.st_mode))
        fail(ENOTDIR, FileRefusal::ThroughAFile);
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (target.filename().native().size() > static_cast<std::size_t>(nameMax > 0 ? nameMax : NAME_MAX))
        fail(ENAMETOOLONG);
    if (::lstat(target.c_str(), &st) == 0) {
        if (const FileRefusal refused = checkExisting(target, st); refused != FileRefusal::None)
            fail(refused == FileRefusal::ReadOnlyFile ? EACCES : 0, refused);
        replacing_ = true;
        replacedMode_ = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        fail(errno);
    }

    removeStaleTemps(folder);
    // Hidden, beside the target, so that the rename stays on one file system;
    // 0666 so that the umask gives a new file the user's usual mode.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = folder / randomTempName();
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            if (errno == EEXIST)
                continue;
            fail(errno);
        }
        // Locked while this writer lives; a cleaner that removed the name
        // before the lock was taken leaves it without links: start again.
        struct stat mine {};
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd_, &mine) != 0 || mine.st_nlink == 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    if (fd_ < 0)
        fail(EEXIST);
    open_ = true;
    if (replacing_)
        ::fchmod(fd_, replacedMode_);
    buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::flushBuffer()
{
    std::string_view bytes = buffer_;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (n == 0)
            fail(EIO);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    buffer_.clear();
}

void AtomicFile::write(std::string_view bytes)
{
    if (fd_ < 0)
        fail(EBADF);
    if (buffer_.size() + bytes.size() > kBufferSize) {
        flushBuffer();
        if (bytes.size() > kBufferSize) {
            buffer_.assign(bytes);
            flushBuffer();
            return;
        }
    }
    buffer_.append(bytes);
}

void AtomicFile::commit()
{
    if (fd_ < 0)
        fail(EBADF);
    flushBuffer();
    if (::fsync(fd_) != 0)
        fail(errno);
    // What was at the target may have changed while the file was written.
    struct stat st {};
    if (::lstat(target_.c_str(), &st) == 0) {
        if (const FileRefusal refused = checkExisting(target_, st); refused != FileRefusal::None)
            fail(0, refused);
        if (!replacing_ || (st.st_mode & 07777) != replacedMode_)
            ::fchmod(fd_, st.st_mode & 07777);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        fail(errno);
    open_ = false;
    const int closed = ::close(fd_);
    fd_ = -1;
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    (void)closed; // the data was synced before the rename
}

void AtomicFile::discard() noexcept
{
    if (open_) {
        ::unlink(temp_.c_str());
        open_ = false;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffer_.clear();
}

bool createPrivateFolders(const fs::path &folder)
{
    if (folder.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT)
        return false;
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !createPrivateFolders(parent))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0)
        return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // Made here: 0700 whatever the umask took away.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::fchmod(fd, 0700);
        ::close(fd);
    }
    return true;
}

void reportOversizedWrites()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace velmora
