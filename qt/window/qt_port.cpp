// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window/qt_port.h"

#include "calculators/loan/window_schedule.h"
#include "export/report_workbook.h"
#include "history/flows_record.h"
#include "history/keeper.h"
#include "history/plan_record.h"
#include "messages/messages.h"
#include "qt/app/history_setting.h"
#include "qt/app/separators.h"
#include "qt/app/settings.h"
#include "qt/dialogs/dialog_look.h"
#include "qt/dialogs/files.h"
#include "qt/dialogs/help_dialogs.h"
#include "qt/printing/printing.h"
#include "qt/tools/compare_window.h"
#include "qt/tools/days_window.h"
#include "qt/tools/flows_window.h"
#include "qt/tools/history_window.h"
#include "qt/tools/plan_window.h"
#include "qt/tools/schedule_window.h"
#include "qt/window/accessibility.h"
#include "qt/window/focus_style.h"
#include "qt/window/form_widget.h"
#include "qt/window/main_window.h"
#include "qt/window/menu_bar.h"
#include "qt/window/text.h"
#include "qt/window/tool_placement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace velmora::gui {

namespace {

void setUpPrompt(QInputDialog &dialog)
{
    setDialogLook(dialog);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Normal);
    // The whole program speaks Italian, whatever the desktop's language.
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(fromUtf8(messages::kCancel));
}

std::optional<std::string> runPrompt(QInputDialog &dialog, std::string_view prompt)
{
    dialog.setLabelText(fromUtf8(prompt));
    dialog.setTextValue(QString());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().toStdString();
}

void setUpMessageBox(QMessageBox &box)
{
    setDialogLook(box);
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
}

} // namespace

// The reused prompt. An OK ends the wait for that answer and leaves the dialog
// on the screen, held for the next question of the same request, which it
// asks in place: hidden at each OK and shown again at the next question, it
// would be unmapped and managed again by the window manager each time, most
// of a frame. The port hides a held prompt when the request ends, keeping its
// native window for the next request. Cancel, Esc and the close box close it
// at once.
class PromptDialog final : public QInputDialog {
public:
    explicit PromptDialog(QWidget *parent) : QInputDialog(parent) { setUpPrompt(*this); }
    ~PromptDialog() override { endWait(); }

    // Asks prompt and waits for the answer: the text after OK, nullopt after
    // Cancel or closing.
    std::optional<std::string> ask(std::string_view prompt)
    {
        const bool inPlace = isVisible();
        const QSize before = size();
        setLabelText(fromUtf8(prompt));
        setTextValue(QString());
        setResult(0);
        answer_.reset();
        if (inPlace)
            askInPlace(before);
        else
            show();
        QEventLoop loop;
        loop_ = &loop;
        const QPointer<PromptDialog> guard(this);
        loop.exec(QEventLoop::DialogExec);
        if (!guard)
            return std::nullopt;
        return std::exchange(answer_, std::nullopt);
    }

    // Waiting for an answer (its event loop runs).
    bool waiting() const { return loop_ != nullptr; }
    // On the screen after an OK, for the request's next question.
    bool held() const { return isVisible() && !loop_; }

protected:
    void done(int code) override
    {
        // Cancel, Esc and the close box close the dialog as Qt closes any,
        // its native window with it: only hidden, a prompt left as soon as it
        // was shown could still be handed the keyboard by the window manager
        // once gone, and the program's window would not get it back.
        if (code != Accepted || !loop_) {
            QInputDialog::done(code);
            return;
        }
        answer_ = textValue().toStdString();
        setResult(code);
        endWait();
        // What a dialog tells of an OK, without hiding.
        emit accepted();
        emit textValueSelected(textValue());
        emit finished(code);
    }

    void setVisible(bool visible) override
    {
        QInputDialog::setVisible(visible);
        // Hidden however: the question goes unanswered.
        if (!visible)
            endWait();
    }

private:
    void endWait()
    {
        if (loop_)
            std::exchange(loop_, nullptr)->exit();
    }

