// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line, read before any QApplication exists: --help and
// --version then work without a display, and a missing graphical session is
// one clear line instead of Qt's abort.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace velmora::gui {

// What the command line asks of a program that goes on to start.
struct CommandLine {
    // --script FILE: the commands of FILE run against the real windows; "-"
    // reads them from standard input.
    std::optional<QString> script;
};

// Either a command line to start with, or the text to print and the exit code
// of a program that stops here (help, version, a wrong argument, no display).
struct CommandLineOutcome {
    std::optional<CommandLine> run;
    int exitCode = 0;
    std::string standardOutput;
    std::string standardError;
};

// The program's version, as --version prints it after the name.
QString programVersion();

// Reads the arguments (the program's name first, as in argv). Qt's own options
// (-platform, -style, ...) are accepted and left for QApplication.
// displayEnvironment: DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set.
CommandLineOutcome parseCommandLine(const QStringList &arguments, bool displayEnvironment);

// parseCommandLine on this process's argv and environment; prints what the
// outcome says to print. Call first thing in main().
CommandLineOutcome readCommandLine(int argc, char *argv[]);

// The display the platform plugin will try to open, as the user would name
// it (":1", "wayland-0"), or an empty string for a platform with no display
// (offscreen, a plugin name of its own): what the program's message names
// when that platform cannot start. arguments as in argv; environment looked
// up through getenv.
QString displayToOpen(const QStringList &arguments, const std::function<QString(const char *)> &getenv);

// The one line said when the platform could not start.
std::string platformFailureLine(const QStringList &arguments, const std::function<QString(const char *)> &getenv);

// While it lives (around the construction of QApplication), a platform that
// cannot start (a display that does not answer, a missing plugin) ends the
// program with platformFailureLine() and exit status 1 instead of Qt's abort
// with its English advice; Qt's own messages of the start are held back and
// passed on when it ends.
class PlatformStartGuard {
public:
    PlatformStartGuard(int argc, char *argv[]);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard &) = delete;
    PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;
};

} // namespace velmora::gui
