// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/printing/print_result.h"
#include "report/report.h"
#include "window/port.h"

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

// Loads, on a thread of its own, what Qt's printer and print dialogs load the
// first time (the print support plugin, with the CUPS client under it), so
// that the first print dialog or preview does not wait for it on the GUI
// thread. The first call starts it; later calls do nothing.
void preparePrinting();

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
// A printer for a print dialog: the document's name, the creator, portrait
// with the report's margins, on the printer's default paper and colour mode.
void prepareDocumentPrinter(QPrinter &printer, const QString &title);
// As exportPdf, with the PDF's title.
QString writePdfDocument(const QString &path, const QString &title, const PaintDocument &paint);

} // namespace velmora::gui
