// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/application.h"
#include "calculators/loan/plan_session.h"
#include "calculators/loan/schedule.h"
#include "cashflows/flows.h"
#include "dates/day_sheet.h"
#include "qt/printing/print_result.h"
#include "window/port.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFileDialog;
class QLabel;
class QMessageBox;
class QWidget;

namespace velmora::history {
class Keeper;
struct Record;
} // namespace velmora::history

namespace velmora::gui {

class DaysWindow;
class FlowsWindow;
class FormWidget;
class CompareWindow;
class HistoryWindow;
class PlanWindow;
class MainWindow;
class MenuBar;
class PromptDialog;
class ScheduleWindow;

// The core's port onto Qt Widgets: one top-level window whose pages are the
// core's windows, dialogs and printing. The pages are created from their
// models on the core's request and live until the port is destroyed; showing
// and hiding a core window switches the page shown.
class QtPort : public Port {
public:
    // quitAction ends the program; by default it leaves the event loop.
    explicit QtPort(std::function<void()> quitAction = {});
    ~QtPort() override;

    // The application that receives the user's actions; set before start().
    void attach(Application &app) { app_ = &app; }

    // The window's widget, or nullptr when it is not created.
    FormWidget *form(std::string_view name) const;
    // The program's top-level window (created with the first core window), or
    // nullptr before it.
    MainWindow *mainWindow() const { return mainWindow_.get(); }

    void created(const Window &window) override;
    void shown(const Window &window) override;
    void hidden(const Window &window) override;
    void captionChanged(const Window &window, const ControlState &control) override;
    void resultChanged(const Window &window) override;
    void valueChanged(const Window &window, const ControlState &control) override;
    std::optional<std::string> ask(const Window &window, std::string_view prompt) override;
    void message(const Window &window, std::string_view text) override;
    PrintOutcome print(const Window &window) override;
    void quit() override;

    std::optional<std::string> askSavePath(const Window &window, std::string_view suggestedName,
                                           FileKind kind) override;
    std::string writePdf(const Window &window, const Report &report, const std::string &path) override;
    std::string writeWorkbook(const Window &window, const Report &report, const std::string &path) override;
    void fileWritten(const Window &window, const std::string &path, FileKind kind) override;
    void printReport(const Window &window, const Report &report, bool preview) override;
    void copy(const Window &window, const Report &report, const std::string &plainText) override;
    void openSchedule(const Window &window) override;
    void openHistory(const Window &window) override;
    void openPlan(const Window &window) override;
    void openFlows(const Window &window) override;
    void openDays(const Window &window) override;
    void showHelp(const Window &window) override;
    void showAbout(const Window &window) override;

    // The report on the default printer, as if the print dialog's OK had been
    // pressed (scripts).
    void printReportOnDefault(const Window &window, const Report &report);

    // An action of the open schedule window, for scripts: "pdf" to path,
    // "print" on the default printer, "close", "subtotals" and "nosubtotals"
    // to tick or untick its yearly subtotals. "" or a failure sentence.
    std::string scheduleAction(std::string_view action, const std::string &path);

    // The history the "Cronologia" window shows and results are recorded in;
    // none: the window says so.
    void setHistory(history::Keeper *keeper) { history_ = keeper; }
    // Or the program's own history, opened when first needed.
    void useProgramHistory() { useProgramHistory_ = true; }
    // Records a result just shown in the history, telling the user of a
    // fault once.
    void record(const Window &window, const ResultRecord &result);

    // What the main window says while results wait to be written in the
    // history (empty when they are written).
    QString historyStatus() const;
    // At the end of the run: the program's history writes what it still
    // can; results it could not take are said in a message box, never
    // dropped quietly.
    void finishHistory();

    // The schedule and history windows, or nullptr when not open.
    QWidget *scheduleWindow() const;
    QWidget *historyWindow() const;

    // The loan plan window on these conditions (nullopt: closes it), and the
    // comparison of offers; the script driver shows its own plan here. With
    // record, the plan is recorded in the history (a plan the user opened,
    // not one reopened from the history or shown for a script).
    void showPlan(const std::optional<PlanConditions> &conditions, bool record = false);
    void showComparison(const PlanComparison &comparison);
    // An action of the plan window for scripts: "pdf" to path, "print",
    // "close". "" or a failure sentence.
    std::string planAction(std::string_view action, const std::string &path);
    PlanWindow *planWindow() const { return plan_.get(); }
    CompareWindow *compareWindow() const { return compare_.get(); }
    // The cash-flow and days windows, or nullptr before they are first opened;
    // and, for scripts, shown with the driver's own sheet.
    FlowsWindow *flowsWindow() const { return flows_.get(); }
    DaysWindow *daysWindow() const { return days_.get(); }
    void showFlows(const cashflows::FlowSheet &sheet);
    void showDays(const dates::DaySheet &sheet);
    // Records a series or dates in the history, telling a fault over the window.
    void recordTool(const history::Record &record, QWidget *over);

    // Opens the schedule window on a schedule already built (the script
    // driver builds it for its own commands).
    void showSchedule(Schedule schedule);

private:
    // Tells what became of a print: a confirmation that needs no click, or a
    // message for anything else.
    void tellPrintResult(const Window &window, const PrintResult &result);
    void showStatus(const QString &text);
    MainWindow &ensureMainWindow();
    PromptDialog &promptDialog();
    // The end of a request's questions: hides the prompt held on the screen
    // after the last answer and gives the focus back. Called before anything
    // else is shown.
    void endPrompts();
    QMessageBox &messageBox();
    void giveFocusBack(QWidget *before);
    history::Keeper *keeper();
    // The history's status changed or a result was written.
    void historyChanged();
    void showMessage(std::string_view text);

    Application *app_ = nullptr;
    std::function<void()> quitAction_;
    // Owns the pages and the dialogs below (as Qt children).
    std::unique_ptr<MainWindow> mainWindow_;
    std::vector<FormWidget *> forms_;
    // One prompt, one message box and one file dialog for the whole run,
    // reused each time.
    PromptDialog *prompt_ = nullptr;
    // Whether a request's questions are under way, and what had the focus
    // before the first.
    bool promptsOpen_ = false;
    QPointer<QWidget> promptFocus_;
    // Whether making the prompt has been queued, and how long after the first
    // window that asks for data is shown (its frame is on the screen by then).
    bool promptQueued_ = false;
    static constexpr int kPromptDelayMs = 50;
    QMessageBox *messageBox_ = nullptr;
    QFileDialog *saveDialog_ = nullptr;
    MenuBar *menuBar_ = nullptr;
    history::Keeper *history_ = nullptr;
    bool useProgramHistory_ = false;
    std::unique_ptr<history::Keeper> programHistory_;
    bool watched_ = false;
    // Receives the history's news on this thread.
    QObject relay_;
    QLabel *historyStatus_ = nullptr;
    // One schedule window and one history window for the run: closed, they
    // are hidden, so that opening them again only maps them.
    std::unique_ptr<ScheduleWindow> schedule_;
    std::unique_ptr<HistoryWindow> historyWindow_;
    // The loan plan and the comparison of offers, one of each for the run.
    std::unique_ptr<PlanWindow> plan_;
    PlanComparison comparison_;
    std::unique_ptr<CompareWindow> compare_;
    void addToComparison(const Plan &plan);
    std::unique_ptr<FlowsWindow> flows_;
    std::unique_ptr<DaysWindow> days_;
};

} // namespace velmora::gui
