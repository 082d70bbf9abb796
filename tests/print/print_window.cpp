// SPDX-License-Identifier: GPL-3.0-or-later
// The program's printing, as check_printing.sh drives it:
//   velmora-print-window print    open "Quota di deprezzamento" with known
//                                 captions, shrink the window so that part of
//                                 it is scrolled out of view, press "Stampa";
//                                 prints "no message" or "message: TEXT"
//   velmora-print-window outcome [Form3]   the same window (or Form3, with a
//                                 box ticked), printed as "Stampa" prints it;
//                                 prints the status (Accepted, Held, Refused,
//                                 NoPrinter, Failed), then "job N" and
//                                 "message: TEXT"
//   velmora-print-window report   a report printed on the default printer as
//                                 the print dialog's OK would; prints as outcome
//   velmora-print-window measure  presses "Stampa" as print does and prints the
//                                 milliseconds from the click to the job handed
//                                 over and the resident memory before and after
//   velmora-print-window colour   the colour mode the print dialog starts
//                                 with, as "Stampa" prepares its printer:
//                                 prints "colour" or "greyscale"
//   velmora-print-window page FILE.png   describes a page image: pixels not
//                                 white, of all, width and height of the box
//                                 that holds them, pixels of the background
#include "app/application.h"
#include "program/windows.h"
#include "qt/app/appearance.h"
#include "qt/printing/printing.h"
#include "qt/window/form_widget.h"
#include "qt/window/qt_port.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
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
constexpr const char *kFormula = "D = 100 * (1 - (T / P) ^ (1 / A))";

const char *statusName(gui::PrintStatus status)
{
    switch (status) {
    case gui::PrintStatus::Accepted:
        return "Accepted";
    case gui::PrintStatus::Held:
        return "Held";
    case gui::PrintStatus::Refused:
        return "Refused";
    case gui::PrintStatus::NoPrinter:
        return "NoPrinter";
    case gui::PrintStatus::Failed:
        return "Failed";
    case gui::PrintStatus::SavedToFile:
        return "SavedToFile";
    }
    return "?";
}

int show(const gui::PrintResult &result)
{
    std::printf("%s\njob %d\nmessage: %s\n", statusName(result.status), result.job,
                result.message.toUtf8().constData());
    return 0;
}

// The window model alone, with the captions a user would see after a result.
int printModel(const QByteArray &form)
{
    if (form == "Form3") {
        Window window(*findWindowDef("Form3"));
        window.at("Check2").value = 1;
        window.at("Label10").caption = kMarker;
        window.at("Label6").caption = "T = R * ((1 + i/N)^(N*A) - 1) / (i/N)";
        return show(gui::printForm(window));
    }
    Window window(*findWindowDef("Form10"));
    window.at("Label10").caption = kMarker;
    window.at("Label14").caption = kFormula;
    return show(gui::printForm(window));
}

// What the copy and the report of a computed window hold.
Report sampleReport()
{
    return Report{.caption = "CALCOLO DELLA RATA DI UN PRESTITO",
                  .results = {{"Rata mensile (R)", "599,97"}},
                  .data = {{"Capitale prestato (P)", "100.000,00"},
                           {"Tasso di interesse annuo (i) %", "3,5"},
                           {"Numero di anni (A)", "20"}},
                  .formula = "R = P * (i/12) / (1 - (1 + i/12) ^ (-12 * A))"};
}

// Resident and peak memory of this process, in KiB.
std::pair<long, long> memory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    long rss = 0;
    long peak = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toLong();
            else if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    return {rss, peak};
}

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
    if (mode != "print" && mode != "outcome" && mode != "report" && mode != "measure" && mode != "colour") {
        std::fprintf(stderr, "usage: %s print | outcome [Form3] | report | measure | colour | page FILE.png\n",
                     argv[0]);
        return 2;
    }

    QApplication qapp(argc, argv);
    gui::installFontSubstitutes();
    if (mode == "colour") {
        QPrinter printer(QPrinter::HighResolution);
        gui::prepareDocumentPrinter(printer, QStringLiteral("Velmora - PIANO DI AMMORTAMENTO"));
        std::printf("%s\n", printer.colorMode() == QPrinter::GrayScale ? "greyscale" : "colour");
        return 0;
    }
    if (mode == "outcome")
        return printModel(argc > 2 ? argv[2] : "Form10");
    if (mode == "report")
        return show(gui::printReportOnDefault(sampleReport()));
    gui::QtPort port([] {});
    Application app(port, Separators{U',', U'.'}, allWindows());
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
    HandlerContext context(app.port(), app.numbers(), *app.window("Form10"));
    context.setCaption("Label10", kMarker);
    context.setCaption("Label14", kFormula);

    // Smaller than the design: the right and bottom parts are out of view.
    form->showNormal();
    form->resize(480, 320);
    QApplication::processEvents();

    std::printf("design %d %d\n", form->designSize().width(), form->designSize().height());
    QStringList messages;
    watchMessages(messages);
    QPushButton *stampa = nullptr;
    for (const CommandBinding &b : findWindowDef("Form10")->commands)
        if (b.role == CommandRole::Print)
            stampa = qobject_cast<QPushButton *>(form->control(b.command));
    const auto [rssBefore, peakBefore] = memory();
    QElapsedTimer clock;
    clock.start();
    stampa->click();
    const qint64 elapsed = clock.elapsed();
    if (mode == "measure") {
        const auto [rssAfter, peakAfter] = memory();
        std::printf(
            "click to job %lld ms, resident %ld KiB before, %ld KiB after, peak %ld KiB before, %ld KiB after\n",
            static_cast<long long>(elapsed), rssBefore, rssAfter, peakBefore, peakAfter);
    }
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
