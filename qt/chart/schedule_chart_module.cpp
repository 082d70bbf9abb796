// SPDX-License-Identifier: GPL-3.0-or-later
// The chart module: the only code of the program that uses Qt Charts.
#include "qt/chart/profile_chart.h"
#include "qt/chart/schedule_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QStackedBarSeries>

#include <algorithm>

namespace {

// An axis with round ticks labelled in the user's format, and titled, from
// low to the last tick (or end, when that lies further).
QCategoryAxis *tickedAxis(const std::vector<velmora::gui::ChartTick> &ticks, const QString &title, double low = 0,
                          double end = 0)
{
    auto *a = new QCategoryAxis;
    a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    a->setStartValue(low);
    for (const velmora::gui::ChartTick &t : ticks)
        a->append(t.label, t.at);
    a->setRange(low, std::max(end, ticks.empty() ? low + 1 : ticks.back().at));
    a->setTitleText(title);
    return a;
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget *velmoraMakeChartView(QWidget *parent)
{
    auto *view = new QChartView(parent);
    view->setObjectName("chart");
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

extern "C" Q_DECL_EXPORT void velmoraShowChart(QWidget *widget, const velmora::gui::ChartData *data)
{
    auto *view = qobject_cast<QChartView *>(widget);
    if (!view || !data)
        return;
    auto *chart = new QChart;
    chart->setObjectName("chartContents");
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto *debt = new QLineSeries;
    debt->setName(data->debtName);
    for (const auto &[x, y] : data->debt)
        debt->append(x, y);
    chart->addSeries(debt);
    auto *xLine = tickedAxis(data->lineTicks, data->lineAxis, 0, data->lineEnd);
    auto *yLine = tickedAxis(data->debtTicks, data->debtAxis);
    chart->addAxis(xLine, Qt::AlignBottom);
    chart->addAxis(yLine, Qt::AlignLeft);
    debt->attachAxis(xLine);
    debt->attachAxis(yLine);

    // Interest against principal, stacked.
    auto *principal = new QBarSet(data->principalName);
    auto *interest = new QBarSet(data->interestName);
    for (double p : data->principal)
        *principal << p;
    for (double i : data->interest)
        *interest << i;
    auto *bars = new QStackedBarSeries;
    bars->append(principal);
    bars->append(interest);
    chart->addSeries(bars);
    auto *xBars = new QBarCategoryAxis;
    xBars->append(data->categories);
    xBars->setTitleText(data->barAxis);
    xBars->setVisible(false);
    auto *yBars = tickedAxis(data->barTicks, data->barsAxis);
    chart->addAxis(xBars, Qt::AlignTop);
    chart->addAxis(yBars, Qt::AlignRight);
    bars->attachAxis(xBars);
    bars->attachAxis(yBars);

    chart->setMargins(QMargins(4, 4, 4, 4));
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
}

// The NPV profile of a series of cash flows: its line, the zero line and a
// mark at every root.
extern "C" Q_DECL_EXPORT void velmoraShowProfile(QWidget *widget, const velmora::gui::ProfileData *data)
{
    auto *view = qobject_cast<QChartView *>(widget);
    if (!view || !data)
        return;
    auto *chart = new QChart;
    chart->setObjectName("profileContents");
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *line = new QLineSeries;
    line->setName(data->valueName);
    double first = 0, last = 1;
    if (!data->values.empty()) {
        first = data->values.front().first;
        last = data->values.back().first;
    }
    for (const auto &[x, y] : data->values)
        line->append(x, y);
    chart->addSeries(line);
    auto *zero = new QLineSeries;
    zero->append(first, 0);
    zero->append(last, 0);
    zero->setPen(QPen(Qt::gray, 1, Qt::DashLine));
    chart->addSeries(zero);
    chart->legend()->markers(zero).front()->setVisible(false);
    auto *marks = new QScatterSeries;
    marks->setName(data->rootName);
    marks->setMarkerSize(11);
    for (double r : data->roots)
        marks->append(r, 0);
    chart->addSeries(marks);
    // The rates' axis spans the profile; the values' axis the ticks the
    // window chose, the line running off its edges beyond them.
    auto *x = tickedAxis(data->rateTicks, data->rateAxis, first, last);
    x->setRange(first, last);
    const double low = data->valueTicks.empty() ? -1 : data->valueTicks.front().at;
    auto *y = tickedAxis(data->valueTicks, QString(), low);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(zero),
                               static_cast<QAbstractSeries *>(marks)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
}
