// SPDX-License-Identifier: GPL-3.0-or-later
// The extras as linked into a program: what the module hands out.
#include "qt/app/extras.h"

#include "export/report_workbook.h"

#include "history/keeper.h"
#include "qt/app/history_setting.h"
#include "qt/dialogs/dialog_look.h"
#include "qt/printing/printing.h"
#include "qt/script/script_mode.h"
#include "qt/tools/history_window.h"
#include "qt/tools/schedule_window.h"
#include "qt/window/text.h"
#include "shell/application.h"
#include "shell/messages.h"

#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace velmora::gui {

namespace {

// Forwards each call of the Extras interface to the printing, workbook, schedule, history and
// script code linked with it. The class has no data members, so one shared object can serve every
// caller; what lasts between calls lives in the windows and keepers it hands out. Windows leave
// here as plain QWidget, and the schedule calls cast them back to the concrete class before using
// them. The history calls work on a keeper the caller owns, while a script run opens one of its
// own.
class LinkedExtras final : public Extras {
public:
    // The gui:: prefix picks the free function; without it the name would find this member and
    // call itself without end. The same holds for the printing and PDF calls below.
    PrintResult printForm(const Window &window) override { return gui::printForm(window); }
    std::optional<PrintResult> printReportWithDialog(QWidget *parent, const Report &report) override
    {
        return gui::printReportWithDialog(parent, report);
    }
    std::optional<PrintResult> previewReport(QWidget *parent, const Report &report) override
    {
        return gui::previewReport(parent, report);
    }
    PrintResult printReportOnDefault(const Report &report) override { return gui::printReportOnDefault(report); }
    QString exportPdf(const Report &report, const QString &path, const QLocale &locale) override
    {
        return gui::exportPdf(report, path, locale);
    }

    std::string exportWorkbook(const Report &report, const std::string &path, Separators separators) override
    {
        const ExportResult written = writeReportWorkbook(report, path, separators);
        // Only Failed yields the message; with any other status the caller gets the empty string
        // that means written.
        return written.status == ExportStatus::Failed ? written.message : std::string();
    }

    std::unique_ptr<QWidget> scheduleWindow(Schedule schedule, const QLocale &locale) override
    {
        return std::make_unique<ScheduleWindow>(std::move(schedule), locale);
    }
    void setSchedule(QWidget &window, Schedule schedule) override
    {
        // The cast gives null for a widget of another class, and the schedule is then dropped with
        // the window left as it was.
        if (auto *shown = qobject_cast<ScheduleWindow *>(&window))
            shown->setSchedule(std::move(schedule));
    }
    QString exportSchedulePdf(QWidget &window, const QString &path) override
    {
        auto *schedule = qobject_cast<ScheduleWindow *>(&window);
        return schedule ? schedule->exportPdf(path) : QString();
    }
    std::optional<PrintResult> printScheduleOnDefault(QWidget &window) override
    {
        auto *schedule = qobject_cast<ScheduleWindow *>(&window);
        return schedule ? schedule->printOnDefault() : std::nullopt;
    }

    KeeperPtr openHistory() override
    {
        auto *keeper = new history::Keeper(history::dataDirFromEnvironment());
        // Set before the keeper is handed out, so no result can be recorded against the user's
        // setting.
        keeper->setRecording(historyRecordingEnabled());
        // The lambda captures nothing, so it converts to the plain function pointer KeeperPtr
        // holds, and the delete is compiled here, where Keeper is a complete type.
        return KeeperPtr(keeper, [](history::Keeper *k) { delete k; });
    }
    std::string record(history::Keeper &keeper, const Window &window, const ResultRecord &result) override
    {
        return keeper.record(window, result);
    }
    std::unique_ptr<QWidget> historyWindow(history::Keeper &keeper, Reopen reopen, const QLocale &locale) override
    {
        // The callback is built before the window it belongs to, so it captures this shared slot,
        // filled once the window exists. The QPointer turns null when the window is destroyed,
        // leaving the message box without a parent rather than with a dangling one.
        auto shown = std::make_shared<QPointer<QWidget>>();
        auto window = std::make_unique<HistoryWindow>(
            keeper,
            [reopen = std::move(reopen), shown](const history::Record &r) {
                // The null test must come first: toResult takes the definition by dereferencing
                // it.
                const WindowDef *def = findWindowDef(r.form);
                // A record of another version's window is told, not half shown.
                if (!def || !reopen(r.form, history::toResult(r, *def))) {
                    QMessageBox box(QMessageBox::Warning, fromUtf8(messages::kAppTitle),
                                    fromUtf8(messages::kHistoryCannotReopen), QMessageBox::Ok, shown->data());
                    setDialogLook(box);
                    box.exec();
                }
            },
            locale);
        *shown = window.get();
        return window;
    }

    int runScriptFile(const QString &file) override
    {
        // A local, so the keeper lives until the script has returned its status and is deleted
        // after that.
        const KeeperPtr history = openHistory();
        return gui::runScriptFile(file, *history);
    }
};

} // namespace

Extras *linkedExtras()
{
    // Built on the first call and shared by all later ones; callers get a borrowed pointer and
    // must not delete it.
    static LinkedExtras extras;
    return &extras;
}

} // namespace velmora::gui
