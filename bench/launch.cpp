// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and times it from just before exec to the moment the X
// server maps a top-level window with the given title or, with --frames, to
// the first frame the program sends after that map (read from the log that
// frame_shim.so writes, which the caller preloads into the program); then
// reports the program's peak resident memory once it has settled.
//
//   velmora-bench-launch [--settle MS] [--timeout MS] [--keep] [--frames LOG] TITLE -- PROGRAM [ARG...]
//
// Prints one line: startup_us=<n> pid=<pid> window=<id> hwm_kb=<n> rss_kb=<n>.
// Without --keep the program is then ended; with --keep it is left running for
// the caller, who ends it by its pid, and the launcher stays until it ends.
// The program's standard output goes to /dev/null, so that it holds no pipe of
// the caller open.
//
// The watch is made on the server itself (SubstructureNotify on the root
// window), so no polling delay enters the time. On a server without a window
// manager the launcher is one, as small as the measurement needs: it maps what
// asks to be mapped and gives a window that asks to be maximised the whole
// screen, as a desktop would. Without that a maximised window would keep the
// size it asks for, and windows of different sizes would be compared. Under a
// real window manager (one that announces itself on the root window) it only
// watches.
#include <xcb/xcb.h>

#include <algorithm>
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
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int settleMs = 500;
    int timeoutMs = 60000;
    bool keep = false;
    std::string frames;
    std::string title;
    char **program = nullptr;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: velmora-bench-launch [--settle MS] [--timeout MS] [--keep] [--frames LOG] TITLE -- PROGRAM "
                 "[ARG...]\n");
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
        else if (a == "--frames" && k + 1 < argc)
            o.frames = argv[++k];
        else
            break;
    }
    if (k + 2 >= argc || std::string_view(argv[k + 1]) != "--")
        usage();
    o.title = argv[k];
    o.program = argv + k + 2;
    return o;
}

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

Reply<xcb_get_property_reply_t> property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
{
    auto cookie = xcb_get_property(c, 0, w, name, type, 0, 4096);
    return {xcb_get_property_reply(c, cookie, nullptr), &std::free};
}

std::optional<std::string> textProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
{
    auto reply = property(c, w, name, type);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    const char *data = static_cast<const char *>(xcb_get_property_value(reply.get()));
    return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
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

// The X side: watches maps on the root window and, when no other window
// manager runs, grants map and configure requests.
class Server {
public:
    explicit Server(std::string title) : title_(std::move(title)) {}

    bool connect()
    {
        // Now and then a connection fails at once while the server is still
        // closing the last program's; a moment later it succeeds.
        int error = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (c_)
                xcb_disconnect(c_);
            c_ = xcb_connect(nullptr, nullptr);
            error = xcb_connection_has_error(c_);
            if (!error)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (error) {
            std::fprintf(stderr, "velmora-bench-launch: cannot open the display (xcb error %d)\n", error);
            return false;
        }
        fcntl(xcb_get_file_descriptor(c_), F_SETFD, FD_CLOEXEC);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        root_ = screen->root;
        width_ = screen->width_in_pixels;
        height_ = screen->height_in_pixels;
        netWmName_ = atom(c_, "_NET_WM_NAME");
        utf8_ = atom(c_, "UTF8_STRING");
        netWmState_ = atom(c_, "_NET_WM_STATE");
        maxVert_ = atom(c_, "_NET_WM_STATE_MAXIMIZED_VERT");
        maxHorz_ = atom(c_, "_NET_WM_STATE_MAXIMIZED_HORZ");

        // Redirection fails while a window manager runs, also the one of the
        // launcher before this one until the server has seen it go; after a
        // second of that, only watch.
        const std::uint32_t manage = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        const bool windowManager =
            property(c_, root_, atom(c_, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)->type == XCB_ATOM_WINDOW;
        for (int attempt = 0; attempt < 50 && !managing_ && !windowManager; ++attempt) {
            if (auto *err =
                    xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &manage)))
                std::free(err);
            else
                managing_ = true;
            if (!managing_)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (managing_) {
            const xcb_atom_t supported[] = {netWmState_, maxVert_, maxHorz_};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom(c_, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 3,
                                supported);
            xcb_flush(c_);
        } else {
            if (!windowManager)
                std::fprintf(stderr, "velmora-bench-launch: another window manager runs; only watching\n");
            const std::uint32_t watch = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            if (auto *err =
                    xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &watch))) {
                std::fprintf(stderr, "velmora-bench-launch: cannot watch the root window (X error %d)\n",
                             err->error_code);
                std::free(err);
                return false;
            }
        }
        return true;
    }

    ~Server()
    {
        if (c_)
            xcb_disconnect(c_);
    }

    // Handles the events that arrive within `ms` milliseconds, or until the
    // window is found when `untilFound`. False when the connection broke.
    bool pump(int ms, bool untilFound)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (!(untilFound && found_)) {
            xcb_generic_event_t *event = xcb_poll_for_event(c_);
            if (!event) {
                if (xcb_connection_has_error(c_))
                    return false;
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0)
                    return true;
                pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
                poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
                continue;
            }
            handle(event, Clock::now());
            std::free(event);
        }
        return true;
    }

    std::optional<xcb_window_t> found() const { return found_; }
    Clock::time_point foundAt() const { return foundAt_; }

