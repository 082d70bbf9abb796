// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule's chart, drawn by Qt Charts in a module of its own that is
// loaded the first time a chart is shown: the program does not load Qt Charts
// (and OpenGL behind it) at start.
#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

class QWidget;

namespace velmora::gui {

// A tick of an axis: where it stands and its label, in the user's format.
struct ChartTick {
    double at = 0;
    QString label;
};

// What the chart shows, worked out by the schedule window.
struct ChartData {
    QString debtName;
    QString principalName;
    QString interestName;
    QString lineAxis;                            // periods or years
    QString barAxis;                             // years
    std::vector<std::pair<double, double>> debt; // (period or year, remaining debt)
    double lineEnd = 0;
    QStringList categories; // the bars' years
    std::vector<double> principal, interest;
    // The axes' titles and round ticks (steps of 1, 2 or 5 times a power of
    // ten), each axis from 0 to its last tick.
    QString debtAxis, barsAxis;
    std::vector<ChartTick> lineTicks, debtTicks, barTicks;
};

// Round ticks from 0 covering top: about `count` steps of 1, 2 or 5 times a
// power of ten (whole steps when whole is set), labelled by label.
template <typename Label> std::vector<ChartTick> roundTicks(double top, int count, bool whole, Label label);
// The same over low..high: the first tick at or below low, the last at or
// above high, zero among them when the range holds it.
template <typename Label>
std::vector<ChartTick> roundTicksBetween(double low, double high, int count, bool whole, Label label);

// Whether the chart module can be loaded (loads it).
bool chartModuleLoads();
// A chart view under parent, empty; nullptr when the chart module cannot be
// loaded (the window then shows no chart).
QWidget *makeChartView(QWidget *parent);
// Replaces what the view shows.
void showChart(QWidget *view, const ChartData &data);

template <typename Label>
std::vector<ChartTick> roundTicksBetween(double low, double high, int count, bool whole, Label label)
{
    if (!(high > low))
        high = low + 1;
    const double raw = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / power;
    double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * power;
    if (whole)
        step = std::max(1.0, std::round(step));
    std::vector<ChartTick> ticks;
    for (double k = std::floor(low / step);; ++k) {
        const double at = k * step;
        ticks.push_back({at, label(at)});
        if (at >= high)
            break;
    }
    return ticks;
}

template <typename Label> std::vector<ChartTick> roundTicks(double top, int count, bool whole, Label label)
{
    return roundTicksBetween(0, top > 0 ? top : 1, count, whole, label);
}

} // namespace velmora::gui

// The module's two entry points, looked up by name.
extern "C" {
using VelmoraMakeChartView = QWidget *(*)(QWidget *parent);
using VelmoraShowChart = void (*)(QWidget *view, const velmora::gui::ChartData *data);
}
