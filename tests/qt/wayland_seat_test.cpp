// SPDX-License-Identifier: GPL-3.0-or-later
// The question put to a Wayland compositor before the program starts on it:
// does it have an input seat? Asked of a small stand-in compositor that
// answers with prepared bytes.
#include "qt/app/wayland_seat.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

using namespace velmora::gui;

namespace {

using Words = std::vector<std::uint32_t>;

// Appends one event in the Wayland wire format: the object's id, then a word with the size in its
// upper 16 bits and the opcode in the lower 16, then the body.
void putEvent(Words &out, std::uint32_t object, std::uint16_t opcode, const Words &body)
{
    out.push_back(object);
    // The size is in bytes and counts the two header words as well: a body of one word gives 8 + 4
    // * 1 = 12.
    out.push_back((static_cast<std::uint32_t>(8 + 4 * body.size()) << 16) | opcode);
    out.insert(out.end(), body.begin(), body.end());
}

// A wl_registry.global event for interface.
void global(Words &out, std::uint32_t name, const std::string &interface)
{
    // The length sent with a string counts its terminating zero, so "wl_seat" goes out as 8.
    Words body{name, static_cast<std::uint32_t>(interface.size() + 1)};
    std::vector<char> text(interface.begin(), interface.end());
    // Strings fill whole words and keep at least one zero at the end: 7 characters take 8 bytes,
    // 11 take 12, 13 take 16.
    text.resize((interface.size() + 4) / 4 * 4, '\0');
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t word = 0;
        // Copying the bytes as they lie keeps the text in order on the socket whatever the byte
        // order of the machine.
        std::memcpy(&word, text.data() + i, 4);
        body.push_back(word);
    }
    body.push_back(7); // version
    // Object 2 is the registry: the id the client gives it in its get_registry request, which the
    // test checks.
    putEvent(out, 2, 0, body);
}

// The event of callback 3, which the client makes with its sync request. Coming after the globals,
// it tells the client that the list is complete.
void done(Words &out)
{
    putEvent(out, 3, 0, {0});
}

} // namespace

// Lets QTest carry a prepared reply in a data column and QFETCH take it out again.
Q_DECLARE_METATYPE(Words)

class WaylandSeatTest : public QObject {
    Q_OBJECT

private slots:
    void asksTheCompositor_data()
    {
        QTest::addColumn<Words>("reply");
        QTest::addColumn<int>("expected"); // 0 no, 1 yes, -1 cannot tell

        Words headless, desktop, error, cut;
        global(headless, 1, "wl_compositor");
        global(headless, 2, "xdg_wm_base");
        done(headless);
        global(desktop, 1, "wl_compositor");
        global(desktop, 2, "wl_seat");
        global(desktop, 3, "wl_output");
        done(desktop);
        // Object 1 is the display, whose event 0 reports an error: here about object 2, with code
        // 1 and a message of length 0.
        putEvent(error, 1, 0, {2, 1, 0});
        global(cut, 1, "wl_seat"); // no done: the compositor stops answering
        QTest::newRow("headless compositor, no seat") << headless << 0;
        QTest::newRow("a desktop with a seat") << desktop << 1;
        QTest::newRow("a protocol error") << error << -1;
        // A seat was announced here, yet the answer expected is "cannot tell", because the list
        // never came to its end.
        QTest::newRow("no end of the globals") << cut << -1;
    }

