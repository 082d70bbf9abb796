// SPDX-License-Identifier: GPL-3.0-or-later
// What the program loads the first time it is needed, from a module of its
// own (libvelmora-extras.so): printing and PDF files, the schedule and history
// windows, script mode. The program's start-up code reaches them only through
// this interface, so that starting the program loads neither Qt Print Support
// nor their code.
#pragma once

#include "calculators/loan/schedule.h"
#include "qt/printing/print_result.h"
#include "shell/model.h"
#include "shell/report.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLocale;
class QWidget;

namespace velmora::history {
class Keeper;
} // namespace velmora::history

namespace velmora::gui {

class Extras {
public:
    virtual ~Extras() = default;

    // "Stampa": the window on the default printer (printing.h printForm).
    virtual PrintResult printForm(const Window &window) = 0;
    // "Stampa…" and "Anteprima di stampa…" over parent; nullopt when nothing
    // was printed.
    virtual std::optional<PrintResult> printReportWithDialog(QWidget *parent, const Report &report) = 0;
    virtual std::optional<PrintResult> previewReport(QWidget *parent, const Report &report) = 0;
    // The report on the default printer with no dialog (scripts).
    virtual PrintResult printReportOnDefault(const Report &report) = 0;
    // "Esporta PDF…": "" when written, otherwise the Italian reason.
    virtual QString exportPdf(const Report &report, const QString &path, const QLocale &locale) = 0;
    // "Esporta foglio di calcolo (.xlsx)…": "" when written, otherwise the
    // Italian reason; values are read with the separators they are shown in.
    virtual std::string exportWorkbook(const Report &report, const std::string &path, Separators separators) = 0;

    // The schedule window on schedule, not shown yet; and a window made so
    // showing another schedule.
    virtual std::unique_ptr<QWidget> scheduleWindow(Schedule schedule, const QLocale &locale) = 0;
    virtual void setSchedule(QWidget &scheduleWindow, Schedule schedule) = 0;
    // The actions of a window made by scheduleWindow, for scripts: its PDF
    // ("" when written) and its print on the default printer.
    virtual QString exportSchedulePdf(QWidget &scheduleWindow, const QString &path) = 0;
    virtual std::optional<PrintResult> printScheduleOnDefault(QWidget &scheduleWindow) = 0;

    // The program's history, in the user's data folder, recording as the
    // user's setting says; its store opens on first use. The history code
    // (and SQLite) lives in the module, so the keeper is handed out with the
    // module's own way of deleting it.
    using KeeperPtr = std::unique_ptr<history::Keeper, void (*)(history::Keeper *)>;
    virtual KeeperPtr openHistory() = 0;
    // Records a result just shown: "" or the sentence to tell the user.
    virtual std::string record(history::Keeper &keeper, const Window &window, const ResultRecord &result) = 0;
    // The history window over keeper, not shown yet. reopen shows a record
    // the user chose again in its window; when it cannot (a window of another
    // version), the history window says so.
    using Reopen = std::function<bool(std::string_view form, const ResultRecord &result)>;
    virtual std::unique_ptr<QWidget> historyWindow(history::Keeper &keeper, Reopen reopen, const QLocale &locale) = 0;

    // velmora --script FILE: runs the script ("-" for standard input) against
    // the real windows, with the program's history, and returns the exit
    // status.
    virtual int runScriptFile(const QString &file) = 0;
};

// Where a port gets its extras: the module, loaded on first call, or the
// implementation linked into the same program (the module itself, tests).
// nullptr when they cannot be had.
using ExtrasSource = Extras *(*)();
Extras *extrasModule();
Extras *linkedExtras();

} // namespace velmora::gui

// The module's entry point, looked up by name: the extras when version is the
// version the module was built as, nullptr otherwise.
extern "C" {
using VelmoraExtrasEntry = velmora::gui::Extras *(*)(const char *version);
}
