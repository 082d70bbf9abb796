// SPDX-License-Identifier: GPL-3.0-or-later
// The chart module: the only code of the program that uses Qt Charts.
#include "qt/chart/schedule_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>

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
    auto *xLine = new QValueAxis;
    xLine->setTitleText(data->lineAxis);
    xLine->setLabelFormat("%d");
    xLine->setRange(0, data->lineEnd);
    auto *yLine = new QValueAxis;
    yLine->setLabelFormat("%.0f");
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
    auto *yBars = new QValueAxis;
    yBars->setLabelFormat("%.0f");
    chart->addAxis(xBars, Qt::AlignTop);
    chart->addAxis(yBars, Qt::AlignRight);
    bars->attachAxis(xBars);
    bars->attachAxis(yBars);

    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
}