    // The next question on the dialog already shown: its size follows the
    // new label at once, centred over its window again as a newly shown
    // dialog is; the focus back in the emptied field (a click on OK took
    // it); and a screen reader told, as it would be of a new dialog.
    void askInPlace(QSize before)
    {
        if (QLayout *l = layout())
            l->activate();
        if (size() != before) {
            adjustPosition(parentWidget());
            // As when shown: no position of the program's own, so that the
            // next showing centres it too.
            setAttribute(Qt::WA_Moved, false);
        }
        auto *field = findChild<QLineEdit *>();
        auto *label = findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        if (!field)
            return;
        field->setFocus(Qt::OtherFocusReason);
        if (label)
            announcePromptInPlace(*label, *field);
    }

    QEventLoop *loop_ = nullptr;
    std::optional<std::string> answer_;
};

QtPort::QtPort(std::function<void()> quitAction) : quitAction_(std::move(quitAction))
{
    if (!quitAction_)
        quitAction_ = [] { QCoreApplication::exit(0); };
    installFocusFrameStyle();
}

// The main window deletes the pages and the dialogs with itself.
QtPort::~QtPort()
{
    // A window still open when the program ends keeps its size too.
    if (schedule_ && schedule_->isVisible())
        rememberWindowSize(kScheduleWindow.name, schedule_->size());
    if (historyWindow_ && historyWindow_->isVisible())
        rememberWindowSize(kHistoryWindow.name, historyWindow_->size());
    // The writer's calls stop before what they reach goes.
    if (history_)
        history_->setListener({});
    if (programHistory_)
        programHistory_->setListener({});
}

MainWindow &QtPort::ensureMainWindow()
{
    if (!mainWindow_) {
        // The close box does what the shown window's own close does.
        mainWindow_ = std::make_unique<MainWindow>([this] {
            if (FormWidget *f = mainWindow_->currentForm())
                app_->close(f->formName());
        });
        menuBar_ = new MenuBar(*mainWindow_, *app_, [this] {
            const FormWidget *f = mainWindow_->currentForm();
            return f ? f->formName() : std::string();
        });
    }
    return *mainWindow_;
}

FormWidget *QtPort::form(std::string_view name) const
{
    for (FormWidget *f : forms_)
        if (f->formName() == name)
            return f;
    return nullptr;
}

void QtPort::created(const Window &window)
{
    endPrompts();
    if (!app_)
        throw std::logic_error("QtPort used before attach()");
    if (form(window.name()))
        return;
    auto *f = new FormWidget(window, *app_);
    ensureMainWindow().addForm(f);
    forms_.push_back(f);
}

void QtPort::shown(const Window &window)
{
    endPrompts();
    if (FormWidget *f = form(window.name())) {
        mainWindow_->showForm(*f);
        menuBar_->update();
    }
    // The prompt is made once the first window that asks for data has been
    // painted, not at the first question: making it (the buttons' icons
    // looked up in the icon theme above all) took longer than a frame, on
    // top of mapping it. Not at start either, where the program's memory
    // is measured against a bare window. Its native window is left to the
    // first question: made here, it brought a second frame of the page
    // some 70 ms after "Vai", which the millisecond it saves does not pay for.
    if (!prompt_ && !promptQueued_ && !window.def().roles.dataEntry.empty()) {
        promptQueued_ = true;
        QTimer::singleShot(kPromptDelayMs, &relay_, [this] { promptDialog(); });
    }
}

void QtPort::hidden(const Window &window)
{
    endPrompts();
    if (FormWidget *f = form(window.name()))
        mainWindow_->hideForm(*f);
}

void QtPort::captionChanged(const Window &window, const ControlState &control)
{
    endPrompts();
    if (FormWidget *f = form(window.name()))
        f->setCaption(control);
}

void QtPort::valueChanged(const Window &window, const ControlState &control)
{
    endPrompts();
    if (FormWidget *f = form(window.name()))
        f->setValue(control);
}

void QtPort::resultChanged(const Window &window)
{
    endPrompts();
    // A result enables actions (the schedule) also for their shortcuts.
    if (menuBar_)
        menuBar_->update();
    if (FormWidget *f = form(window.name()); f && window.lastResult())
        announceResult(*f, window.lastResult()->resultLabels);
}

