// SPDX-License-Identifier: GPL-3.0-or-later
// Prints where the program's pages lie in its window and the scale each is
// laid out at, on the display and style the benchmark runs under, so that
// clicks placed from the control tables land on their controls: first the
// menu page's top left (below the menu bar) as "X Y" for older drivers, then
// one line per page:
//   page FORM X Y SCALE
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
    const auto settle = [](int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    const auto place = [&](const std::string &name) {
        const velmora::gui::FormWidget *form = port.form(name);
        return std::pair{form->canvas()->mapTo(port.mainWindow(), QPoint(0, 0)), form->layoutScale()};
    };
    // Until the window manager has maximised it and the page is laid out.
    settle(1500);
    const std::string menu(app.menuName());
    const auto [origin, scale] = place(menu);
    std::printf("%d %d\n", origin.x(), origin.y());
    std::printf("page %s %d %d %.6f\n", menu.c_str(), origin.x(), origin.y(), scale);
    const velmora::WindowDef &def = *app.windowDef(menu);
    std::string_view go;
    for (const velmora::CommandBinding &b : def.commands)
        if (b.role == velmora::CommandRole::Go)
            go = b.command;
    for (const velmora::Topic &t : def.roles.topics) {
        app.selectOption(std::string(t.option));
        app.click(menu, std::string(go));
        settle(200);
        const auto [at, s] = place(std::string(t.form));
        std::printf("page %.*s %d %d %.6f\n", int(t.form.size()), t.form.data(), at.x(), at.y(), s);
        app.close(std::string(t.form));
        settle(50);
    }
    return 0;
}
