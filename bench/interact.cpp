// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real program on an X server with a window manager and times each
// interaction from the input event (sent with XTest) to the frame that shows
// its effect reaching the server, read from the log of frame_shim.so.
//
//   velmora-bench-interact [--menus] FRAME_LOG < LAYOUT
//   velmora-bench-interact --bare FRAME_LOG
//
// LAYOUT is the output of velmora-bench-layout followed by that of
// velmora-bench-page-offset (where each page starts in the window and its
// scale; a page not listed starts at the top left at scale 1). The program must be running
// with its menu shown. For each topic window: its option and "Vai" (go), the
// data-entry button and each prompt answered with the window's worked example
// (prompt K painted; the last OK to the result painted), then "Ritorna" (back).
// With --menus, on a program just started: only Form16, and over its result
// each menu action that opens a window (the "menu" lines of LAYOUT), chosen
// from the keyboard (Alt and the menu's letter, then the item's letter),
// twice: the first time in the run, and again after Esc closed it; the menu's
// own opening is timed too.
// With --bare, on velmora-bench-bare: "d" opens its input dialog, Esc closes
// it, BARE_DIALOGS times (20); each time from the key to the dialog's first
// frame is the floor any new window meets on this server and window manager.
// Prints one line per interaction:
//   go|back|result FORM <us>      prompt FORM K <us>      fail FORM <what>
//   menuopen LETTER first|again <us>
//   menu ACTION first|again <us to the window's first frame> <us to painted>
//   baredialog first|again <us to the dialog's first frame>
// and before each input it sends, the time and what it is, so that a
// stretch of time the program's main thread was busy can be told apart:
//   step <steady clock ns> <what>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The worked example of each window with a data-entry button: its answers in
// prompt order.
// clang-format off
const std::map<std::string, std::vector<std::string>> kAnswers = {
    {"Form4",  {"15528.23", "5", "12", "10"}},
    {"Form5",  {"10000", "5", "12", "10"}},
    {"Form6",  {"1000", "6", "12", "10"}},
    {"Form7",  {"100", "6", "12", "10"}},
    {"Form8",  {"1000", "1500", "12", "5"}},
    {"Form9",  {"1000", "1500", "5"}},
    {"Form10", {"10000", "5000", "3"}},
    {"Form11", {"10000", "20", "3"}},
    {"Form12", {"20000", "15", "4"}},
    {"Form13", {"1000", "7", "30"}},
    {"Form14", {"500", "6", "12", "10"}},
    {"Form15", {"100000", "6", "12", "30"}},
    {"Form16", {"3672.09", "10000", "5", "1", "3"}},
    {"Form17", {"3672.09", "10000", "5", "1", "2"}},
    {"Form18", {"500", "20000", "6", "12"}},
    {"Form19", {"20000", "500", "12", "5"}},
};
// clang-format on

// The frames the program has sent, read from the shim's log as it grows.
class FrameLog {
public:
    explicit FrameLog(std::string path) : path_(std::move(path)) {}

    // The time of the last frame of the first burst after `since`: frames
    // that follow each other within `gapMs`. A caret blink (a strip a few
    // pixels wide) is no frame. nullopt when nothing came within `timeoutMs`.
    std::optional<long long> settledAfter(long long since, int gapMs = 120, int timeoutMs = 5000)
    {
        std::optional<long long> last;
        const long long deadline = since + timeoutMs * 1000000LL;
        // Frames already read (by firstOn) count too.
        for (const auto &[t, d] : seen_)
            if (t > since && (!last || t - *last <= gapMs * 1000000LL))
                last = t;
        while (true) {
            for (const long long t : newFrames())
                if (t > since && (!last || t - *last <= gapMs * 1000000LL))
                    last = t;
            const long long now = nowNs();
            if (last && now - *last > gapMs * 1000000LL)
                return last;
            if (!last && now > deadline)
                return std::nullopt;
            sleepMs(5);
        }
    }

