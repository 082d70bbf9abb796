// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora: the topic menu and its eighteen windows on Qt Widgets.
#include "history/keeper.h"
#include "qt/appearance.h"
#include "qt/command_line.h"
#include "qt/extras.h"
#include "qt/history_setting.h"
#include "qt/qt_port.h"
#include "qt/separators.h"
#include "shell/application.h"
#include "shell/messages.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <string>

int main(int argc, char *argv[])
{
    // Before QApplication: --help and --version need no display.
    const velmora::gui::CommandLineOutcome commandLine = velmora::gui::readCommandLine(argc, argv);
    if (!commandLine.run)
        return commandLine.exitCode;

    QApplication qapp(argc, argv);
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

    // The history is shared with velmora-replay; the store opens on first use.
    velmora::history::Keeper history(velmora::history::dataDirFromEnvironment());

    if (commandLine.run->script) {
        history.setRecording(velmora::gui::historyRecordingEnabled());
        velmora::gui::Extras *extras = velmora::gui::extrasModule();
        if (!extras) {
            std::fprintf(stderr, "velmora: %s\n", std::string(velmora::messages::kExtrasMissing).c_str());
            return 1;
        }
        return extras->runScriptFile(*commandLine.run->script, history);
    }

    velmora::gui::QtPort port;
    velmora::Application app(port, velmora::gui::separatorsOf(QLocale::system()));
    port.attach(app);
    port.setHistory(&history);
    // The user's setting is read when the first result comes, not at start;
    // the history window applies its own changes to the keeper at once.
    bool settingRead = false;
    app.setResultListener([&](const velmora::Window &w, const velmora::ResultRecord &r) {
        if (!settingRead) {
            history.setRecording(velmora::gui::historyRecordingEnabled());
            settingRead = true;
        }
        if (const std::string notice = history.record(w, r); !notice.empty())
            port.message(w, notice);
    });
    app.start();
    return QApplication::exec();
}
