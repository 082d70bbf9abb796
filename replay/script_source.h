// SPDX-License-Identifier: GPL-3.0-or-later
// Where a script's lines come from, for both drivers: a file named on the
// command line, which must be a regular file (or a pipe) that can be read,
// or standard input. A read that fails is remembered, so that a script cut
// short by an error never counts as one that ended.
#pragma once

#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace velmora::replay {

// The longest script line, in bytes (without its line end).
inline constexpr std::size_t kLongestLine = 65536;

class ScriptSource {
public:
    // "-" reads standard input. On failure, null and why (English, as the
    // driver's other errors) in reason.
    static std::unique_ptr<ScriptSource> open(const std::string &path, std::string &reason);
    ~ScriptSource();
    ScriptSource(const ScriptSource &) = delete;
    ScriptSource &operator=(const ScriptSource &) = delete;

    std::istream &stream() { return stream_; }

private:
    explicit ScriptSource(int fd, bool owned);

    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int fd) : fd_(fd) {}
        int error() const { return error_; }

    protected:
        int_type underflow() override;

    private:
        int fd_;
        int error_ = 0;
        char data_[1 << 16];
    };

    int fd_;
    bool owned_;
    Buffer buffer_;
    std::istream stream_;

    friend int readError(std::istream &in);
};

// The errno of a failed read of a script stream made by ScriptSource (0 for
// any other stream, or when every read worked).
int readError(std::istream &in);

} // namespace velmora::replay