private:
    void handle(xcb_generic_event_t *event, Clock::time_point now)
    {
        switch (event->response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
            // A title set after the map arrives as a property change; the map
            // of a window that a window manager has reparented, to the window.
            auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (e->parent != root_)
                break;
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c_, e->window, XCB_CW_EVENT_MASK, &mask);
            // A window mapped (and reparented by the window manager) before
            // the server took that selection sends this connection no map:
            // its state, asked after the selection, tells.
            const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(c_, e->window);
            if (auto *attributes = xcb_get_window_attributes_reply(c_, cookie, nullptr)) {
                if (attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
                    mapped_.insert(e->window);
                    check(e->window, now);
                }
                std::free(attributes);
            }
            break;
        }
        case XCB_MAP_REQUEST: {
            auto *e = reinterpret_cast<xcb_map_request_event_t *>(event);
            if (wantsMaximised(e->window)) {
                maximised_.insert(e->window);
                const std::uint32_t geometry[] = {0, 0, width_, height_, 0};
                xcb_configure_window(c_, e->window,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                         XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH,
                                     geometry);
            }
            xcb_map_window(c_, e->window);
            xcb_flush(c_);
            break;
        }
        case XCB_CONFIGURE_REQUEST: {
            auto *e = reinterpret_cast<xcb_configure_request_event_t *>(event);
            configure(*e);
            break;
        }
        case XCB_MAP_NOTIFY: {
            auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (e->event == root_ || e->event == e->window) {
                mapped_.insert(e->window);
                check(e->window, now);
            }
            break;
        }
        case XCB_UNMAP_NOTIFY:
            mapped_.erase(reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window);
            break;
        case XCB_DESTROY_NOTIFY: {
            auto *e = reinterpret_cast<xcb_destroy_notify_event_t *>(event);
            mapped_.erase(e->window);
            maximised_.erase(e->window);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto *e = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (mapped_.count(e->window) && (e->atom == netWmName_ || e->atom == XCB_ATOM_WM_NAME))
                check(e->window, now);
            break;
        }
        default:
            break;
        }
    }

    // Passes a configure request on; a maximised window keeps the screen.
    void configure(const xcb_configure_request_event_t &e)
    {
        std::vector<std::uint32_t> values;
        std::uint16_t mask = 0;
        const bool keep = maximised_.count(e.window) != 0;
        const auto add = [&](std::uint16_t bit, std::uint32_t value) {
            if (e.value_mask & bit) {
                mask |= bit;
                values.push_back(value);
            }
        };
        if (!keep) {
            add(XCB_CONFIG_WINDOW_X, static_cast<std::uint32_t>(e.x));
            add(XCB_CONFIG_WINDOW_Y, static_cast<std::uint32_t>(e.y));
            add(XCB_CONFIG_WINDOW_WIDTH, e.width);
            add(XCB_CONFIG_WINDOW_HEIGHT, e.height);
            add(XCB_CONFIG_WINDOW_BORDER_WIDTH, e.border_width);
        }
        add(XCB_CONFIG_WINDOW_SIBLING, e.sibling);
        add(XCB_CONFIG_WINDOW_STACK_MODE, e.stack_mode);
        if (mask)
            xcb_configure_window(c_, e.window, mask, values.data());
        xcb_flush(c_);
    }

    bool wantsMaximised(xcb_window_t w)
    {
        auto reply = property(c_, w, netWmState_, XCB_ATOM_ATOM);
        if (!reply || reply->type != XCB_ATOM_ATOM)
            return false;
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        const int n = xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
        bool vert = false;
        bool horz = false;
        for (int k = 0; k < n; ++k) {
            vert = vert || atoms[k] == maxVert_;
            horz = horz || atoms[k] == maxHorz_;
        }
        return vert && horz;
    }

    void check(xcb_window_t w, Clock::time_point now)
    {
        if (found_)
            return;
        std::string t = textProperty(c_, w, netWmName_, utf8_).value_or("");
        if (t.empty())
            t = textProperty(c_, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY).value_or("");
        if (titleMatches(t, title_)) {
            found_ = w;
            foundAt_ = now;
        }
    }

    std::string title_;
    xcb_connection_t *c_ = nullptr;
    xcb_window_t root_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    bool managing_ = false;
    xcb_atom_t netWmName_ = 0, utf8_ = 0, netWmState_ = 0, maxVert_ = 0, maxHorz_ = 0;
    std::set<xcb_window_t> mapped_;
    std::set<xcb_window_t> maximised_;
    std::optional<xcb_window_t> found_;
    Clock::time_point foundAt_{};
};

