// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/app/command_line.h"

#include "messages/messages.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace velmora::gui {

namespace {

namespace msg = velmora::messages;

QString qstr(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Options that QGuiApplication and QApplication read from the same argv; they
// are accepted here, hidden from the help, and left in argv for Qt. An option
// that names the platform or the X display stands for a graphical session.
struct QtOption {
    const char *name;
    bool takesValue;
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
constexpr std::size_t kDescriptionColumn = 19;

// Appends text word by word, starting at the current column, continuing lines
// at indent.
void appendWrapped(QString &out, std::size_t column, std::size_t indent, const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool first = true;
    for (const QString &word : words) {
        const auto length = static_cast<std::size_t>(word.size());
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
    const std::string scriptNames = "--script " + std::string(msg::kScriptValue);
    const HelpRow rows[] = {
        {"-h, --help", msg::kHelpOption},
        {"-v, --version", msg::kVersionOption},
        {scriptNames, msg::kScriptOption},
    };
    QString out = qstr(msg::kUsage) + QLatin1Char('\n');
    appendWrapped(out, 0, 0, qstr(msg::kProgramSummary));
    out += QLatin1Char('\n') + qstr(msg::kOptionsHeading) + QLatin1Char('\n');
    for (const HelpRow &row : rows) {
        QString line = QLatin1String("  ") + qstr(row.names);
        line = line.leftJustified(static_cast<qsizetype>(kDescriptionColumn) - 1) + QLatin1Char(' ');
        out += line;
        appendWrapped(out, static_cast<std::size_t>(line.size()), kDescriptionColumn, qstr(row.description));
    }
    out += QLatin1Char('\n');
    appendWrapped(out, 0, 0, qstr(msg::kQtOptionsNote));
    return out;
}

// The argument as the user typed it that carries the option called name.
QString typedOption(const QStringList &arguments, const QString &name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString bare = arguments[i];
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        if (bare.section(QLatin1Char('='), 0, 0) == name)
            return arguments[i];
    }
    return QLatin1String("--") + name;
}

CommandLineOutcome refused(std::string_view what, const QString &argument)
{
    CommandLineOutcome outcome;
    outcome.exitCode = 1;
    outcome.standardError = "velmora: " + std::string(what) + argument.toStdString() + '\n' + helpText().toStdString();
    return outcome;
}

} // namespace

QString programVersion()
{
    return QStringLiteral(VELMORA_VERSION);
}

CommandLineOutcome parseCommandLine(const QStringList &arguments, bool displayEnvironment)
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform offscreen).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, qstr(msg::kHelpOption));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, qstr(msg::kVersionOption));
    const QCommandLineOption script(QStringLiteral("script"), qstr(msg::kScriptOption), qstr(msg::kScriptValue));
    parser.addOptions({help, version, script});
    for (const QtOption &qt : kQtOptions) {
        QCommandLineOption option(QLatin1String(qt.name));
        if (qt.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return refused(msg::kUnknownOption, typedOption(arguments, unknown.front()));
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
        if (line.script->isEmpty())
            return refused(msg::kEmptyScriptName, typedOption(arguments, QStringLiteral("script")));
    }

    bool display = displayEnvironment;
    for (const QtOption &qt : kQtOptions)
        display = display || (qt.choosesDisplay && parser.isSet(QLatin1String(qt.name)));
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

CommandLineOutcome readCommandLine(int argc, char *argv[])
{
    // As QCoreApplication::arguments() would decode them, without needing one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto isSet = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    const bool displayEnvironment = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");

    CommandLineOutcome outcome = parseCommandLine(arguments, displayEnvironment);
    std::fputs(outcome.standardOutput.c_str(), stdout);
    std::fputs(outcome.standardError.c_str(), stderr);
    std::fflush(stdout);
    return outcome;
}

} // namespace velmora::gui
