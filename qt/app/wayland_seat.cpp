// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/app/wayland_seat.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace velmora::gui {

namespace {

// The objects of the little conversation: the display is object 1 on every
// connection; the registry and the sync callback get the next ids.
constexpr std::uint32_t kDisplay = 1;
constexpr std::uint32_t kRegistry = 2;
constexpr std::uint32_t kCallback = 3;
// Opcodes count separately for each interface, and for requests and events, so the same 0 recurs
// below and means something only together with the object it is sent to or comes from.
constexpr std::uint16_t kDisplaySync = 0;
constexpr std::uint16_t kDisplayGetRegistry = 1;
constexpr std::uint16_t kRegistryGlobal = 0;
constexpr std::uint16_t kCallbackDone = 0;
constexpr std::uint16_t kDisplayError = 0;

void putRequest(std::vector<std::uint32_t> &out, std::uint32_t object, std::uint16_t opcode, std::uint32_t argument)
{
    out.push_back(object);
    // The upper half is the message's length in bytes, header included: three words of 4 make 12.
    // A get_registry request thus has 0x000C0001 here.
    out.push_back((12u << 16) | opcode);
    out.push_back(argument);
}

// Owns the descriptor, so every early return of waylandHasSeat closes it. Copying is deleted
// because two owners would close it twice.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

// Answers true or false only once the compositor has finished its list; a failed connection, a
// protocol error or a timeout gives nullopt, which means unknown.
std::optional<bool> waylandHasSeat(const std::string &socketPath)
{
    sockaddr_un address{};
    // A path as long as the array is refused too, since one byte must remain for the closing NUL,
    // which the zeroed address supplies.
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path))
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0 || ::connect(socket.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return std::nullopt;

    // wl_display.get_registry, then wl_display.sync: the compositor has
    // announced every global once the callback is done.
    std::vector<std::uint32_t> request;
    putRequest(request, kDisplay, kDisplayGetRegistry, kRegistry);
    putRequest(request, kDisplay, kDisplaySync, kCallback);
    const auto bytes = static_cast<ssize_t>(request.size() * sizeof(std::uint32_t));
    // A short send counts as failure. MSG_NOSIGNAL makes a closed peer an error return instead of
    // a SIGPIPE that would end the program.
    if (::send(socket.fd(), request.data(), static_cast<std::size_t>(bytes), MSG_NOSIGNAL) != bytes)
        return std::nullopt;

    // One deadline for all the reads together, so events arriving in a trickle cannot keep
    // extending the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::vector<unsigned char> received;
    bool seat = false;
    // Offset of the first byte not yet consumed; an event cut off by the end of a read waits there
    // for the rest.
    std::size_t parsed = 0;
    for (;;) {
        // Every whole event received so far.
        while (received.size() - parsed >= 8) {
            std::uint32_t header[2];
            std::memcpy(header, received.data() + parsed, sizeof header);
            const std::uint32_t size = header[1] >> 16;
            const auto opcode = static_cast<std::uint16_t>(header[1] & 0xffff);
            // The size includes the 8-byte header, so a smaller one would make bodySize wrap
            // around, and zero would never advance.
            if (size < 8 || size % 4 != 0)
                return std::nullopt;
            if (received.size() - parsed < size)
                break;
            const unsigned char *body = received.data() + parsed + 8;
            const std::size_t bodySize = size - 8;
            // Requests are handled in order, so by now every global has been seen and the answer
            // is final.
            if (header[0] == kCallback && opcode == kCallbackDone)
                return seat;
            if (header[0] == kDisplay && opcode == kDisplayError)
                return std::nullopt;
            if (header[0] == kRegistry && opcode == kRegistryGlobal && bodySize >= 8) {
                // name (uint), interface (string: length with its NUL, then
                // the bytes padded to 4), version (uint).
                std::uint32_t length = 0;
                std::memcpy(&length, body + 4, 4);
                // For wl_seat the length is 8 with its NUL and the body 4 + 4 + 8 + 4 = 20 bytes,
                // so 8 is checked against 12 and the 7 letters are compared.
                if (length > 0 && length <= bodySize - 8) {
                    const std::string interface(reinterpret_cast<const char *>(body + 8), length - 1);
                    seat = seat || interface == "wl_seat";
                }
            }
            parsed += size;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The cast cuts fractions off, so less than a millisecond left already counts as expired.
        if (left.count() <= 0)
            return std::nullopt;
        pollfd wait{socket.fd(), POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        unsigned char chunk[4096];
        const ssize_t got = ::recv(socket.fd(), chunk, sizeof chunk, 0);
        if (got <= 0)
            return std::nullopt;
        received.insert(received.end(), chunk, chunk + got);
    }
}

std::string waylandSocketToUse(const std::function<const char *(const char *)> &getenv)
{
    const auto value = [&](const char *name) {
        const char *v = getenv(name);
        return std::string(v ? v : "");
    };
    const std::string platform = value("QT_QPA_PLATFORM");
    // A prefix test: wayland-egl matches, xcb does not. With no platform named, the session type
    // or the lack of an X display decides.
    const bool wayland = platform.rfind("wayland", 0) == 0 ||
                         (platform.empty() && (value("XDG_SESSION_TYPE") == "wayland" || value("DISPLAY").empty()));
    // A socket handed over by file descriptor is the parent's business.
    if (!wayland || !value("WAYLAND_SOCKET").empty())
        return {};
    std::string name = value("WAYLAND_DISPLAY");
    if (name.empty()) {
        // The default socket name is assumed only when the platform was asked for by name.
        if (platform.empty())
            return {};
        name = "wayland-0";
    }
    if (name.front() == '/')
        return name;
    const std::string runtime = value("XDG_RUNTIME_DIR");
    // With /run/user/1000 and wayland-0 this gives /run/user/1000/wayland-0; without a runtime
    // folder a relative name leads nowhere.
    return runtime.empty() ? std::string() : runtime + '/' + name;
}

void avoidSeatlessTextInput()
{
    // A choice already in the environment wins; a variable set but empty counts as none.
    const char *chosen = std::getenv("QT_IM_MODULE");
    if (chosen && *chosen)
        return;
    const std::string socket = waylandSocketToUse([](const char *name) { return std::getenv(name); });
    if (socket.empty())
        return;
    // True only for a definite no: nullopt does not equal false, so an unknown answer changes
    // nothing. The last argument overwrites a variable that is set but empty.
    if (waylandHasSeat(socket) == false)
        ::setenv("QT_IM_MODULE", "compose", 1);
}

} // namespace velmora::gui
