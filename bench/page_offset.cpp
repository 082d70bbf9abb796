// SPDX-License-Identifier: GPL-3.0-or-later
// Prints where in the program's window each page starts (below the menu bar,
// centred when the page is smaller than the window) and the scale its
// controls are laid out at, on the display and style the benchmark runs
// under, so that clicks placed from the control tables land on their
// controls. Each topic window is opened from the menu, as a user would:
//   page <FORM> <x> <y> <scale>
#include "app/application.h"
#include "program/windows.h"
#include "qt/app/appearance.h"
#include "qt/window/form_widget.h"
#include "qt/window/main_window.h"
#include "qt/window/qt_port.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <string>
#include <string_view>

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
    const auto settle = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    const auto print = [&](std::string_view form) {
        if (const velmora::gui::FormWidget *page = port.form(form)) {
            const QPoint at = page->canvas()->mapTo(port.mainWindow(), QPoint(0, 0));
            std::printf("page %s %d %d %.6f\n", std::string(form).c_str(), at.x(), at.y(), page->layoutScale());
        }
    };
    print(app.menuName());
    const velmora::WindowDef &menu = *app.windowDefs().front();
    std::string_view go;
    for (const velmora::CommandBinding &b : menu.commands)
        if (b.role == velmora::CommandRole::Go)
            go = b.command;
    for (const velmora::ControlSpec &c : menu.controls) {
        if (!c.name.starts_with("Option") || !app.selectOption(c.name) || !app.click(app.menuName(), go))
            continue;
        settle(300);
        if (const velmora::gui::FormWidget *shown = port.mainWindow()->currentForm();
            shown && shown->formName() != app.menuName()) {
            print(shown->formName());
            app.close(shown->formName());
            settle(200);
        }
    }
    return 0;
}
