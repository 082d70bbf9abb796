// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/script/script_mode.h"

#include "replay/script_source.h"

#include "qt/tools/days_window.h"
#include "qt/tools/flows_window.h"

#include "messages/messages.h"
#include "qt/app/separators.h"
#include "qt/tools/plan_window.h"
#include "qt/window/qt_port.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <fstream>
#include <functional>
#include <string>

namespace velmora::gui {

namespace {

// Once the modal dialog that a call is about to open is up, does `act` on it:
// looked for every few milliseconds, as the dialog is opened inside the call.
void whenModalShown(std::function<void(QWidget &)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(*modal);
        }
    });
    timer->start();
}

// Closes the next modal dialog as its OK or close button would.
void acceptNextModal()
{
    whenModalShown([](QWidget &modal) {
        if (auto *box = qobject_cast<QMessageBox *>(&modal))
            box->accept();
        else if (auto *dialog = qobject_cast<QDialog *>(&modal))
            dialog->accept();
        else
            modal.close();
    });
}

} // namespace

void ScriptFrontEnd::created(const Window &window)
{
    port_.created(window);
}

void ScriptFrontEnd::shown(const Window &window)
{
    port_.shown(window);
}

void ScriptFrontEnd::hidden(const Window &window)
{
    port_.hidden(window);
}

void ScriptFrontEnd::captionChanged(const Window &window, const ControlState &control)
{
    port_.captionChanged(window, control);
}

void ScriptFrontEnd::valueChanged(const Window &window, const ControlState &control)
{
    port_.valueChanged(window, control);
}

void ScriptFrontEnd::resultChanged(const Window &window)
{
    port_.resultChanged(window);
}

std::optional<std::string> ScriptFrontEnd::ask(const Window &window, std::string_view prompt)
{
    return askScripted(window, prompt, std::nullopt);
}

std::optional<std::string> ScriptFrontEnd::askScripted(const Window &window, std::string_view prompt,
                                                       const std::optional<std::string> &answer)
{
    // Typed into the real dialog and accepted, or the dialog cancelled.
    whenModalShown([answer](QWidget &modal) {
        auto *dialog = qobject_cast<QInputDialog *>(&modal);
        if (!dialog) {
            modal.close();
            return;
        }
        if (answer) {
            dialog->setTextValue(QString::fromStdString(*answer));
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    return port_.ask(window, prompt);
}

void ScriptFrontEnd::message(const Window &window, std::string_view text)
{
    acceptNextModal();
    port_.message(window, text);
}

PrintOutcome ScriptFrontEnd::print(const Window &window)
{
    return port_.print(window);
}

void ScriptFrontEnd::quit()
{
    port_.quit();
}

std::string ScriptFrontEnd::writePdf(const Window &window, const Report &report, const std::string &path)
{
    return port_.writePdf(window, report, path);
}

void ScriptFrontEnd::printReport(const Window &window, const Report &report, bool preview)
{
    // As if the dialog's OK had been pressed: the default printer. A preview
    // has nothing to wait for in a script.
    if (!preview)
        port_.printReportOnDefault(window, report);
}

void ScriptFrontEnd::copy(const Window &window, const Report &report, const std::string &plainText)
{
    port_.copy(window, report, plainText);
}

void ScriptFrontEnd::showSchedule(const Window &, const Schedule &schedule)
{
    port_.showSchedule(schedule);
}

void ScriptFrontEnd::openHistory(const Window &window)
{
    port_.openHistory(window);
}

void ScriptFrontEnd::showHelp(const Window &window)
{
    acceptNextModal();
    port_.showHelp(window);
}

void ScriptFrontEnd::showAbout(const Window &window)
{
    acceptNextModal();
    port_.showAbout(window);
}

void ScriptFrontEnd::wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string ScriptFrontEnd::scheduleAction(std::string_view action, const std::string &path)
{
    return port_.scheduleAction(action, path);
}

void ScriptFrontEnd::closeHistory()
{
    if (QWidget *w = port_.historyWindow())
        w->close();
}

void ScriptFrontEnd::planChanged(const PlanSession *plan)
{
    // The window shows the driver's plan; the driver records it.
    port_.showPlan(plan ? std::optional<PlanConditions>(plan->conditions()) : std::nullopt);
    if (plan)
        if (PlanWindow *w = port_.planWindow())
            w->waitForPlan();
}

void ScriptFrontEnd::comparisonChanged(const PlanComparison &comparison)
{
    port_.showComparison(comparison);
}

std::string ScriptFrontEnd::planAction(std::string_view action, const std::string &path)
{
    return port_.planAction(action, path);
}

void ScriptFrontEnd::showFlows(const cashflows::FlowSheet &sheet)
{
    port_.showFlows(sheet);
}

void ScriptFrontEnd::flowsChanged(const cashflows::FlowSheet &sheet)
{
    port_.showFlows(sheet);
}

void ScriptFrontEnd::closeFlows()
{
    if (QWidget *w = port_.flowsWindow())
        w->close();
}

void ScriptFrontEnd::showDays(const dates::DaySheet &sheet)
{
    port_.showDays(sheet);
}

void ScriptFrontEnd::daysChanged(const dates::DaySheet &sheet)
{
    port_.showDays(sheet);
}

void ScriptFrontEnd::closeDays()
{
    if (QWidget *w = port_.daysWindow())
        w->close();
}

int runScriptFile(const QString &file, history::Keeper &history)
{
    // Standard input and output as streams over the C library's, not
    // std::cin and std::cout: their header would set up all eight standard
    // streams, and the locale behind them, at every start of the program.
    __gnu_cxx::stdio_filebuf<char> outBuffer(stdout, std::ios::out);
    std::ostream standardOutput(&outBuffer);
    // The same reading as velmora-replay's: only a regular file or a pipe,
    // lines of a bounded length, a failed read an error; exit status 2.
    std::string reason;
    const std::unique_ptr<replay::ScriptSource> source =
        replay::ScriptSource::open(QFile::encodeName(file).toStdString(), reason);
    if (!source) {
        std::fprintf(stderr, "%s%s (%s)\n", std::string(messages::kScriptUnreadable).c_str(),
                     file.toLocal8Bit().constData(), reason.c_str());
        return 2;
    }
    std::istream *in = &source->stream();
    // The program ends when the script does, not when it asks to quit.
    QtPort port([] {});
    ScriptFrontEnd frontEnd(port);
    port.setHistory(&history);
    int status = 0;
    QTimer::singleShot(0, [&] {
        status = replay::runScript(
            *in, standardOutput, frontEnd, separatorsOf(QLocale::system()),
            [&port](replay::Driver &driver) { port.attach(driver.app()); }, &history);
        QCoreApplication::exit(status);
    });
    QApplication::exec();
    standardOutput.flush();
    std::fflush(stdout);
    return status;
}

} // namespace velmora::gui
