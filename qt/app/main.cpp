// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora: the topic menu and its eighteen windows on Qt Widgets.
#include "app/application.h"
#include "history/keeper.h"
#include "messages/messages.h"
#include "program/windows.h"
#include "qt/app/appearance.h"
#include "qt/app/command_line.h"
#include "qt/app/history_setting.h"
#include "qt/app/separators.h"
#include "qt/app/wayland_seat.h"
#include "qt/script/script_mode.h"
#include "qt/window/qt_port.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <optional>
#include <string>

int main(int argc, char *argv[])
{
    // Before QApplication: --help and --version need no display.
    const velmora::gui::CommandLineOutcome commandLine = velmora::gui::readCommandLine(argc, argv);
    if (!commandLine.run)
        return commandLine.exitCode;

    velmora::gui::avoidSeatlessTextInput();
    std::optional<velmora::gui::PlatformStartGuard> starting(std::in_place, argc, argv);
    QApplication qapp(argc, argv);
    starting.reset();
    // No application display name: Qt would append it to every window caption.
    velmora::gui::installApplicationIdentity();
    // The core decides when the program ends, never the last closed window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    velmora::gui::installFontSubstitutes();
    // The program speaks Italian whatever the desktop's language: Qt's own
    // dialogs (files, printing) too, where its translations are installed.
    QTranslator qtItalian;
    if (qtItalian.load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtItalian);

    if (commandLine.run->script) {
        velmora::history::Keeper history(velmora::history::dataDirFromEnvironment());
        history.setRecording(velmora::gui::historyRecordingEnabled());
        const int status = velmora::gui::runScriptFile(*commandLine.run->script, history);
        if (const std::string lost = history.finish(); !lost.empty())
            std::fprintf(stderr, "velmora: %s\n", lost.c_str());
        return status;
    }

    velmora::gui::QtPort port;
    velmora::Application app(port, velmora::gui::separatorsOf(QLocale::system()), velmora::allWindows());
    port.attach(app);
    // The history is shared with velmora-replay; it is opened when the first
    // result comes.
    port.useProgramHistory();
    app.setResultListener([&](const velmora::Window &w, const velmora::ResultRecord &r) { port.record(w, r); });
    app.start();
    const int status = QApplication::exec();
    // The last results the history could not take are said before the program goes.
    port.finishHistory();
    return status;
}
