// SPDX-License-Identifier: GPL-3.0-or-later
// Prints where in the program's window its pages start (below the menu bar,
// centred when the page is smaller than the window) and the scale their
// controls are laid out at, on the display and style the benchmark runs
// under, so that clicks placed from the control tables land on their controls:
//   <x> <y> <scale>
#include "app/application.h"
#include "program/windows.h"
#include "qt/app/appearance.h"
#include "qt/window/form_widget.h"
#include "qt/window/main_window.h"
#include "qt/window/qt_port.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    velmora::gui::installFontSubstitutes();
    velmora::gui::QtPort port([] {});
    velmora::Application app(port, velmora::Separators{}, velmora::allWindows());
    port.attach(app);
    app.start();
    // Until the window manager has maximised it and the page is laid out.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const velmora::gui::FormWidget *menu = port.form(app.menuName());
    const QPoint at = menu->canvas()->mapTo(port.mainWindow(), QPoint(0, 0));
    std::printf("%d %d %.6f\n", at.x(), at.y(), menu->layoutScale());
    return 0;
}
