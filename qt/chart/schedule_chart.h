// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule's chart, drawn by Qt Charts in a module of its own that is
// loaded the first time a chart is shown: the program does not load Qt Charts
// (and OpenGL behind it) at start.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QWidget;

namespace velmora::gui {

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
};

// A chart view under parent, empty; nullptr when the chart module cannot be
// loaded (the window then shows no chart).
QWidget *makeChartView(QWidget *parent);
// Replaces what the view shows.
void showChart(QWidget *view, const ChartData &data);

} // namespace velmora::gui

// The module's two entry points, looked up by name.
extern "C" {
using VelmoraMakeChartView = QWidget *(*)(QWidget *parent);
using VelmoraShowChart = void (*)(QWidget *view, const velmora::gui::ChartData *data);
}