PromptDialog &QtPort::promptDialog()
{
    if (!prompt_)
        prompt_ = new PromptDialog(&ensureMainWindow());
    return *prompt_;
}

QMessageBox &QtPort::messageBox()
{
    if (!messageBox_) {
        messageBox_ = new QMessageBox(&ensureMainWindow());
        setUpMessageBox(*messageBox_);
    }
    return *messageBox_;
}

void QtPort::giveFocusBack(QWidget *before)
{
    // Some window managers leave the focus nowhere after a dialog closes, and
    // Qt then picks the window's first button: back to the one that had it.
    if (!mainWindow_ || !mainWindow_->isVisible() || QApplication::activeModalWidget())
        return;
    mainWindow_->activateWindow();
    if (before && before->isVisible() && before->window() == mainWindow_.get())
        before->setFocus(Qt::OtherFocusReason);
}

std::optional<std::string> QtPort::ask(const Window &, std::string_view prompt)
{
    PromptDialog &reused = promptDialog();
    if (reused.waiting()) {
        // Asked again while the prompt waits for its answer (from inside its
        // event loop): a prompt of its own, over the first.
        QInputDialog nested(&reused);
        setUpPrompt(nested);
        return runPrompt(nested, prompt);
    }
    // The first question of a request: where the focus goes back after its
    // last one.
    if (!promptsOpen_) {
        promptsOpen_ = true;
        promptFocus_ = mainWindow_->focusWidget();
    }
    std::optional<std::string> answer = reused.ask(prompt);
    // Answered, the prompt stays for the request's next question; cancelled,
    // it is gone, and the focus stays put all the same until the request
    // ends: given back between two questions, it would race the window
    // manager's handing the keyboard to the next one. A request that shows
    // anything else ends the prompts first; one that asks nothing more and
    // shows nothing ends them once back in the event loop, before anything
    // is painted.
    QMetaObject::invokeMethod(
        &relay_, [this] { endPrompts(); }, Qt::QueuedConnection);
    return answer;
}

void QtPort::endPrompts()
{
    if (!promptsOpen_ || (prompt_ && prompt_->waiting()))
        return;
    promptsOpen_ = false;
    if (prompt_->held())
        prompt_->hide();
    giveFocusBack(promptFocus_);
}

void QtPort::message(const Window &, std::string_view text)
{
    showMessage(text);
}

void QtPort::showMessage(std::string_view text)
{
    endPrompts();
    QMessageBox &reused = messageBox();
    if (!reused.isVisible()) {
        const QPointer<QWidget> before = mainWindow_->focusWidget();
        reused.setText(fromUtf8(text));
        reused.exec();
        giveFocusBack(before);
        return;
    }
    QMessageBox nested(&reused);
    setUpMessageBox(nested);
    nested.setText(fromUtf8(text));
    nested.exec();
}

PrintOutcome QtPort::print(const Window &window)
{
    endPrompts();
    // Drawn from the model, not from the widgets: vector text, no screen image.
    const PrintResult result = printForm(window);
    // A job waiting on a paused printer counts as printed for the core, which
    // then says nothing: say here that it waits.
    if (result.status == PrintStatus::Held)
        message(window, result.message.toStdString());
    else if (result.status == PrintStatus::Accepted)
        showStatus(result.message);
    return result.outcome();
}

void QtPort::fileWritten(const Window &, const std::string &path, FileKind kind)
{
    showStatus(fromUtf8(kind == FileKind::Xlsx ? messages::workbookWritten(path) : messages::reportPdfWritten(path)));
}

void QtPort::showStatus(const QString &text)
{
    // A few seconds, no click needed.
    if (mainWindow_)
        mainWindow_->statusBar()->showMessage(text, 5000);
}

void QtPort::tellPrintResult(const Window &window, const PrintResult &result)
{
    switch (result.status) {
    case PrintStatus::Accepted:
    case PrintStatus::SavedToFile:
        showStatus(result.message);
        break;
    default:
        message(window, result.message.toStdString());
        break;
    }
}