    void asksTheCompositor()
    {
        QFETCH(Words, reply);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("wayland-test")).toStdString();
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and its last byte is left out of the copy, so the path stays
        // terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // The socket listens before the thread starts, so the client can connect even if accept()
        // has not been reached yet. A failure here also returns while there is no thread left to
        // join.
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
        QVERIFY(::listen(listener, 1) == 0);
        // Room for the two requests expected, 12 bytes each.
        Words asked(6);
        std::thread compositor([&] {
            const int client = ::accept(listener, nullptr, nullptr);
            std::size_t got = 0;
            auto *bytes = reinterpret_cast<char *>(asked.data());
            // A stream may hand over the requests in pieces, so the loop reads on until all 24
            // bytes are in. If the client leaves early, the remaining words stay zero and the
            // comparison below fails.
            while (got < asked.size() * 4) {
                const ssize_t n = ::recv(client, bytes + got, asked.size() * 4 - got, 0);
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
            ::send(client, reply.data(), reply.size() * 4, MSG_NOSIGNAL);
            // Held open until the client gives up or has its answer.
            char rest;
            // Closing at once would show the client an end of stream; in the row without done it
            // has to stop waiting by itself.
            while (::recv(client, &rest, 1, 0) > 0) {
            }
            ::close(client);
        });
        const std::optional<bool> seat = waylandHasSeat(path);
        // Joined before any check, since a failed QCOMPARE returns and would destroy a running
        // thread. After it, asked can be read without a race.
        compositor.join();
        ::close(listener);
        // get_registry (new id 2), then sync (new id 3), on the display.
        QCOMPARE(asked, (Words{1, (12u << 16) | 1, 2, 1, (12u << 16) | 0, 3}));
        QCOMPARE(seat.has_value() ? int(*seat) : -1, expected);
    }

    // With nobody to ask, the result is empty, not false: "no seat" is an answer only a compositor
    // can give.
    void noCompositor() { QVERIFY(!waylandHasSeat("/nonexistent/velmora/wayland-0").has_value()); }

    void socketToUse_data()
    {
        QTest::addColumn<QString>("environment"); // NAME=VALUE separated by spaces
        QTest::addColumn<QString>("socket");
        QTest::newRow("wayland asked for") << "QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=/run/u WAYLAND_DISPLAY=w-1"
                                           << "/run/u/w-1";
        QTest::newRow("its default socket") << "QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=/run/u"
                                            << "/run/u/wayland-0";
        // The session type decides here although DISPLAY is set too; the row "an X11 session" has
        // no session type and expects no socket.
        QTest::newRow("a Wayland session") << "XDG_SESSION_TYPE=wayland DISPLAY=:0 XDG_RUNTIME_DIR=/r WAYLAND_DISPLAY=w"
                                           << "/r/w";
        QTest::newRow("an absolute socket") << "WAYLAND_DISPLAY=/tmp/w"
                                            << "/tmp/w";
        QTest::newRow("X11 asked for") << "QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=/r WAYLAND_DISPLAY=w"
                                       << "";
        QTest::newRow("an X11 session") << "DISPLAY=:0 XDG_RUNTIME_DIR=/r WAYLAND_DISPLAY=w"
                                        << "";
        QTest::newRow("offscreen") << "QT_QPA_PLATFORM=offscreen WAYLAND_DISPLAY=/tmp/w"
                                   << "";
        // WAYLAND_SOCKET carries an open descriptor, not a path, so there is no socket name to
        // return.
        QTest::newRow("a socket handed over") << "QT_QPA_PLATFORM=wayland WAYLAND_SOCKET=5"
                                              << "";
    }

    void socketToUse()
    {
        QFETCH(QString, environment);
        QFETCH(QString, socket);
        std::map<std::string, std::string> values;
        for (const QString &pair : environment.split(QLatin1Char(' ')))
            values[pair.section(QLatin1Char('='), 0, 0).toStdString()] =
                pair.section(QLatin1Char('='), 1).toStdString();
        // Stands in for getenv(): null for a name not set. The pointers stay valid because the map
        // no longer changes.
        const std::string found = waylandSocketToUse([&](const char *name) -> const char * {
            const auto it = values.find(name);
            return it == values.end() ? nullptr : it->second.c_str();
        });
        QCOMPARE(QString::fromStdString(found), socket);
    }
};

QTEST_GUILESS_MAIN(WaylandSeatTest)
#include "wayland_seat_test.moc"
