// SPDX-License-Identifier: GPL-3.0-or-later
// The program's printing, as check_printing.sh drives it:
//   velmora-print-window print    open "Quota di deprezzamento" with known
//                                 captions, shrink the window so that part of
//                                 it is scrolled out of view, press "Stampa";
//                                 prints "no message" or "message: TEXT"
//   velmora-print-window outcome  the same window, printed through the port;
//                                 prints Printed, NoPrinter or Failed
//                                 and, first, the window's design size
//   velmora-print-window page FILE.png   describes a page image: pixels not
//                                 white, of all, width and height of the box
//                                 that holds them, pixels of the background
#include "qt/appearance.h"
#include "qt/form_widget.h"
#include "qt/qt_port.h"
#include "shell/application.h"
#include "shell/windows.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

// The captions the printed page must show.
constexpr const char *kMarker = "VELMORA-STAMPA-1234";

// What a page image shows: how many pixels are not white, the size of the box
// that holds them, and how many of them have the windows' background colour.
int describePage(const char *file)
{
    const QImage image(QString::fromLocal8Bit(file));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", file);
        return 2;
    }
    const QColor background = gui::toColor(gui::kWindowBackground);
    long ink = 0;
    long inBackground = 0;
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qGray(c.rgb()) >= 245)
                continue;
            ++ink;
            box |= QRect(x, y, 1, 1);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) <
                24)
                ++inBackground;
        }
    }
    std::printf("%ld %lld %d %d %ld\n", ink, static_cast<long long>(image.width()) * image.height(), box.width(),
                box.height(), inBackground);
    return 0;
}

// Dismisses every message box that opens and remembers its text.
void watchMessages(QStringList &messages)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [&messages] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            messages << box->text();
            box->accept();
        }
    });
    timer->start(20);
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray mode = argc > 1 ? argv[1] : "";
    if (mode == "page" && argc == 3) {
        QGuiApplication app(argc, argv);
        return describePage(argv[2]);
    }
    if (mode != "print" && mode != "outcome") {
        std::fprintf(stderr, "usage: %s print | outcome | page FILE.png\n", argv[0]);
        return 2;
    }

    QApplication qapp(argc, argv);
    gui::installFontSubstitutes();
    gui::QtPort port([] {});
    Application app(port, Separators{U',', U'.'});
    port.attach(app);
    app.start();

    // Real clicks: the option, then "Vai".
    qobject_cast<QRadioButton *>(port.form("Form1")->control("Option10"))->click();
    qobject_cast<QPushButton *>(port.form("Form1")->control("Command1"))->click();
    gui::FormWidget *form = port.form("Form10");
    if (!form || !form->isVisible()) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    HandlerContext context(app, *app.window("Form10"));
    context.setCaption("Label10", kMarker);
    context.setCaption("Label14", "D = 100 * (1 - (T / P) ^ (1 / A))");

    // Smaller than the design: the right and bottom parts are out of view.
    form->showNormal();
    form->resize(480, 320);
    QApplication::processEvents();

    if (mode == "outcome") {
        switch (port.print(*app.window("Form10"))) {
        case PrintOutcome::Printed:
            std::puts("Printed");
            break;
        case PrintOutcome::NoPrinter:
            std::puts("NoPrinter");
            break;
        case PrintOutcome::Failed:
            std::puts("Failed");
            break;
        }
        return 0;
    }

    std::printf("design %d %d\n", form->designSize().width(), form->designSize().height());
    QStringList messages;
    watchMessages(messages);
    for (const CommandBinding &b : form10().commands)
        if (b.role == CommandRole::Print)
            qobject_cast<QPushButton *>(form->control(b.command))->click();
    if (messages.isEmpty())
        std::puts("no message");
    for (const QString &m : messages)
        std::printf("message: %s\n", m.toUtf8().constData());
    // The window is unchanged and still shown.
    auto *label = qobject_cast<QLabel *>(form->control("Label10"));
    if (!form->isVisible() || label->text() != QLatin1String(kMarker)) {
        std::fprintf(stderr, "printing changed the window\n");
        return 1;
    }
    return 0;
}