namespace {

// Closing a window of its own (its close box, its "Chiudi", Esc as for a
// dialog) hides it. Qt would also destroy its native window, and opening it
// again would then make and map a new one; kept, it is only mapped.
class HideOnClose : public QObject {
public:
    explicit HideOnClose(QWidget &window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &window_ || event->type() != QEvent::Close)
            return false;
        event->ignore();
        window_.hide();
        return true;
    }

private:
    QWidget &window_;
};

void hideOnClose(QWidget &window)
{
    new HideOnClose(window);
    // Escape and the desktop's Close key (Ctrl+W) close every tool window,
    // the latter unless one of its menus has it already (two shortcuts for
    // one key would leave it doing nothing).
    const auto taken = [&window](const QKeySequence &keys) {
        for (const QAction *action : window.findChildren<QAction *>())
            if (action->shortcuts().contains(keys))
                return true;
        return false;
    };
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
        if (keys.isEmpty() || taken(keys))
            continue;
        auto *key = new QShortcut(keys, &window);
        QObject::connect(key, &QShortcut::activated, &window, &QWidget::close);
    }
}

// F1 and Ctrl+Q in a tool window do what they do in the program's window.
void addProgramKeys(QWidget &window, Application *app, MainWindow &main)
{
    auto *help = new QShortcut(QKeySequence::HelpContents, &window);
    QObject::connect(help, &QShortcut::activated, &window, [&main] { showGuide(&main); });
    auto *quit = new QShortcut(QKeySequence::Quit, &window);
    QObject::connect(quit, &QShortcut::activated, &window, [app, &main] {
        if (const FormWidget *f = main.currentForm(); f && app)
            app->menu(f->formName(), MenuAction::Quit);
    });
}

} // namespace

