// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded with LD_PRELOAD into the program measured: every image upload to the
// X server (xcb_shm_put_image for a shared-memory backing store, xcb_put_image
// otherwise) is passed on, flushed to the server at once, and then logged with
// the time, so that a driver can tell when a frame reached the server.
//
// The log is the file named by VELMORA_FRAME_LOG, one line per upload:
//   <steady clock ns> <drawable> <width> <height>
//
// It also times how long the program's main thread stays away from its event
// loop: the time from one return of poll() (or ppoll()), where the loop waits
// for input, to the next call. Input that comes meanwhile waits that long.
// Each stretch of at least 4 ms goes to the file named by VELMORA_BLOCK_LOG:
//   <steady clock ns at its end> <µs>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

int blockLog()
{
    static const int fd = [] {
        const char *path = std::getenv("VELMORA_BLOCK_LOG");
        return path ? open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

bool onMainThread()
{
    return syscall(SYS_gettid) == getpid();
}

// When the main thread last came back from waiting; 0 while it waits.
long long lastReturn = 0;

void enteringWait()
{
    if (!onMainThread())
        return;
    const long long now = nowNs();
    if (lastReturn && now - lastReturn >= 4000000LL && blockLog() >= 0) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%lld %lld\n", now, (now - lastReturn) / 1000);
        if (n > 0)
            (void)!write(blockLog(), line, static_cast<std::size_t>(n));
    }
    lastReturn = 0;
}

void leftWait()
{
    if (onMainThread())
        lastReturn = nowNs();
}

int logFile()
{
    static const int fd = [] {
        const char *path = std::getenv("VELMORA_FRAME_LOG");
        return path ? open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

void logged(xcb_connection_t *c, std::uint32_t drawable, unsigned width, unsigned height)
{
    xcb_flush(c);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int fd = logFile();
    if (fd < 0)
        return;
    char line[96];
    const int n =
        std::snprintf(line, sizeof line, "%lld %u %u %u\n",
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, drawable, width, height);
    if (n > 0)
        (void)!write(fd, line, static_cast<std::size_t>(n));
}

// The real function, from the library that defines it: Qt's platform plugin
// is loaded with its libraries in a scope of their own, where RTLD_NEXT does
// not look.
template <typename F> F real(const char *library, const char *name)
{
    void *handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        handle = dlopen(library, RTLD_NOW);
    void *f = handle ? dlsym(handle, name) : nullptr;
    if (!f)
        std::abort();
    return reinterpret_cast<F>(f);
}

} // namespace

extern "C" {

using ShmPut = xcb_void_cookie_t (*)(xcb_connection_t *, xcb_drawable_t, xcb_gcontext_t, std::uint16_t, std::uint16_t,
                                     std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, std::int16_t,
                                     std::int16_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint32_t,
                                     std::uint32_t);
using Put = xcb_void_cookie_t (*)(xcb_connection_t *, std::uint8_t, xcb_drawable_t, xcb_gcontext_t, std::uint16_t,
                                  std::uint16_t, std::int16_t, std::int16_t, std::uint8_t, std::uint8_t, std::uint32_t,
                                  const std::uint8_t *);

#define VELMORA_SHM_PUT(name)                                                                                          \
    xcb_void_cookie_t name(xcb_connection_t *c, xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint16_t tw,          \
                           std::uint16_t th, std::uint16_t sx, std::uint16_t sy, std::uint16_t sw, std::uint16_t sh,   \
                           std::int16_t dx, std::int16_t dy, std::uint8_t depth, std::uint8_t format,                  \
                           std::uint8_t sendEvent, std::uint32_t seg, std::uint32_t offset)                            \
    {                                                                                                                  \
        static const ShmPut next = real<ShmPut>("libxcb-shm.so.0", #name);                                             \
        const xcb_void_cookie_t cookie =                                                                               \
            next(c, drawable, gc, tw, th, sx, sy, sw, sh, dx, dy, depth, format, sendEvent, seg, offset);              \
        logged(c, drawable, sw, sh);                                                                                   \
        return cookie;                                                                                                 \
    }

#define VELMORA_PUT(name)                                                                                              \
    xcb_void_cookie_t name(xcb_connection_t *c, std::uint8_t format, xcb_drawable_t drawable, xcb_gcontext_t gc,       \
                           std::uint16_t w, std::uint16_t h, std::int16_t dx, std::int16_t dy, std::uint8_t pad,       \
                           std::uint8_t depth, std::uint32_t length, const std::uint8_t *data)                         \
    {                                                                                                                  \
        static const Put next = real<Put>("libxcb.so.1", #name);                                                       \
        const xcb_void_cookie_t cookie = next(c, format, drawable, gc, w, h, dx, dy, pad, depth, length, data);        \
        logged(c, drawable, w, h);                                                                                     \
        return cookie;                                                                                                 \
    }

VELMORA_SHM_PUT(xcb_shm_put_image)
VELMORA_SHM_PUT(xcb_shm_put_image_checked)
VELMORA_PUT(xcb_put_image)
VELMORA_PUT(xcb_put_image_checked)

using Poll = int (*)(struct pollfd *, nfds_t, int);
using Ppoll = int (*)(struct pollfd *, nfds_t, const struct timespec *, const sigset_t *);

int poll(struct pollfd *fds, nfds_t n, int timeout)
{
    static const Poll next = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    enteringWait();
    const int r = next(fds, n, timeout);
    leftWait();
    return r;
}

int ppoll(struct pollfd *fds, nfds_t n, const struct timespec *timeout, const sigset_t *mask)
{
    static const Ppoll next = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
    enteringWait();
    const int r = next(fds, n, timeout, mask);
    leftWait();
    return r;
}

} // extern "C"
