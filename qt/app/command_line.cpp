// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/app/command_line.h"

#include "messages/messages.h"
#include "qt/window/text.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace velmora::gui {

namespace {

namespace msg = velmora::messages;

// Options that QGuiApplication and QApplication read from the same argv; they
// are accepted here, hidden from the help, and left in argv for Qt. An option
// that names the platform or the X display stands for a graphical session.
struct QtOption {
    // Without dashes, as QCommandLineOption expects it.
    const char *name;
    bool takesValue;
    // When set, giving the option is enough for parseCommandLine() to accept a start with no
    // display variable in the environment.
    bool choosesDisplay;
};
// clang-format off
constexpr QtOption kQtOptions[] = {
    {"platform",           true,  true},
    {"display",            true,  true},
    {"platformpluginpath", true,  false},
    {"platformtheme",      true,  false},
    {"plugin",             true,  false},
    {"qmljsdebugger",      true,  false},
    {"qwindowgeometry",    true,  false},
    {"qwindowicon",        true,  false},
    {"qwindowtitle",       true,  false},
    {"geometry",           true,  false},
    {"session",            true,  false},
    {"style",              true,  false},
    {"stylesheet",         true,  false},
    {"reverse",            false, false},
    {"widgetcount",        false, false},
};
// clang-format on

// One option of the help: its names as shown, and its description.
struct HelpRow {
    std::string_view names;
    std::string_view description;
};

constexpr std::size_t kHelpWidth = 79;
// Two spaces of margin and the names are padded to 18 characters, then one space follows: "  -v,
// --version" is 15 long and gets three more.
constexpr std::size_t kDescriptionColumn = 19;

// Appends text word by word, starting at the current column, continuing lines
// at indent.
void appendWrapped(QString &out, std::size_t column, std::size_t indent, const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool first = true;
    for (const QString &word : words) {
        const auto length = static_cast<std::size_t>(word.size());
        // The 1 is the space before the word: at column 74 a word of four letters ends at 79 and
        // stays, one of five moves down. The first word is never moved, and a word wider than the
        // line is left whole.
        if (!first && column + 1 + length > kHelpWidth) {
            out += QLatin1Char('\n') + QString(static_cast<qsizetype>(indent), QLatin1Char(' '));
            column = indent;
        } else if (!first) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += length;
        first = false;
    }
    out += QLatin1Char('\n');
}

QString helpText()
{
    // The rows hold only views, so this string needs a name and must outlive the loop that reads
    // them.
    const std::string scriptNames = "--script " + std::string(msg::kScriptValue);
    const HelpRow rows[] = {
        {"-h, --help", msg::kHelpOption},
        {"-v, --version", msg::kVersionOption},
        {scriptNames, msg::kScriptOption},
    };
    QString out = fromUtf8(msg::kUsage) + QLatin1Char('\n');
    appendWrapped(out, 0, 0, fromUtf8(msg::kProgramSummary));
    out += QLatin1Char('\n') + fromUtf8(msg::kOptionsHeading) + QLatin1Char('\n');
    for (const HelpRow &row : rows) {
        QString line = QLatin1String("  ") + fromUtf8(row.names);
        // leftJustified() does not cut longer names. The added space still separates them from the
        // description, and passing the real line length below makes the first line wrap at the
        // right place.
        line = line.leftJustified(static_cast<qsizetype>(kDescriptionColumn) - 1) + QLatin1Char(' ');
        out += line;
        appendWrapped(out, static_cast<std::size_t>(line.size()), kDescriptionColumn, fromUtf8(row.description));
    }
    out += QLatin1Char('\n');
    appendWrapped(out, 0, 0, fromUtf8(msg::kQtOptionsNote));
    return out;
}

// The argument as the user typed it that carries the option called name.
QString typedOption(const QStringList &arguments, const QString &name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString bare = arguments[i];
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        // Compares only the part before "=", but returns the whole argument: for the name
        // "colour", "--colour=red" is reported as typed.
        if (bare.section(QLatin1Char('='), 0, 0) == name)
            return arguments[i];
    }
    return QLatin1String("--") + name;
}

// Leaves outcome.run untouched, so a refusal carries only a status of 1 and the text for standard
// error: the reason, then the whole help.
CommandLineOutcome refused(std::string_view what, const QString &argument)
{
    CommandLineOutcome outcome;
    outcome.exitCode = 1;
    outcome.standardError = "velmora: " + std::string(what) + argument.toStdString() + '\n' + helpText().toStdString();
    return outcome;
}

} // namespace