    // The time of the first frame sent to one window after `since`.
    std::optional<long long> firstOn(unsigned drawable, long long since, int timeoutMs = 5000)
    {
        const long long deadline = nowNs() + timeoutMs * 1000000LL;
        for (const auto &[t, d] : seen_)
            if (d == drawable && t > since)
                return t;
        while (nowNs() < deadline) {
            newFrames();
            for (const auto &[t, d] : seen_)
                if (d == drawable && t > since)
                    return t;
            sleepMs(2);
        }
        return std::nullopt;
    }

    // Waits until no frame has come for `quietMs`.
    void quiet(int quietMs = 150)
    {
        long long last = nowNs();
        while (nowNs() - last < quietMs * 1000000LL) {
            if (!newFrames().empty())
                last = nowNs();
            sleepMs(5);
        }
    }

private:
    std::vector<long long> newFrames()
    {
        std::vector<long long> out;
        std::ifstream in(path_);
        in.seekg(offset_);
        std::string line;
        while (std::getline(in, line)) {
            if (in.eof())
                break; // a line still being written
            offset_ += static_cast<std::streamoff>(line.size() + 1);
            std::istringstream fields(line);
            long long t = 0;
            unsigned drawable = 0, width = 0, height = 0;
            if (fields >> t >> drawable >> width >> height && width > 8 && height > 8) {
                out.push_back(t);
                seen_.emplace_back(t, drawable);
                if (seen_.size() > 256)
                    seen_.erase(seen_.begin(), seen_.begin() + 128);
            }
        }
        return out;
    }

    std::string path_;
    std::streamoff offset_ = 0;
    // The latest frames with the window each went to.
    std::vector<std::pair<long long, unsigned>> seen_;
};

