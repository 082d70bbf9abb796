// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/port.h"
#include "shell/report.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

class QLocale;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace velmora::gui {

class FormWidget;

// Paints the whole design area of the window's widgets, as it now looks, into
// target, scaled to fit and keeping its proportions; the parts scrolled out of
// view are painted too. For screen images; paper goes through paintWindow.
void paintForm(QPainter &painter, const FormWidget &form, const QRectF &target);

// What became of a print job, as the print server tells right after it has
// taken the document.
enum class PrintStatus {
    Accepted,    // queued on a working printer (or already printed)
    Held,        // queued, but the printer is paused or the job is held
    Refused,     // the queue does not accept jobs
    NoPrinter,   // no default printer (or no print server)
    Failed,      // the document could not be made or sent
    SavedToFile, // the print dialog's "print to file": the file is written
};

struct PrintResult {
    PrintStatus status = PrintStatus::Failed;
    // In Italian: the confirmation for Accepted and SavedToFile (show it
    // without asking for a click), otherwise what went wrong.
    QString message;
    // The print server's job number, 0 when no job was created.
    int job = 0;
    // The port's coarse outcome: Printed for Accepted, Held and SavedToFile.
    PrintOutcome outcome() const;
};

// A document painted from the top of its first page onto a PDF writer or a
// printer, with the painter active on device. Returns false when it stopped
// before the end (the user cancelled it): nothing is then saved or printed.
using PaintDocument = std::function<bool(QPainter &painter, QPagedPaintDevice &device)>;

// The name of a print job and of a printed document: "Velmora - " and the caption.
QString documentName(std::string_view caption);

// "Stampa": the window, drawn from its model, on the default printer with no
// dialog, on the printer's default paper in the orientation that fits it.
PrintResult printForm(const Window &window);

// The report on printer (as a print dialog left it): its printer, paper,
// copies, sides and colour. A printer set to write a PDF file gets the report
// in that file.
PrintResult printReport(const Report &report, QPrinter &printer);
// The report on the default printer on A4 paper, as if the print dialog's OK
// had been pressed at once.
PrintResult printReportOnDefault(const Report &report);
// "Stampa…": the print dialog over parent, then the report. nullopt when the
// user cancels.
std::optional<PrintResult> printReportWithDialog(QWidget *parent, const Report &report);
// "Anteprima di stampa…": the report in a print preview over parent. The
// result of printing from the preview, nullopt when nothing was printed.
std::optional<PrintResult> previewReport(QWidget *parent, const Report &report);

// "Esporta PDF…": writes the report as an A4 PDF at path, atomically. An empty
// string on success, otherwise an Italian message; a file already at path is
// then left exactly as it was.
QString exportPdf(const Report &report, const QString &path, const QLocale &locale);

// Any painted document, the way the report goes. These take the report's
// paper (A4) unless a print dialog chose another; nullopt, or an empty string
// for the PDF file, when paint stopped: then nothing is printed and no file is
// written or changed.
std::optional<PrintResult> printDocument(QPrinter &printer, const QString &title, const PaintDocument &paint);
std::optional<PrintResult> printDocumentOnDefault(const QString &title, const PaintDocument &paint);
// A printer for a print dialog: the document's name, the creator, A4.
void prepareDocumentPrinter(QPrinter &printer, const QString &title);
// As exportPdf, with the PDF's title.
QString writePdfDocument(const QString &path, const QString &title, const PaintDocument &paint);

} // namespace velmora::gui
