// SPDX-License-Identifier: GPL-3.0-or-later
// The amortisation schedule on paper and in a PDF file: A4, vector text, the
// summary on the first page, then the table with its header on every page and
// "Pagina k di n" at the foot of each. Rows are read from the schedule in
// order as they are painted, never all kept, so a million periods take the
// memory of one page.
#pragma once

#include "calculators/loan/schedule.h"
#include "qt/printing/printing.h"
#include "values/amount_text.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QProgressDialog;
class QWidget;

namespace velmora::gui {

// Above this many rows the user is asked before the document is made.
inline constexpr std::int64_t kAskAboveRows = 10000;
// Above this many rows making the document shows its progress.
inline constexpr std::int64_t kDocumentProgressRows = 2000;

// One line of the schedule's summary, as the window and the document show it.
struct SummaryLine {
    const char *name; // for the window's labels, e.g. "capital"
    QString caption;
    QString value;
};
// The summary's lines in order: capital, TAN, payments a year, instalments,
// the instalment (and the last where it differs), the final debt of a
// Form17 schedule, totals, extra repayments and interest saved when there are
// any, the window it came from.
std::vector<SummaryLine> summaryLines(const Schedule &schedule, const AmountFormat &amounts);

// A sentence shown under the summary: the warning of a growing debt, or why
// the loan is repaid before its term.
struct ScheduleNote {
    const char *name; // for the window's labels
    QString text;
    bool warning = false;
};
std::vector<ScheduleNote> scheduleNotes(const Schedule &schedule);
// The extra repayments, one line each as the window lists them: after which
// instalment, the amount applied (and what was asked when it repaid the
// whole debt), the way it was applied, the new instalment.
QStringList extraLines(const Schedule &schedule, const AmountFormat &amounts);

// Told the rows painted so far and the total after each page; returning false
// stops the document.
using DocumentProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// About the number of pages the schedule takes on A4, for the question.
int estimatedSchedulePages(const Schedule &schedule, bool subtotals = false);

// Paints the schedule from the top of the first page, amounts in locale's
// format with grouping and two decimals: the summary, the extra repayments,
// the chart (when the chart module loads), then the table, with a subtotal
// line after each year when subtotals is set, as the window shows them. The
// painter must be active on device. False when progress stopped it.
bool paintSchedule(QPainter &painter, QPagedPaintDevice &device, const Schedule &schedule, const QLocale &locale,
                   const DocumentProgress &progress = {}, bool subtotals = false);

// "Esporta PDF…": the schedule as an A4 PDF at path, written atomically
// (titled "PIANO DI AMMORTAMENTO", made by Velmora). An empty string when
// written or stopped by progress (then nothing is written); otherwise the
// Italian reason, and a file already at path is left as it was.
QString exportSchedulePdf(const Schedule &schedule, const QString &path, const QLocale &locale,
                          const DocumentProgress &progress = {}, bool subtotals = false);

// "Stampa…": asks first for a schedule above kAskAboveRows rows, then the
// print dialog over parent, then prints with a progress dialog for a long
// document. nullopt when the user says no, cancels the dialog or the progress.
std::optional<PrintResult> printSchedule(QWidget *parent, const Schedule &schedule, const QLocale &locale = QLocale(),
                                         bool subtotals = false);
// For scripts: the schedule on the default printer on A4, as if the print
// dialog's OK had been pressed at once; no question. progress as for
// exportSchedulePdf (nullopt when it stopped the document).
std::optional<PrintResult> printScheduleOnDefault(const Schedule &schedule, const QLocale &locale,
                                                  const DocumentProgress &progress = {}, bool subtotals = false);

// The question before a schedule above kAskAboveRows rows ("Sì"/"No" over
// parent); true at once for a shorter one.
bool confirmLongSchedule(QWidget *parent, const Schedule &schedule, const QLocale &locale = QLocale(),
                         bool subtotals = false);

// The progress of a long document in a window-modal dialog over parent, with
// "Annulla"; nothing is shown for kDocumentProgressRows rows or fewer. The
// title and text are the schedule's unless given.
class DocumentProgressDialog {
public:
    DocumentProgressDialog(QWidget *parent, std::int64_t rows, const QString &title = {}, const QString &text = {});
    ~DocumentProgressDialog();
    DocumentProgressDialog(const DocumentProgressDialog &) = delete;
    DocumentProgressDialog &operator=(const DocumentProgressDialog &) = delete;

    // The progress to pass on; keeps the window responding.
    DocumentProgress progress();
    bool cancelled() const;

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace velmora::gui
