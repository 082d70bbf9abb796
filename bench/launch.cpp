// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and times it from just before exec to the moment the X
// server maps a top-level window with the given title; then reports the
// program's peak resident memory once it has settled.
//
//   velmora-bench-launch [--settle MS] [--keep] TITLE -- PROGRAM [ARG...]
//
// Prints one line: startup_us=<n> pid=<pid> window=<id> hwm_kb=<n> rss_kb=<n>.
// Without --keep the program is then ended; with --keep it is left running for
// the caller (who ends it by its pid). The watch is made on the server itself
// (SubstructureNotify on the root window), so no polling delay enters the time.
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int settleMs = 500;
    bool keep = false;
    int timeoutMs = 60000;
    std::string title;
    char **program = nullptr;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: velmora-bench-launch [--settle MS] [--keep] [--timeout MS] TITLE -- PROGRAM [ARG...]\n");
    std::exit(2);
}

Options parseArguments(int argc, char **argv)
{
    Options o;
    int k = 1;
    for (; k < argc; ++k) {
        std::string_view a = argv[k];
        if (a == "--settle" && k + 1 < argc)
            o.settleMs = std::atoi(argv[++k]);
        else if (a == "--timeout" && k + 1 < argc)
            o.timeoutMs = std::atoi(argv[++k]);
        else if (a == "--keep")
            o.keep = true;
        else
            break;
    }
    if (k + 2 >= argc || std::string_view(argv[k + 1]) != "--")
        usage();
    o.title = argv[k];
    o.program = argv + k + 2;
    return o;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                         &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

struct Atoms {
    xcb_atom_t netWmName;
    xcb_atom_t utf8;
};

std::optional<std::string> property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
{
    auto cookie = xcb_get_property(c, 0, w, name, type, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                          &std::free);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    const char *data = static_cast<const char *>(xcb_get_property_value(reply.get()));
    return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// The window's title as the program set it (the UTF-8 name first, as window
// managers read it).
std::string title(xcb_connection_t *c, const Atoms &atoms, xcb_window_t w)
{
    if (auto t = property(c, w, atoms.netWmName, atoms.utf8))
        return *t;
    return property(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY).value_or("");
}

// Qt appends " — <display name>" to titles when a display name is set; accept
// that form too.
bool titleMatches(std::string_view got, std::string_view wanted)
{
    return got == wanted || (got.size() > wanted.size() && got.substr(0, wanted.size()) == wanted &&
                             got.substr(wanted.size(), 2) == " \xE2");
}

long statusKb(pid_t pid, std::string_view field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, field.size(), field) == 0 && line.size() > field.size() && line[field.size()] == ':')
            return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

void end(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int k = 0; k < 100; ++k) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    const Options opt = parseArguments(argc, argv);

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "velmora-bench-launch: cannot open the display\n");
        return 1;
    }
    const int fd = xcb_get_file_descriptor(c);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const Atoms atoms{atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING")};

    // Watch the root's children before the program starts, so no map is missed.
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (auto *err = xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &rootMask))) {
        std::free(err);
        std::fprintf(stderr, "velmora-bench-launch: cannot watch the root window\n");
        return 1;
    }

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        execvp(opt.program[0], opt.program);
        std::fprintf(stderr, "velmora-bench-launch: cannot run %s: %s\n", opt.program[0], std::strerror(errno));
        _exit(127);
    }

    std::set<xcb_window_t> mapped;
    std::optional<xcb_window_t> found;
    Clock::time_point at{};
    const std::uint32_t propertyMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    const auto deadline = start + std::chrono::milliseconds(opt.timeoutMs);
    while (!found) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                break;
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                std::fprintf(stderr, "velmora-bench-launch: %s ended before showing \"%s\"\n", opt.program[0],
                             opt.title.c_str());
                return 1;
            }
            if (Clock::now() > deadline)
                break;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        const Clock::time_point now = Clock::now();
        switch (event->response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
            // A title set after the map arrives as a property change.
            auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
            xcb_change_window_attributes(c, e->window, XCB_CW_EVENT_MASK, &propertyMask);
            xcb_flush(c);
            break;
        }
        case XCB_MAP_NOTIFY: {
            auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (e->event == root) {
                mapped.insert(e->window);
                if (titleMatches(title(c, atoms, e->window), opt.title)) {
                    found = e->window;
                    at = now;
                }
            }
            break;
        }
        case XCB_UNMAP_NOTIFY:
            mapped.erase(reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window);
            break;
        case XCB_PROPERTY_NOTIFY: {
            auto *e = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (mapped.count(e->window) && (e->atom == atoms.netWmName || e->atom == XCB_ATOM_WM_NAME) &&
                titleMatches(title(c, atoms, e->window), opt.title)) {
                found = e->window;
                at = now;
            }
            break;
        }
        default:
            break;
        }
        std::free(event);
    }
    if (!found) {
        std::fprintf(stderr, "velmora-bench-launch: no window \"%s\" within %d ms\n", opt.title.c_str(), opt.timeoutMs);
        end(pid);
        return 1;
    }

    // Peak memory once the first paint and whatever follows it are done.
    std::this_thread::sleep_for(std::chrono::milliseconds(opt.settleMs));
    const long hwm = statusKb(pid, "VmHWM");
    const long rss = statusKb(pid, "VmRSS");
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(at - start).count();
    std::printf("startup_us=%lld pid=%d window=%u hwm_kb=%ld rss_kb=%ld\n", static_cast<long long>(us),
                static_cast<int>(pid), static_cast<unsigned>(*found), hwm, rss);
    std::fflush(stdout);
    xcb_disconnect(c);
    if (!opt.keep)
        end(pid);
    return 0;
}