class Display {
public:
    bool open()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            return false;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        clientList_ = atom("_NET_CLIENT_LIST");
        netWmName_ = atom("_NET_WM_NAME");
        activeWindow_ = atom("_NET_ACTIVE_WINDOW");
        utf8_ = atom("UTF8_STRING");
        loadKeys();
        return true;
    }
    ~Display()
    {
        if (c_)
            xcb_disconnect(c_);
    }

    // The managed window with this title, once the window manager lists it.
    std::optional<xcb_window_t> window(const std::string &title, int timeoutMs = 5000)
    {
        const long long deadline = nowNs() + timeoutMs * 1000000LL;
        do {
            for (xcb_window_t w : clients())
                if (name(w) == title)
                    return w;
            sleepMs(2);
        } while (nowNs() < deadline);
        return std::nullopt;
    }

    // The managed windows now.
    std::vector<xcb_window_t> managed() { return clients(); }

    // A managed window not in before, once one is listed.
    std::optional<xcb_window_t> newWindow(const std::vector<xcb_window_t> &before, int timeoutMs = 3000)
    {
        const long long deadline = nowNs() + timeoutMs * 1000000LL;
        do {
            for (xcb_window_t w : clients())
                if (std::find(before.begin(), before.end(), w) == before.end())
                    return w;
            sleepMs(2);
        } while (nowNs() < deadline);
        return std::nullopt;
    }

    // Asks the window manager to make w the active window, as a click on its
    // frame would.
    void activate(xcb_window_t w)
    {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = activeWindow_;
        e.data.data32[0] = 2; // from a pager: always obeyed
        e.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&e));
        sync();
    }

    // Waits until w is no longer listed; false if it still is.
    bool gone(xcb_window_t w, int timeoutMs = 3000)
    {
        const long long deadline = nowNs() + timeoutMs * 1000000LL;
        do {
            const std::vector<xcb_window_t> now = clients();
            if (std::find(now.begin(), now.end(), w) == now.end())
                return true;
            sleepMs(5);
        } while (nowNs() < deadline);
        return false;
    }

    bool listed(const std::string &title)
    {
        for (xcb_window_t w : clients())
            if (name(w) == title)
                return true;
        return false;
    }

    // Presses the left button at a point of the window (in pixels from its
    // top left); returns the time the release, which clicks, was sent.
    void setPageOrigin(int x, int y)
    {
        pageX_ = x;
        pageY_ = y;
    }

    long long click(xcb_window_t w, int x, int y)
    {
        x += pageX_;
        y += pageY_;
        Reply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(
                c_, xcb_translate_coordinates(c_, w, root_, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)),
                nullptr),
            &std::free);
        if (!at)
            return 0;
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, at->dst_x, at->dst_y, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        sleepMs(30);
        const long long t = nowNs();
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        return t;
    }

    void type(const std::string &text)
    {
        for (char ch : text) {
            const std::uint8_t code = keys_[static_cast<unsigned char>(ch)];
            xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            sync();
            sleepMs(5);
        }
    }

    // Alt and a letter, as for a menu's mnemonic; returns when the letter's
    // press was sent.
    long long alt(char letter)
    {
        const std::uint8_t code = keys_[static_cast<unsigned char>(letter)];
        xcb_test_fake_input(c_, XCB_KEY_PRESS, altKey_, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, altKey_, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        return nowNs();
    }

    // A letter alone (a menu item's mnemonic acts on the press).
    long long key(char letter) { return tap(keys_[static_cast<unsigned char>(letter)]); }

    // Esc, pressed and released before one round trip. Sent as tap() sends a
    // key (a round trip after the press), it left the history window open in
    // 2 runs of 8, for a reason not found; sent this way, in none of 18.
    void escape()
    {
        xcb_test_fake_input(c_, XCB_KEY_PRESS, escapeKey_, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, escapeKey_, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

    // Presses Return (a dialog's OK takes effect on the press).
    long long enter() { return tap(returnKey_); }

private:
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    // Presses and releases one key; the time of the press.
    long long tap(std::uint8_t code)
    {
        const long long t = nowNs();
        xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        return t;
    }

    xcb_atom_t atom(const char *n)
    {
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(n)), n), nullptr),
            &std::free);
        return r ? r->atom : 0;
    }

    std::vector<xcb_window_t> clients()
    {
        Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, clientList_, XCB_ATOM_WINDOW, 0, 1024), nullptr),
            &std::free);
        if (!r)
            return {};
        const auto *w = static_cast<const xcb_window_t *>(xcb_get_property_value(r.get()));
        return {w, w + xcb_get_property_value_length(r.get()) / 4};
    }

    std::string name(xcb_window_t w)
    {
        Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, netWmName_, utf8_, 0, 1024), nullptr), &std::free);
        if (!r)
            return {};
        return {static_cast<const char *>(xcb_get_property_value(r.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(r.get()))};
    }

    // The keycodes that type digits, the point and the comma, and Return.
    void loadKeys()
    {
        const xcb_setup_t *setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        Reply<xcb_get_keyboard_mapping_reply_t> r(
            xcb_get_keyboard_mapping_reply(
                c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr),
            &std::free);
        if (!r)
            return;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(r.get());
        for (int k = 0; k < count; ++k) {
            const xcb_keysym_t s = syms[k * r->keysyms_per_keycode];
            const auto code = static_cast<std::uint8_t>(setup->min_keycode + k);
            if (s < 128 && !keys_[s])
                keys_[s] = code;
            if (s == 0xFF0D)
                returnKey_ = code;
            if (s == 0xFFE9 && !altKey_)
                altKey_ = code;
            if (s == 0xFF1B)
                escapeKey_ = code;
        }
    }

    xcb_connection_t *c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t clientList_ = 0, netWmName_ = 0, utf8_ = 0, activeWindow_ = 0;
    int pageX_ = 0, pageY_ = 0;
    std::uint8_t keys_[128] = {};
    std::uint8_t returnKey_ = 0;
    std::uint8_t altKey_ = 0;
    std::uint8_t escapeKey_ = 0;
};

struct Topic {
    std::string option, form, caption;
    int x = 0, y = 0, backX = 0, backY = 0, entryX = -1, entryY = -1;
};

constexpr char kMenuTitle[] = "PROGRAMMI DI VELMORA";
constexpr char kBareTitle[] = "FINESTRA QT DI CONFRONTO";
constexpr char kDialogTitle[] = "Velmora";
// The window whose result the menus' windows are opened over; a menu action
// that opens a window: its menu's letter, its own letter, its name.
constexpr char kLoanForm[] = "Form16";
struct MenuWindow {
    char menu;
    char letter;
    std::string name;
};

