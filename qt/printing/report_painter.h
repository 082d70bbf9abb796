// SPDX-License-Identifier: GPL-3.0-or-later
// Painting for paper and PDF: a window drawn from its control table, and the
// report of what a window shows. Everything is drawn with QPainter primitives
// (rectangles, text, the one real picture), so a PDF or a print job carries
// vector text with embedded fonts instead of an image of the screen.
#pragma once

#include "report/report.h"
#include "window/model.h"

#include <QDateTime>
#include <QRectF>
#include <QSize>

class QFont;
class QLocale;
class QPagedPaintDevice;
class QPainter;

namespace velmora::gui {

// Paints the window as its model now stands (live captions, ticks and the
// selected option) into target, in the painter's device coordinates, scaled to
// fit and keeping its proportions, centred across target at its top. Fonts are
// sized in device pixels, so the result is the same on a screen image, a PDF
// or a printer of any resolution.
void paintWindow(QPainter &painter, const Window &window, const QRectF &target);

// Paints the report onto device, from the top of its first page: "Velmora",
// the window's caption, the date and time in the locale's format, the result(s)
// set apart, the data with their captions, the formula. Starts a new page when
// one is full. The painter must be active on device.
void paintReport(QPainter &painter, QPagedPaintDevice &device, const Report &report, const QLocale &locale,
                 const QDateTime &now);

// The documents' typeface at a size in points (of the device it is used on).
QFont reportFont(double points, bool bold = false);

// The top of a document's first page: "Velmora", the date and time it was
// made in the locale's format, and a rule under them. Returns the height it
// took, in device pixels.
double paintReportHeading(QPainter &painter, QPagedPaintDevice &device, const QLocale &locale, const QDateTime &now);

} // namespace velmora::gui
