// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule's chart worked out from a schedule, for the window and for the
// documents: the debt line and the yearly bars, with round ticks in the
// user's number format, and the same chart painted into a document.
#pragma once

#include "calculators/loan/schedule.h"
#include "qt/chart/schedule_chart.h"

#include <QLocale>
#include <QRectF>

class QPainter;

namespace velmora::gui {

// What the chart of schedule shows, numbers in locale's format. One pass over
// the rows (by periods for a short schedule, by years or runs of years for a
// long one), never more than a few thousand points.
ChartData scheduleChartData(const Schedule &schedule, const QLocale &locale);

// Paints the chart of data into target (in the painter's coordinates), as
// vector drawing and text, laid out as on a screen of about layoutSize
// pixels. False, with nothing painted, when the chart module cannot be
// loaded.
bool paintScheduleChart(QPainter &painter, const QRectF &target, const ChartData &data, QSizeF layoutSize);

} // namespace velmora::gui