// VELMORA_VERSION must be a string literal defined by the build, since QStringLiteral builds its
// data at compile time.
QString programVersion()
{
    return QStringLiteral(VELMORA_VERSION);
}

// Prints nothing and reads no environment; readCommandLine() does both. The order of the checks
// matters: syntax errors come first, then help, version, stray arguments, the script name and last
// the display, so --help and --version also answer without a graphical session.
CommandLineOutcome parseCommandLine(const QStringList &arguments, bool displayEnvironment)
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform offscreen).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, fromUtf8(msg::kHelpOption));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, fromUtf8(msg::kVersionOption));
    const QCommandLineOption script(QStringLiteral("script"), fromUtf8(msg::kScriptOption),
                                    fromUtf8(msg::kScriptValue));
    parser.addOptions({help, version, script});
    for (const QtOption &qt : kQtOptions) {
        QCommandLineOption option(QLatin1String(qt.name));
        // The value name is what makes the parser take the next argument as a value. Without it,
        // "offscreen" in "-platform offscreen" would be refused as a stray argument.
        if (qt.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // parse() only reports failure, where process() would print its own message and end the
    // program.
    if (!parser.parse(arguments)) {
        // The parser gives these names without dashes, so typedOption() looks up what the user
        // wrote.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return refused(msg::kUnknownOption, typedOption(arguments, unknown.front()));
        // A value given to an option that takes none (--version=x).
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const QString &argument = arguments[i];
            if (argument == QLatin1String("--"))
                break;
            if (!argument.startsWith(QLatin1Char('-')) || !argument.contains(QLatin1Char('=')))
                continue;
            QString name = argument.section(QLatin1Char('='), 0, 0);
            while (name.startsWith(QLatin1Char('-')))
                name.remove(0, 1);
            // Only options without a value count here. "--version=x" and "--reverse=1" are
            // refused, while "--script=x" is passed over, as its value is legitimate.
            const bool flag = name == QLatin1String("h") || name == QLatin1String("help") ||
                              name == QLatin1String("v") || name == QLatin1String("version") ||
                              std::any_of(std::begin(kQtOptions), std::end(kQtOptions), [&](const QtOption &qt) {
                                  return !qt.takesValue && name == QLatin1String(qt.name);
                              });
            if (flag)
                return refused(msg::kValueNotTaken, argument);
        }
        // The only other failure: an option that takes a value ends the line.
        return refused(msg::kMissingValue, arguments.back());
    }
    if (parser.isSet(help)) {
        CommandLineOutcome outcome;
        outcome.standardOutput = helpText().toStdString();
        return outcome;
    }
    if (parser.isSet(version)) {
        CommandLineOutcome outcome;
        outcome.standardOutput = "velmora " + programVersion().toStdString() + '\n';
        return outcome;
    }
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return refused(msg::kUnexpectedArgument, extra.front());

    CommandLine line;
    if (parser.isSet(script)) {
        line.script = parser.value(script);
        // "--script=" sets the option with an empty value, which differs from not giving it at
        // all. If it is repeated, value() returns the last one.
        if (line.script->isEmpty())
            return refused(msg::kEmptyScriptName, typedOption(arguments, QStringLiteral("script")));
    }

    bool display = displayEnvironment;
    for (const QtOption &qt : kQtOptions)
        display = display || (qt.choosesDisplay && parser.isSet(QLatin1String(qt.name)));
    // The command line itself was valid, so the message goes out without the help that refused()
    // adds.
    if (!display) {
        CommandLineOutcome outcome;
        outcome.exitCode = 1;
        outcome.standardError = std::string(msg::kNeedsGraphicalSession) + '\n';
        return outcome;
    }

    CommandLineOutcome outcome;
    outcome.run = line;
    return outcome;
}

