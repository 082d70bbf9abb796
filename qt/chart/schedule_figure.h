// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule's chart worked out from a schedule, for the window and for the
// documents: the debt line and the yearly bars, with round ticks in the
// user's number format, and the same chart painted into a document.
#pragma once

#include "calculators/loan/schedule.h"
#include "qt/chart/schedule_chart.h"

#include <QLocale>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace velmora::gui {

// What the chart of schedule shows, numbers in locale's format. One pass over
// the rows (by periods for a short schedule, by years or runs of years for a
// long one), never more than a few thousand points.
ChartData scheduleChartData(const Schedule &schedule, const QLocale &locale);

// The round ticks and titles of data's axes, from its points and bars: the
// line's up to the loan's end; the two amount axes, the debt's and the
// yearly bars', labelled in euros, or in thousands of euros where every
// tick is a whole thousand ("100" under "Debito (k€)" for 100.000). A chart
// beside a table on a small screen has no room for "100.000": Qt Charts
// gives its side axes two fifths of its width. whole writes a whole number
// in the user's format.
void setChartTicks(ChartData &data, const std::function<QString(double)> &whole);

// Paints the chart of data into target (in the painter's coordinates), as
// vector drawing and text, laid out as on a screen of about layoutSize
// pixels. False, with nothing painted, when the chart module cannot be
// loaded.
bool paintScheduleChart(QPainter &painter, const QRectF &target, const ChartData &data, QSizeF layoutSize);

} // namespace velmora::gui
