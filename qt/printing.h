// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/port.h"

#include <QRectF>

class QPainter;

namespace velmora::gui {

class FormWidget;

// Paints the whole design area of the window, as it now looks, into target,
// scaled to fit and keeping its proportions; the parts scrolled out of view
// are painted too.
void paintForm(QPainter &painter, const FormWidget &form, const QRectF &target);

// Prints the window on the system's default printer, with no dialog.
// NoPrinter when there is no default printer; Failed when the printer cannot be
// opened as a real print queue (Qt would quietly write a PDF file instead) or
// the job cannot be started or finished.
PrintOutcome printForm(const FormWidget &form);

} // namespace velmora::gui
