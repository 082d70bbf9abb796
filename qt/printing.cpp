// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/printing.h"

#include "qt/form_widget.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace velmora::gui {

void paintForm(QPainter &painter, const FormWidget &form, const QRectF &target)
{
    const QSize design = form.designSize();
    if (design.isEmpty() || target.isEmpty())
        return;
    const double scale = std::min(target.width() / design.width(), target.height() / design.height());
    painter.save();
    // Centred across the page, at its top.
    painter.translate(target.left() + (target.width() - design.width() * scale) / 2, target.top());
    painter.scale(scale, scale);
    form.canvas()->render(&painter, QPoint(), QRegion(QRect(QPoint(), design)),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();
}

PrintOutcome printForm(const FormWidget &form)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return PrintOutcome::NoPrinter;
    QPrinter printer(info, QPrinter::HighResolution);
    // A printer Qt cannot open falls back to writing a PDF file silently.
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
        return PrintOutcome::Failed;
    printer.setDocName(QStringLiteral("Velmora - ") + form.windowTitle().simplified());
    const QSize design = form.designSize();
    printer.setPageOrientation(design.width() > design.height() ? QPageLayout::Landscape : QPageLayout::Portrait);

    QPainter painter;
    if (!painter.begin(&printer))
        return PrintOutcome::Failed;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    paintForm(painter, form, QRectF(QPointF(0, 0), page.size()));
    // The job is submitted here; a queue that rejects it later is not reported.
    if (!painter.end() || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return PrintOutcome::Failed;
    return PrintOutcome::Printed;
}

} // namespace velmora::gui