// The time of the first frame in the shim's log sent after `after`; the log's
// times are CLOCK_MONOTONIC, the clock of std::chrono::steady_clock here.
template <typename Wait>
std::optional<Clock::time_point> firstFrameAfter(const std::string &log, Clock::time_point after,
                                                 Clock::time_point deadline, Wait wait)
{
    const long long since = std::chrono::duration_cast<std::chrono::nanoseconds>(after.time_since_epoch()).count();
    while (Clock::now() < deadline) {
        std::ifstream in(log);
        long long t = 0;
        unsigned drawable = 0, width = 0, height = 0;
        while (in >> t >> drawable >> width >> height)
            if (t >= since)
                return Clock::time_point(std::chrono::nanoseconds(t));
        wait();
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    const Options opt = parseArguments(argc, argv);

    Server server(opt.title);
    if (!server.connect())
        return 1;

    if (!opt.frames.empty())
        std::ofstream(opt.frames, std::ios::trunc);
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        execvp(opt.program[0], opt.program);
        std::fprintf(stderr, "velmora-bench-launch: cannot run %s: %s\n", opt.program[0], std::strerror(errno));
        _exit(127);
    }

    const auto deadline = start + std::chrono::milliseconds(opt.timeoutMs);
    while (!server.found() && Clock::now() < deadline) {
        if (!server.pump(50, true))
            break;
        if (!server.found() && waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "velmora-bench-launch: %s ended before showing \"%s\"\n", opt.program[0],
                         opt.title.c_str());
            return 1;
        }
    }
    if (!server.found()) {
        std::fprintf(stderr, "velmora-bench-launch: no window \"%s\" within %d ms\n", opt.title.c_str(), opt.timeoutMs);
        end(pid);
        return 1;
    }

    Clock::time_point shown = server.foundAt();
    if (!opt.frames.empty()) {
        // The log starts empty, and a program paints only once it is mapped.
        const auto frame = firstFrameAfter(opt.frames, start, deadline, [&] { server.pump(5, false); });
        if (!frame) {
            std::fprintf(stderr, "velmora-bench-launch: \"%s\" was mapped but sent no frame\n", opt.title.c_str());
            end(pid);
            return 1;
        }
        shown = *frame;
    }

    // Peak memory once the first paint and whatever follows it are done.
    server.pump(opt.settleMs, false);
    const long hwm = statusKb(pid, "VmHWM");
    const long rss = statusKb(pid, "VmRSS");
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(shown - start).count();
    std::printf("startup_us=%lld pid=%d window=%u hwm_kb=%ld rss_kb=%ld\n", static_cast<long long>(us),
                static_cast<int>(pid), static_cast<unsigned>(*server.found()), hwm, rss);
    std::fflush(stdout);

    if (!opt.keep) {
        end(pid);
        return 0;
    }
    // Go on granting the program's requests until it ends.
    while (waitpid(pid, nullptr, WNOHANG) != pid)
        if (!server.pump(100, false))
            break;
    return 0;
}