void step(const std::string &what, const std::string &form)
{
    std::printf("step %lld %s %s\n", nowNs(), what.c_str(), form.c_str());
}

void report(const char *what, const std::string &form, std::optional<long long> frame, long long input, int k = 0)
{
    if (!frame) {
        std::printf("fail %s %s\n", form.c_str(), what);
    } else if (k) {
        std::printf("%s %s %d %lld\n", what, form.c_str(), k, (*frame - input) / 1000);
    } else {
        std::printf("%s %s %lld\n", what, form.c_str(), (*frame - input) / 1000);
    }
    std::fflush(stdout);
}

// The bare window's input dialog opened and closed again and again.
int bareDialogs(Display &display, FrameLog &frames)
{
    const auto bare = display.window(kBareTitle);
    if (!bare) {
        std::printf("fail bare the window is not shown\n");
        return 1;
    }
    const char *count = std::getenv("BARE_DIALOGS");
    const int times = count ? std::max(1, std::atoi(count)) : 20;
    for (int k = 0; k < times; ++k) {
        display.activate(*bare);
        frames.quiet();
        const std::vector<xcb_window_t> before = display.managed();
        const long long input = display.key('d');
        const auto shown = display.newWindow(before);
        const auto first = shown ? frames.firstOn(*shown, input) : std::nullopt;
        if (first)
            std::printf("baredialog %s %lld\n", k ? "again" : "first", (*first - input) / 1000);
        else
            std::printf("fail bare dialog %s\n", shown ? "no frame on it" : "no window");
        std::fflush(stdout);
        frames.quiet();
        display.escape();
        if (shown && !display.gone(*shown)) {
            std::printf("fail bare dialog did not close\n");
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    bool menus = false, bare = false;
    if (argc > 1 && (std::strcmp(argv[1], "--menus") == 0 || std::strcmp(argv[1], "--bare") == 0)) {
        menus = argv[1][2] == 'm';
        bare = !menus;
        --argc;
        ++argv;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-bench-interact [--menus] FRAME_LOG < LAYOUT\n"
                             "       velmora-bench-interact --bare FRAME_LOG\n");
        return 2;
    }
    Display display;
    if (!display.open()) {
        std::fprintf(stderr, "velmora-bench-interact: cannot open the display\n");
        return 1;
    }
    FrameLog frames(argv[1]);
    if (bare)
        return bareDialogs(display, frames);

    int goX = 0, goY = 0;
    std::vector<Topic> topics;
    std::map<std::string, std::pair<int, int>> entries;
    std::vector<MenuWindow> menuWindows;
    // Where each page starts inside the window and the scale its controls
    // are laid out at on this screen.
    struct Page {
        int x = 0, y = 0;
        double scale = 1.0;
    };
    std::map<std::string, Page> pages;
    std::string menuForm; // the first page listed
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "go") {
            in >> goX >> goY;
        } else if (kind == "topic") {
            Topic t;
            in >> t.option >> t.x >> t.y >> t.form >> t.backX >> t.backY >> std::ws;
            std::getline(in, t.caption);
            topics.push_back(t);
        } else if (kind == "entry") {
            std::string form;
            int x = 0, y = 0;
            in >> form >> x >> y;
            entries[form] = {x, y};
        } else if (kind == "page") {
            std::string form;
            Page p;
            in >> form >> p.x >> p.y >> p.scale;
            pages[form] = p;
            if (menuForm.empty())
                menuForm = form;
        } else if (kind == "menu") {
            MenuWindow m;
            in >> m.menu >> m.letter >> m.name;
            menuWindows.push_back(m);
        }
    }

    // The page a click goes to: its origin set, and twips to its pixels.
    double scale = 1.0;
    const auto onPage = [&](const std::string &form) {
        const Page p = pages.count(form) ? pages[form] : Page{};
        display.setPageOrigin(p.x, p.y);
        scale = p.scale;
    };
    const auto px = [&scale](int twips) { return static_cast<int>(twips / 15.0 * scale); };
    for (const Topic &t : topics) {
        if (menus && t.form != kLoanForm)
            continue;
        const auto menu = display.window(kMenuTitle);
        if (!menu) {
            std::printf("fail %s the menu is not shown\n", t.form.c_str());
            return 1;
        }
        frames.quiet();
        step("option", t.form);
        onPage(menuForm);
        display.click(*menu, px(t.x), px(t.y));
        frames.quiet();

        step("go", t.form);
        long long input = display.click(*menu, px(goX), px(goY));
        const auto topic = display.window(t.caption);
        report("go", t.form, topic ? frames.settledAfter(input) : std::nullopt, input);
        if (!topic)
            continue;
        frames.quiet();

        const auto entry = entries.find(t.form);
        const auto answers = kAnswers.find(t.form);
        if (entry != entries.end() && answers != kAnswers.end()) {
            step("prompt", t.form);
            onPage(t.form);
            input = display.click(*topic, px(entry->second.first), px(entry->second.second));
            for (std::size_t k = 0; k < answers->second.size(); ++k) {
                const bool shown = display.window(kDialogTitle).has_value();
                report("prompt", t.form, shown ? frames.settledAfter(input) : std::nullopt, input,
                       static_cast<int>(k + 1));
                if (!shown)
                    break;
                frames.quiet();
                step("typing", t.form);
                display.type(answers->second[k]);
                frames.quiet();
                step(k + 1 == answers->second.size() ? "result" : "prompt", t.form);
                input = display.enter();
            }
            const auto result = frames.settledAfter(input);
            frames.quiet();
            // A message box instead of the result is a failure, not a time.
            if (display.listed(kDialogTitle))
                std::printf("fail %s a message instead of the result\n", t.form.c_str());
            else
                report("result", t.form, result, input);
            if (display.listed(kDialogTitle))
                input = display.enter();
        }

        if (menus) {
            // Each menu action's window over the loan window's result, the
            // first time in the run and again; and each opening of its menu.
            std::map<char, int> opened;
            for (const MenuWindow &m : menuWindows) {
                for (const char *when : {"first", "again"}) {
                    frames.quiet();
                    step(std::string("menuopen ") + m.menu, t.form);
                    input = display.alt(m.menu);
                    const auto drawn = frames.settledAfter(input, 120, 2000);
                    if (drawn)
                        std::printf("menuopen %c %s %lld\n", m.menu, opened[m.menu]++ ? "again" : "first",
                                    (*drawn - input) / 1000);
                    else
                        std::printf("fail %s menuopen %c\n", t.form.c_str(), m.menu);
                    frames.quiet();
                    const std::vector<xcb_window_t> before = display.managed();
                    step("menu " + m.name, t.form);
                    input = display.key(m.letter);
                    const auto shown = display.newWindow(before);
                    const auto first = shown ? frames.firstOn(*shown, input) : std::nullopt;
                    const auto painted = shown ? frames.settledAfter(input) : std::nullopt;
                    if (first && painted)
                        std::printf("menu %s %s %lld %lld\n", m.name.c_str(), when, (*first - input) / 1000,
                                    (*painted - input) / 1000);
                    else
                        std::printf("fail %s menu %s %s\n", t.form.c_str(), m.name.c_str(),
                                    !shown   ? "no window"
                                    : !first ? "no frame on it"
                                             : "not painted");
                    std::fflush(stdout);
                    frames.quiet();
                    step("escape " + m.name, t.form);
                    display.escape();
                    if (shown && !display.gone(*shown)) {
                        // Still there (a dialog that keeps Esc): the next
                        // measurement would not be of the same program state.
                        std::printf("fail %s menu %s did not close\n", t.form.c_str(), m.name.c_str());
                        return 1;
                    }
                    // The program's window active again, whichever the
                    // window manager chose.
                    display.activate(*topic);
                    frames.quiet();
                }
            }
        }

        step("back", t.form);
        onPage(t.form);
        input = display.click(*topic, px(t.backX), px(t.backY));
        const bool back = display.window(kMenuTitle).has_value();
        report("back", t.form, back ? frames.settledAfter(input) : std::nullopt, input);
    }
    return 0;
}