// Names the display that a start with these arguments would try, or returns an empty string if
// none is known. The arguments override the environment, and the last one given wins.
QString displayToOpen(const QStringList &arguments, const std::function<QString(const char *)> &getenv)
{
    QString platform = getenv("QT_QPA_PLATFORM");
    QString xDisplay = getenv("DISPLAY");
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-platform") || arguments[i] == QLatin1String("--platform"))
            platform = arguments[i + 1];
        else if (arguments[i] == QLatin1String("-display") || arguments[i] == QLatin1String("--display"))
            xDisplay = arguments[i + 1];
    }
    // "wayland;xcb" tries the first first; "xcb:option" carries options.
    platform = platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
    // The name Wayland clients fall back to when the variable is not set.
    QString wayland = getenv("WAYLAND_DISPLAY");
    if (wayland.isEmpty())
        wayland = QStringLiteral("wayland-0");
    if (platform.startsWith(QLatin1String("wayland")))
        return wayland;
    // With no platform chosen, DISPLAY is used if set, else the Wayland name. With "xcb" chosen
    // and DISPLAY unset the result is empty, and platformFailureLine() then names the platform
    // instead.
    if (platform.isEmpty() || platform == QLatin1String("xcb"))
        return xDisplay.isEmpty() && platform.isEmpty() ? wayland : xDisplay;
    return {};
}

std::string platformFailureLine(const QStringList &arguments, const std::function<QString(const char *)> &getenv)
{
    const QString display = displayToOpen(arguments, getenv);
    if (!display.isEmpty())
        return std::string(msg::kDisplayUnreachable) + "«" + display.toStdString() + "»" +
               std::string(msg::kDisplayUnreachableEnd);
    // Read again because displayToOpen() returns only a display. Here a list stays whole and just
    // the part from the first colon is cut: "foo;bar:x" is shown as "foo;bar".
    QString platform = getenv("QT_QPA_PLATFORM");
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("-platform") || arguments[i] == QLatin1String("--platform"))
            platform = arguments[i + 1];
    return std::string(msg::kPlatformUnavailable) + "«" + platform.section(QLatin1Char(':'), 0, 0).toStdString() + "».";
}

namespace {

// What the guard of the platform's start holds; one start per process.
struct HeldStart {
    // Kept here because a Qt message handler is a plain function and cannot be handed the
    // arguments.
    QStringList arguments;
    QtMessageHandler previous = nullptr;
    struct Held {
        QtMsgType type;
        QString text;
        // A copy, since the context's pointer is only good during the handler's call.
        std::string category;
    };
    std::vector<Held> held;
};

HeldStart &heldStart()
{
    static HeldStart start;
    return start;
}

// An unset variable and an empty one both give an empty string.
QString environmentValue(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

void holdStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    HeldStart &start = heldStart();
    if (type == QtFatalMsg) {
        // Qt ends the process after this handler: say it in one line and end
        // first, with the status of a program that could not start.
        const std::string line = platformFailureLine(start.arguments, environmentValue) + '\n';
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        // _Exit() runs no destructors or exit handlers while Qt is half started, and it need not
        // flush streams, hence the fflush() before it. Messages held so far are dropped.
        std::_Exit(1);
    }
    start.held.push_back({type, text, context.category ? context.category : ""});
}

} // namespace

// Create it before the QApplication, which removes its own options from argv: the copy taken here
// must still have -platform and -display for the failure line. The handler goes in last, once the
// state it uses is ready.
PlatformStartGuard::PlatformStartGuard(int argc, char *argv[])
{
    HeldStart &start = heldStart();
    start.arguments.clear();
    for (int i = 0; i < argc; ++i)
        start.arguments << QString::fromLocal8Bit(argv[i]);
    start.held.clear();
    start.previous = qInstallMessageHandler(holdStartMessage);
}

PlatformStartGuard::~PlatformStartGuard()
{
    HeldStart &start = heldStart();
    // Must come before the replay: with holdStartMessage() still installed, each message would be
    // appended to the very list being walked.
    qInstallMessageHandler(start.previous);
    for (const HeldStart::Held &m : start.held) {
        // File, line and function were not kept, so only type, category and text are replayed, in
        // their first order. An empty category becomes null again.
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.empty() ? nullptr : m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }
    start.held.clear();
}

// Works before any QApplication exists. It prints the outcome's texts but does not exit; the
// caller acts on the returned status or run.
CommandLineOutcome readCommandLine(int argc, char *argv[])
{
    // As QCoreApplication::arguments() would decode them, without needing one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A variable that is set but empty counts as missing.
    const auto isSet = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    const bool displayEnvironment = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");

    CommandLineOutcome outcome = parseCommandLine(arguments, displayEnvironment);
    std::fputs(outcome.standardOutput.c_str(), stdout);
    std::fputs(outcome.standardError.c_str(), stderr);
    // Standard output may be buffered, while standard error is not fully buffered and needs no
    // flush here.
    std::fflush(stdout);
    return outcome;
}

} // namespace velmora::gui
