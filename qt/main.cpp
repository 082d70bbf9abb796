// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora: the topic menu and its eighteen windows on Qt Widgets.
#include "qt/appearance.h"
#include "qt/command_line.h"
#include "qt/qt_port.h"
#include "qt/separators.h"
#include "shell/application.h"

#include <QApplication>
#include <QLocale>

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

    velmora::gui::QtPort port;
    velmora::Application app(port, velmora::gui::separatorsOf(QLocale::system()));
    port.attach(app);
    app.start();
    return QApplication::exec();
}
