// SPDX-License-Identifier: GPL-3.0-or-later
// The NPV profile of a series of cash flows with its roots marked, drawn by
// the chart module (loaded on first use, as for the schedule's chart).
#pragma once

#include "qt/chart/schedule_chart.h"

#include <QString>

#include <utility>
#include <vector>

class QWidget;

namespace velmora::gui {

struct ProfileData {
    QString valueName; // the line's name
    QString rootName;  // the marks' name
    QString rateAxis;
    std::vector<std::pair<double, double>> values; // (rate in per cent, value)
    std::vector<double> roots;                     // rates in per cent
    // Round ticks in the user's number format: the rates' within the
    // values' range, the values' covering the range shown.
    std::vector<ChartTick> rateTicks, valueTicks;
};

// Replaces what a chart view (from makeChartView) shows.
void showProfile(QWidget *view, const ProfileData &data);

} // namespace velmora::gui

extern "C" {
using VelmoraShowProfile = void (*)(QWidget *view, const velmora::gui::ProfileData *data);
}
