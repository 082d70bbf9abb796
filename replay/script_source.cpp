// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay/script_source.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace velmora::replay {

// Feeds a script to a std::istream straight from a POSIX descriptor. open() takes standard input
// or a checked path, the constructor ties the descriptor to the buffer and the buffer to the
// stream, and underflow() refills the buffer when it runs dry. A failed read looks like end of
// input to the stream, so a caller tells the two apart with readError() afterwards.
ScriptSource::Buffer::int_type ScriptSource::Buffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // A failure sticks: later calls report end of input without reading again, so the first errno
    // is kept.
    if (error_ != 0)
        return traits_type::eof();
    for (;;) {
        const ssize_t n = ::read(fd_, data_, sizeof data_);
        if (n > 0) {
            setg(data_, data_, data_ + n);
            return traits_type::to_int_type(*gptr());
        }
        if (n == 0)
            return traits_type::eof();
        // A signal that came before any byte is no failure, so the read is repeated.
        if (errno == EINTR)
            continue;
        error_ = errno;
        return traits_type::eof();
    }
}

ScriptSource::ScriptSource(int fd, bool owned) : fd_(fd), owned_(owned), buffer_(fd), stream_(&buffer_) {}

ScriptSource::~ScriptSource()
{
    // Standard input is only borrowed and stays open.
    if (owned_)
        ::close(fd_);
}

std::unique_ptr<ScriptSource> ScriptSource::open(const std::string &path, std::string &reason)
{
    if (path == "-")
        return std::unique_ptr<ScriptSource>(new ScriptSource(STDIN_FILENO, false));
    // Looked at before it is opened: a device is never opened at all.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    const auto usable = [&reason](const struct stat &s) {
        if (S_ISREG(s.st_mode) || S_ISFIFO(s.st_mode))
            return true;
        reason = S_ISDIR(s.st_mode) ? "it is a folder" : "it is not a regular file";
        return false;
    };
    if (!usable(st))
        return nullptr;
    // For a pipe this waits until some writer has opened it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    // The path may name something else by now, so the opened file itself is checked too.
    if (::fstat(fd, &st) != 0 || !usable(st)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<ScriptSource>(new ScriptSource(fd, true));
}

int readError(std::istream &in)
{
    const auto *buffer = dynamic_cast<const ScriptSource::Buffer *>(in.rdbuf());
    return buffer ? buffer->error() : 0;
}

} // namespace velmora::replay
