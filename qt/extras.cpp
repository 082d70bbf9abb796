// SPDX-License-Identifier: GPL-3.0-or-later
// The extras as linked into a program: what the module hands out.
#include "qt/extras.h"

#include "qt/history_window.h"
#include "qt/printing.h"
#include "qt/schedule_window.h"
#include "qt/script_mode.h"

namespace velmora::gui {

namespace {

// Forwards the calls of the Extras interface to the module's free functions for printing, PDF and
// scripts, or to its two window classes. Windows go out as plain QWidget, so the schedule calls
// take one back and cast it to ScheduleWindow before acting on it. The object holds no state of
// its own, so a single instance serves all callers.
class LinkedExtras final : public Extras {
public:
    // Without gui:: the name would find this member first and call itself without end.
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

    std::unique_ptr<QWidget> scheduleWindow(Schedule schedule, const QLocale &locale) override
    {
        return std::make_unique<ScheduleWindow>(std::move(schedule), locale);
    }
    void setSchedule(QWidget &window, Schedule schedule) override
    {
        // For any other widget the cast gives null, and the schedule, taken by value, is dropped
        // with the parameter.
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

    std::unique_ptr<QWidget> historyWindow(history::Keeper &keeper, std::function<void(const history::Record &)> reopen,
                                           const QLocale &locale) override
    {
        return std::make_unique<HistoryWindow>(keeper, std::move(reopen), locale);
    }

    int runScriptFile(const QString &file, history::Keeper &history) override
    {
        return gui::runScriptFile(file, history);
    }
};

} // namespace

Extras *linkedExtras()
{
    // Built on the first call and kept until the program exits: callers may hold the pointer but
    // must not delete it.
    static LinkedExtras extras;
    return &extras;
}

} // namespace velmora::gui
