// SPDX-License-Identifier: GPL-3.0-or-later
// The window "PIANO DI AMMORTAMENTO": the summary, the table and the chart of
// a loan's amortisation schedule, with extra repayments, CSV export and copy.
// It shows a core Schedule; the table model reads the schedule's rows on
// demand, so a million periods open at once.
#pragma once

#include "calculators/loan/schedule.h"
#include "export/schedule_csv.h"
#include "qt/printing/printing.h"
#include "values/amount_text.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>
#include <QWidget>

#include <vector>

class QCheckBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QScrollArea;
class QSplitter;
class QTableView;

namespace velmora::gui {

// The lines of a schedule as a table: one per period, with a subtotal line
// after each year when asked. A thin adapter: rows come from the schedule a
// block at a time and are not kept beyond the last block read.
class ScheduleModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Period, Instalment, Principal, Interest, Balance, ColumnCount };

    ScheduleModel(const Schedule &schedule, Separators separators, QObject *parent = nullptr);

    // Shows another schedule (after an extra repayment changed it).
    void setSchedule(const Schedule &schedule);
    void setSubtotals(bool on);
    bool subtotals() const { return subtotals_; }
    // The period of a table line, or 0 for a subtotal line.
    std::int64_t periodOf(int line) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // An amount as the table shows it: grouping and two decimals.
    QString amountText(Cents cents) const;

private:
    static constexpr std::int64_t kBlock = 256;
    const ScheduleRow &rowOf(std::int64_t period) const;
    const RowTotals &yearOf(std::int64_t year) const;

    const Schedule *schedule_;
    AmountFormat amounts_;
    bool subtotals_ = false;
    mutable std::int64_t blockFirst_ = 0; // the first period of the rows kept; 0 for none
    mutable std::vector<ScheduleRow> block_;
    mutable QHash<qint64, RowTotals> years_;
};

class ScheduleWindow : public QWidget {
    Q_OBJECT
public:
    // Shows schedule (built by the core from a loan window) in the user's
    // number format.
    ScheduleWindow(Schedule schedule, const QLocale &locale, QWidget *parent = nullptr);
    ~ScheduleWindow() override;

    // Shows another schedule in this window, as a new window would show it
    // (its extra repayments and its last status line gone).
    void setSchedule(Schedule schedule);

    // The schedule shown now: the loan with the extra repayments listed.
    const Schedule &schedule() const { return current_; }
    QTableView *table() const { return table_; }
    ScheduleModel *model() const { return model_; }
    // The summary as "caption: value" lines, in the order shown.
    QString summaryText() const;
    // The selected periods (subtotal lines left out) as copyRowsText gives them.
    QString selectionText() const;
    // What "Copia" and Ctrl+C put on the clipboard: the selected periods, or
    // every period when none is selected.
    QString copyText() const;

public slots:
    // Writes the CSV to path; a long export shows a progress dialog whose
    // "Annulla" cancels it, leaving no file. Returns the Italian message of a
    // failure, an empty string when written or cancelled (see lastExport()).
    QString exportCsv(const QString &path);
    // Asks for a file name, exports, and shows a failure in a message box.
    void exportCsvWithDialog();
    // "Esporta foglio di calcolo (.xlsx)…": the same for a workbook, with the
    // yearly subtotals when the table shows them.
    QString exportXlsx(const QString &path);
    void exportXlsxWithDialog();
    // Writes the schedule as an A4 PDF at path, with no question; a long
    // document shows a progress dialog whose "Annulla" cancels it, leaving no
    // file. Returns the Italian message of a failure, an empty string when
    // written or cancelled (see lastExport()); a file already at path is
    // left as it was unless the new one is written whole.
    QString exportPdf(const QString &path);
    // Asks first for a long schedule, then for a file name, exports, and shows
    // a failure in a message box.
    void exportPdfWithDialog();
    // For scripts: prints the schedule on the default printer as if the print
    // dialog's OK had been pressed, with no question; nullopt when the
    // progress dialog's "Annulla" stopped it.
    std::optional<PrintResult> printOnDefault();
    // "Stampa…": the question for a long schedule, the print dialog, then the
    // outcome shown in the window.
    void printWithDialog();
    // Puts copyText() on the clipboard and says how many rows it holds.
    void copySelection();
    // Adds an extra repayment and shows the new schedule; returns the Italian
    // message when refused (the schedule then stays as it was).
    QString addExtraRepayment(qint64 afterPeriod, const QString &amount, velmora::ExtraMode mode);
    // The same with the period as typed in "Dopo la rata n.": a whole number
    // from 1 to the last period but one, or refused with a message.
    QString addExtraRepayment(const QString &afterPeriod, const QString &amount, velmora::ExtraMode mode);
    // Removes the extra repayment at index (in the order listed).
    void removeExtraRepayment(int index);
    // The "Rimborso anticipato…" dialog.
    void openExtraDialog();
    void setSubtotals(bool on);

public:
    ExportStatus lastExport() const { return lastExport_; }
    // The line under the buttons that confirms a print or a PDF for a while.
    QString statusText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shares the window's height out among summary, table and chart.
    void sharePanes();
    QString showExtras(std::vector<ExtraRepayment> extras);
    QString exportFile(const QString &path, bool workbook);
    // Shows a new current_ everywhere; showSchedule leaves the table's model as it is.
    void refresh();
    void showSchedule();
    void fillSummary();
    void fillChart();
    void sizeColumns();
    void queueChart();
    void showPrintResult(const PrintResult &result);
    void showStatus(const QString &message);
    QString amount(Cents cents) const;

    Schedule base_;
    Schedule current_;
    QLocale locale_;
    Separators separators_;
    ScheduleModel *model_ = nullptr;
    QTableView *table_ = nullptr;
    QFormLayout *summary_ = nullptr;      // the summary's left column
    QFormLayout *summaryRight_ = nullptr; // and its right one
    QScrollArea *summaryArea_ = nullptr;
    QSplitter *split_ = nullptr;  // the summary above the rest
    QSplitter *beside_ = nullptr; // the table beside the chart
    bool panesChosen_ = false;    // the user has moved a divider
    int columnsWidth_ = 0;        // what the table's columns ask for
    QLabel *warning_ = nullptr;
    QLabel *early_ = nullptr; // why the loan is repaid before its term
    QLabel *status_ = nullptr;
    QListWidget *extrasList_ = nullptr;
    QWidget *extrasBox_ = nullptr;
    QCheckBox *subtotals_ = nullptr;
    QWidget *chartPlace_ = nullptr;
    QWidget *chart_ = nullptr; // from the chart module, once a chart is drawn
    ExportStatus lastExport_ = ExportStatus::Written;
    bool chartPending_ = false;
    bool painted_ = false; // the table has been painted since its schedule was set in a hidden window
};

} // namespace velmora::gui