std::optional<std::string> QtPort::askSavePath(const Window &, std::string_view suggestedName, FileKind kind)
{
    const bool pdf = kind == FileKind::Pdf;
    const bool xlsx = kind == FileKind::Xlsx;
    const QString extension = pdf ? QStringLiteral(".pdf") : xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    QString title = pdf ? QStringLiteral("Esporta PDF") : QStringLiteral("Esporta CSV");
    QString filter = pdf ? QStringLiteral("Documenti PDF (*.pdf)") : QStringLiteral("File CSV (*.csv)");
    if (xlsx) {
        // The action's text without its mnemonic and ellipsis.
        title = fromUtf8(messages::kActionExportXlsx).remove(QChar(0x2026));
        filter = fromUtf8(messages::kXlsxFilter);
    }
    // One dialog for the run, hidden when closed: made and destroyed at each
    // use, it kept the window busy for tens of milliseconds each time.
    if (!saveDialog_) {
        // Made in the folder it opens in: made in the working folder, it
        // listed that one first.
        saveDialog_ = new QFileDialog(&ensureMainWindow(), QString(), documentsFolder());
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
        saveDialog_->setLabelText(QFileDialog::Accept, fromUtf8(messages::kSave));
        saveDialog_->setLabelText(QFileDialog::Reject, fromUtf8(messages::kCancel));
    }
    QFileDialog &dialog = *saveDialog_;
    dialog.setWindowTitle(title);
    dialog.setNameFilter(filter);
    dialog.setDirectory(documentsFolder());
    dialog.setDefaultSuffix(extension.mid(1));
    dialog.selectFile(suggestedFile(suggestedName, extension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::string QtPort::writePdf(const Window &, const Report &report, const std::string &path)
{
    return exportPdf(report, QString::fromStdString(path), QLocale::system()).toStdString();
}

std::string QtPort::writeWorkbook(const Window &, const Report &report, const std::string &path)
{
    const Separators separators = app_ ? app_->numbers().separators() : Separators{};
    const ExportResult written = writeReportWorkbook(report, path, separators);
    return written.status == ExportStatus::Failed ? written.message : std::string();
}

void QtPort::printReport(const Window &window, const Report &report, bool preview)
{
    const std::optional<PrintResult> result =
        preview ? previewReport(&ensureMainWindow(), report) : printReportWithDialog(&ensureMainWindow(), report);
    if (result)
        tellPrintResult(window, *result);
}

void QtPort::printReportOnDefault(const Window &window, const Report &report)
{
    tellPrintResult(window, gui::printReportOnDefault(report));
}

void QtPort::copy(const Window &, const Report &report, const std::string &plainText)
{
    showStatus(fromUtf8(putOnClipboard(report, plainText) ? messages::kCopied : messages::kCopyFailed));
}

void QtPort::openSchedule(const Window &window)
{
    // The schedule of a loan window's result opens in the plan window, filled
    // in from that result and in the window's own arithmetic, so that its
    // last row is the window's. A loan the plan cannot take (no plan of it)
    // still shows its schedule in the schedule window, which says why.
    if (const std::optional<PlanConditions> conditions = planConditionsOfResult(window)) {
        showPlan(keepChangesOfSameLoan(*conditions, plan_ ? &plan_->conditions() : nullptr), true);
        return;
    }
    try {
        // The extra repayments of the same loan stay while the program runs,
        // also when the window was closed.
        showSchedule(withKeptExtras(scheduleOf(window), schedule_ ? &schedule_->schedule() : nullptr));
    } catch (const CalcFailure &failure) {
        message(window, failure.what());
    }
}

void QtPort::showSchedule(Schedule schedule)
{
    // One window for the run, given the new schedule when asked again: no new
    // window to make and map.
    if (schedule_) {
        schedule_->setSchedule(std::move(schedule));
    } else {
        schedule_ = std::make_unique<ScheduleWindow>(std::move(schedule), QLocale::system());
        hideOnClose(*schedule_);
        addProgramKeys(*schedule_, app_, ensureMainWindow());
    }
    placeToolWindow(*schedule_, ensureMainWindow(), kScheduleWindow);
    presentToolWindow(*schedule_, ensureMainWindow());
}

QWidget *QtPort::scheduleWindow() const
{
    return schedule_.get();
}

QWidget *QtPort::historyWindow() const
{
    return historyWindow_.get();
}

std::string QtPort::scheduleAction(std::string_view action, const std::string &path)
{
    if (!schedule_)
        return {};
    if (action == "close") {
        schedule_.reset();
    } else if (action == "pdf") {
        return schedule_->exportPdf(QString::fromStdString(path)).toStdString();
    } else if (action == "subtotals" || action == "nosubtotals") {
        if (auto *box = schedule_->findChild<QCheckBox *>(QStringLiteral("subtotals")))
            box->setChecked(action == "subtotals");
    } else if (action == "print") {
        const std::optional<PrintResult> result = schedule_->printOnDefault();
        if (result && result->outcome() != PrintOutcome::Printed)
            return result->message.toStdString();
    }
    return {};
}

void QtPort::openHistory(const Window &window)
{
    if (!historyWindow_) {
        history::Keeper *keeper = this->keeper();
        if (!keeper) {
            message(window, messages::kHistoryCannotKeep);
            return;
        }
        // Reopens a record the user chose in its window; a record of another
        // version's window is told, not half shown.
        historyWindow_ = std::make_unique<HistoryWindow>(
            *keeper,
            [this](const history::Record &r) {
                if (std::optional<cashflows::FlowSheet> sheet = history::flowSheetOf(r)) {
                    showFlows(*sheet);
                    return;
                }
                if (std::optional<dates::DaySheet> sheet = history::daySheetOf(r)) {
                    showDays(*sheet);
                    return;
                }
                if (const std::optional<PlanConditions> plan = history::planConditionsOf(r)) {
                    showPlan(*plan);
                    return;
                }
                const WindowDef *def = app_ ? app_->windowDef(r.form) : nullptr;
                if (!def || !app_->reopen(r.form, history::toResult(r, *def))) {
                    showWarning(historyWindow_.get(), fromUtf8(messages::kAppTitle),
                                fromUtf8(messages::kHistoryCannotReopen));
                }
            },
            QLocale::system(), nullptr, HistoryWindow::Opening::AfterFirstFrame);
        hideOnClose(*historyWindow_);
        addProgramKeys(*historyWindow_, app_, ensureMainWindow());
    }
    placeToolWindow(*historyWindow_, ensureMainWindow(), kHistoryWindow);
    presentToolWindow(*historyWindow_, ensureMainWindow());
}

void QtPort::openPlan(const Window &window)
{
    const PlanOpening opening = planOpenedOn(window);
    if (!opening.refusal.empty())
        message(window, opening.refusal);
    // Recorded as it opens, as the script driver records it.
    showPlan(opening.loan.value_or(PlanConditions{}), true);
}

void QtPort::showPlan(const std::optional<PlanConditions> &conditions, bool record)
{
    if (!conditions) {
        if (plan_)
            plan_->hide();
        return;
    }
    if (!plan_) {
        const Separators sep = app_ ? app_->numbers().separators() : separatorsOf(QLocale::system());
        plan_ = std::make_unique<PlanWindow>(
            sep,
            [this, sep](const Plan &p) {
                if (history::Keeper *k = keeper())
                    if (const std::string notice = k->record(history::planRecord(p, sep)); !notice.empty())
                        showMessage(notice);
            },
            [this](const Plan &p) { addToComparison(p); });
        hideOnClose(*plan_);
        addProgramKeys(*plan_, app_, ensureMainWindow());
    }
    plan_->setConditions(*conditions, record);
    placeToolWindow(*plan_, ensureMainWindow(), kPlanWindow);
    presentToolWindow(*plan_, ensureMainWindow());
}

void QtPort::addToComparison(const Plan &plan)
{
    if (const std::string failure = comparison_.add(plan); !failure.empty()) {
        showMessage(failure);
        return;
    }
    showComparison(comparison_);
}

void QtPort::showComparison(const PlanComparison &comparison)
{
    if (&comparison != &comparison_)
        comparison_ = comparison;
    if (!compare_) {
        const Separators sep = app_ ? app_->numbers().separators() : separatorsOf(QLocale::system());
        compare_ = std::make_unique<CompareWindow>(comparison_, sep);
        hideOnClose(*compare_);
        addProgramKeys(*compare_, app_, ensureMainWindow());
    }
    compare_->refresh();
    placeToolWindow(*compare_, ensureMainWindow(), kComparisonWindow);
    presentToolWindow(*compare_, ensureMainWindow());
}

std::string QtPort::planAction(std::string_view action, const std::string &path)
{
    if (!plan_)
        return {};
    plan_->waitForPlan();
    if (action == "close") {
        plan_->hide();
        return {};
    }
    if (action == "pdf" && !path.empty())
        return plan_->writePdf(QString::fromStdString(path));
    if (action == "subtotals" || action == "nosubtotals")
        plan_->setSubtotals(action == "subtotals");
    if (action == "print") {
        const std::optional<PrintResult> result = plan_->printOnDefault();
        if (result && result->outcome() != PrintOutcome::Printed)
            return result->message.toStdString();
    }
    return {};
}

void QtPort::openFlows(const Window &)
{
    if (!flows_) {
        const Separators sep = app_ ? app_->numbers().separators() : Separators{};
        flows_ = std::make_unique<FlowsWindow>(sep);
        flows_->setFiguresListener([this, sep](const cashflows::FlowSheet &sheet, const cashflows::FiguresText &f) {
            recordTool(history::flowsRecord(sheet, f, sep), flows_.get());
        });
        hideOnClose(*flows_);
        addProgramKeys(*flows_, app_, ensureMainWindow());
    }
    placeToolWindow(*flows_, ensureMainWindow(), kFlowsWindow);
    presentToolWindow(*flows_, ensureMainWindow());
}

void QtPort::recordTool(const history::Record &record, QWidget *over)
{
    if (history::Keeper *k = keeper())
        if (const std::string notice = k->record(record); !notice.empty())
            showWarning(over, fromUtf8(messages::kAppTitle), fromUtf8(notice));
    if (historyWindow_ && historyWindow_->isVisible())
        QTimer::singleShot(0, historyWindow_.get(), &HistoryWindow::refresh);
}

void QtPort::showFlows(const cashflows::FlowSheet &sheet)
{
    if (!flows_ && app_ && app_->window(app_->menuName()))
        openFlows(*app_->window(app_->menuName()));
    if (flows_) {
        flows_->setSheet(sheet);
        presentToolWindow(*flows_, ensureMainWindow());
    }
}

void QtPort::openDays(const Window &)
{
    if (!days_) {
        const Separators sep = app_ ? app_->numbers().separators() : Separators{};
        days_ = std::make_unique<DaysWindow>(sep);
        days_->setListener(
            [this, sep](const dates::DaySheet &sheet) { recordTool(history::daysRecord(sheet, sep), days_.get()); });
        hideOnClose(*days_);
        addProgramKeys(*days_, app_, ensureMainWindow());
    }
    placeToolWindow(*days_, ensureMainWindow(), kDaysWindow);
    presentToolWindow(*days_, ensureMainWindow());
}

void QtPort::showDays(const dates::DaySheet &sheet)
{
    if (!days_ && app_ && app_->window(app_->menuName()))
        openDays(*app_->window(app_->menuName()));
    if (days_) {
        days_->setSheet(sheet);
        presentToolWindow(*days_, ensureMainWindow());
    }
}

history::Keeper *QtPort::keeper()
{
    if (!history_ && !programHistory_ && useProgramHistory_) {
        programHistory_ = std::make_unique<history::Keeper>(history::dataDirFromEnvironment());
        programHistory_->setRecording(historyRecordingEnabled());
    }
    history::Keeper *k = history_ ? history_ : programHistory_.get();
    if (k && !watched_) {
        watched_ = true;
        // Told on the history's own thread: passed on to this one.
        k->setListener([this] {
            QMetaObject::invokeMethod(
                &relay_, [this] { historyChanged(); }, Qt::QueuedConnection);
        });
    }
    return k;
}

void QtPort::historyChanged()
{
    history::Keeper *k = history_ ? history_ : programHistory_.get();
    if (!k)
        return;
    // While results wait in memory the main window says so, until they are written.
    // The label is made the first time there is something to say: added to
    // the status bar, it lays the whole page out again and repaints it, which
    // a result written as it should be has no reason to cost.
    const QString status = fromUtf8(k->status());
    if (mainWindow_ && (historyStatus_ || !status.isEmpty())) {
        if (!historyStatus_) {
            historyStatus_ = new QLabel(mainWindow_.get());
            historyStatus_->setObjectName(QStringLiteral("historyStatus"));
            historyStatus_->setWordWrap(true);
            mainWindow_->statusBar()->addPermanentWidget(historyStatus_, 1);
        }
        historyStatus_->setText(status);
        historyStatus_->setVisible(!status.isEmpty());
    }
    if (historyWindow_ && historyWindow_->isVisible())
        historyWindow_->refresh();
}

void QtPort::finishHistory()
{
    if (!programHistory_)
        return;
    programHistory_->setListener({});
    const std::string lost = programHistory_->finish();
    if (lost.empty())
        return;
    std::fprintf(stderr, "velmora: %s\n", lost.c_str());
    showWarning(nullptr, fromUtf8(messages::kAppTitle), fromUtf8(lost));
}

QString QtPort::historyStatus() const
{
    return historyStatus_ && historyStatus_->isVisible() ? historyStatus_->text() : QString();
}

void QtPort::record(const Window &window, const ResultRecord &result)
{
    if (history::Keeper *k = keeper())
        if (const std::string notice = k->record(window, result); !notice.empty())
            message(window, notice);
    // An open history shows the new result (once it is in the file).
    if (historyWindow_ && historyWindow_->isVisible())
        QTimer::singleShot(0, historyWindow_.get(), &HistoryWindow::refresh);
}

void QtPort::showHelp(const Window &)
{
    showGuide(&ensureMainWindow());
}

void QtPort::showAbout(const Window &)
{
    gui::showAbout(&ensureMainWindow());
}

void QtPort::quit()
{
    endPrompts();
    if (mainWindow_)
        mainWindow_->hide();
    quitAction_();
}

} // namespace velmora::gui
