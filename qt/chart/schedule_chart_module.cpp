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
#include <optional>
#include <utility>
#include <vector>

namespace {

// Puts round ticks labelled in the user's format on an axis, in place of
// those it had (left alone when they are the same), and its title; the axis
// runs from low to the last tick (or end, when that lies further).
void setTicks(QCategoryAxis &a, const std::vector<velmora::gui::ChartTick> &ticks, const QString &title, double low,
              double end)
{
    const QStringList labels = a.categoriesLabels();
    bool same = a.startValue() == low && labels.size() == static_cast<qsizetype>(ticks.size());
    for (qsizetype k = 0; same && k < labels.size(); ++k)
        same = labels[k] == ticks[static_cast<std::size_t>(k)].label &&
               a.endValue(labels[k]) == ticks[static_cast<std::size_t>(k)].at;
    if (!same) {
        for (const QString &label : labels)
            a.remove(label);
        a.setStartValue(low);
        for (const velmora::gui::ChartTick &t : ticks)
            a.append(t.label, t.at);
    }
    a.setRange(low, std::max(end, ticks.empty() ? low + 1 : ticks.back().at));
    if (a.titleText() != title)
        a.setTitleText(title);
}

QCategoryAxis *tickedAxis(const std::vector<velmora::gui::ChartTick> &ticks, const QString &title, double low = 0,
                          double end = 0)
{
    auto *a = new QCategoryAxis;
    a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    setTicks(*a, ticks, title, low, end);
    return a;
}

// A line's points, all replaced at once (a shorter line keeps none of the
// points it had beyond its end).
void setPoints(QXYSeries &series, const std::vector<std::pair<double, double>> &points)
{
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    for (const auto &[x, y] : points)
        list.append(QPointF(x, y));
    series.replace(list);
}

// A bar set's values: those that changed replaced, the extra ones removed or
// the missing ones added, so that the bars kept are not made again.
void setValues(QBarSet &set, const std::vector<double> &values)
{
    const auto count = static_cast<qsizetype>(values.size());
    if (set.count() > count)
        set.remove(count, set.count() - count);
    for (qsizetype k = 0; k < set.count(); ++k)
        if (set.at(k) != values[static_cast<std::size_t>(k)])
            set.replace(k, values[static_cast<std::size_t>(k)]);
    if (set.count() < count) {
        QList<qreal> more;
        for (qsizetype k = set.count(); k < count; ++k)
            more.append(values[static_cast<std::size_t>(k)]);
        set.append(more);
    }
}

void setName(QAbstractSeries &series, const QString &name)
{
    if (series.name() != name)
        series.setName(name);
}

void setLabel(QBarSet &set, const QString &label)
{
    if (set.label() != label)
        set.setLabel(label);
}

// The chart a view shows when it is one of ours of that kind (made by this
// module under that name), for updating in place; nullptr otherwise.
QChart *shownChart(QChartView &view, const QString &name)
{
    QChart *chart = view.chart();
    return chart && chart->objectName() == name ? chart : nullptr;
}

// Shows a new chart in the view, letting go of the one it showed.
void replaceChart(QChartView &view, QChart *chart)
{
    QChart *old = view.chart();
    view.setChart(chart);
    delete old;
}

template <typename Axis> Axis *axisOf(QChart &chart, Qt::Orientation orientation, QAbstractSeries *series)
{
    const QList<QAbstractAxis *> axes = chart.axes(orientation, series);
    return axes.isEmpty() ? nullptr : qobject_cast<Axis *>(axes.front());
}

// The parts of the schedule's chart: the debt's line with its axes, and the
// stacked bars of principal and interest with theirs.
struct ScheduleParts {
    QLineSeries *debt = nullptr;
    QCategoryAxis *xLine = nullptr, *yLine = nullptr, *yBars = nullptr;
    QStackedBarSeries *bars = nullptr;
    QBarSet *principal = nullptr, *interest = nullptr;
    QBarCategoryAxis *xBars = nullptr;
};

std::optional<ScheduleParts> scheduleParts(QChart &chart)
{
    const QList<QAbstractSeries *> series = chart.series();
    if (series.size() != 2)
        return std::nullopt;
    ScheduleParts p;
    p.debt = qobject_cast<QLineSeries *>(series[0]);
    p.bars = qobject_cast<QStackedBarSeries *>(series[1]);
    if (!p.debt || !p.bars || p.bars->count() != 2)
        return std::nullopt;
    p.principal = p.bars->barSets()[0];
    p.interest = p.bars->barSets()[1];
    p.xLine = axisOf<QCategoryAxis>(chart, Qt::Horizontal, p.debt);
    p.yLine = axisOf<QCategoryAxis>(chart, Qt::Vertical, p.debt);
    p.xBars = axisOf<QBarCategoryAxis>(chart, Qt::Horizontal, p.bars);
    p.yBars = axisOf<QCategoryAxis>(chart, Qt::Vertical, p.bars);
    if (!p.xLine || !p.yLine || !p.xBars || !p.yBars)
        return std::nullopt;
    return p;
}

void fillSchedule(const ScheduleParts &p, const velmora::gui::ChartData &data)
{
    setName(*p.debt, data.debtName);
    setPoints(*p.debt, data.debt);
    setTicks(*p.xLine, data.lineTicks, data.lineAxis, 0, data.lineEnd);
    setTicks(*p.yLine, data.debtTicks, data.debtAxis, 0, 0);
    setLabel(*p.principal, data.principalName);
    setLabel(*p.interest, data.interestName);
    if (p.xBars->categories() != data.categories)
        p.xBars->setCategories(data.categories);
    setValues(*p.principal, data.principal);
    setValues(*p.interest, data.interest);
    if (p.xBars->titleText() != data.barAxis)
        p.xBars->setTitleText(data.barAxis);
    setTicks(*p.yBars, data.barTicks, data.barsAxis, 0, 0);
}

// A new schedule's chart, its parts empty.
QChart *newScheduleChart()
{
    auto *chart = new QChart;
    chart->setObjectName(QStringLiteral("chartContents"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *debt = new QLineSeries;
    chart->addSeries(debt);
    auto *xLine = tickedAxis({}, QString());
    auto *yLine = tickedAxis({}, QString());
    chart->addAxis(xLine, Qt::AlignBottom);
    chart->addAxis(yLine, Qt::AlignLeft);
    debt->attachAxis(xLine);
    debt->attachAxis(yLine);

    // Interest against principal, stacked.
    auto *bars = new QStackedBarSeries;
    bars->append(new QBarSet(QString()));
    bars->append(new QBarSet(QString()));
    chart->addSeries(bars);
    auto *xBars = new QBarCategoryAxis;
    xBars->setVisible(false);
    auto *yBars = tickedAxis({}, QString());
    chart->addAxis(xBars, Qt::AlignTop);
    chart->addAxis(yBars, Qt::AlignRight);
    bars->attachAxis(xBars);
    bars->attachAxis(yBars);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// The parts of the NPV profile: its line, the zero line, the roots' marks
// and the two axes they share.
struct ProfileParts {
    QLineSeries *line = nullptr, *zero = nullptr;
    QScatterSeries *marks = nullptr;
    QCategoryAxis *x = nullptr, *y = nullptr;
};

std::optional<ProfileParts> profileParts(QChart &chart)
{
    const QList<QAbstractSeries *> series = chart.series();
    if (series.size() != 3)
        return std::nullopt;
    ProfileParts p;
    p.line = qobject_cast<QLineSeries *>(series[0]);
    p.zero = qobject_cast<QLineSeries *>(series[1]);
    p.marks = qobject_cast<QScatterSeries *>(series[2]);
    if (!p.line || !p.zero || !p.marks)
        return std::nullopt;
    p.x = axisOf<QCategoryAxis>(chart, Qt::Horizontal, p.line);
    p.y = axisOf<QCategoryAxis>(chart, Qt::Vertical, p.line);
    if (!p.x || !p.y)
        return std::nullopt;
    return p;
}

QChart *newProfileChart()
{
    auto *chart = new QChart;
    chart->setObjectName(QStringLiteral("profileContents"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *line = new QLineSeries;
    chart->addSeries(line);
    auto *zero = new QLineSeries;
    zero->setPen(QPen(Qt::gray, 1, Qt::DashLine));
    chart->addSeries(zero);
    chart->legend()->markers(zero).front()->setVisible(false);
    auto *marks = new QScatterSeries;
    marks->setMarkerSize(11);
    chart->addSeries(marks);
    auto *x = tickedAxis({}, QString());
    auto *y = tickedAxis({}, QString());
    // Qt Charts cuts a label larger than the room it works out for it,
    // though it would not touch its neighbours: in a profile a few dozen
    // pixels high every value became "…". The window's four values and six
    // rates never overlap there.
    x->setTruncateLabels(false);
    y->setTruncateLabels(false);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(zero),
                               static_cast<QAbstractSeries *>(marks)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    return chart;
}

void fillProfile(const ProfileParts &p, const velmora::gui::ProfileData &data)
{
    setName(*p.line, data.valueName);
    double first = 0, last = 1;
    if (!data.values.empty()) {
        first = data.values.front().first;
        last = data.values.back().first;
    }
    setPoints(*p.line, data.values);
    setPoints(*p.zero, {{first, 0}, {last, 0}});
    setName(*p.marks, data.rootName);
    std::vector<std::pair<double, double>> roots;
    for (double r : data.roots)
        roots.emplace_back(r, 0);
    setPoints(*p.marks, roots);
    // The rates' axis spans the profile; the values' axis the ticks the
    // window chose, the line running off its edges beyond them.
    setTicks(*p.x, data.rateTicks, data.rateAxis, first, last);
    p.x->setRange(first, last);
    const double low = data.valueTicks.empty() ? -1 : data.valueTicks.front().at;
    setTicks(*p.y, data.valueTicks, QString(), low, 0);
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget *velmoraMakeChartView(QWidget *parent)
{
    auto *view = new QChartView(parent);
    view->setObjectName("chart");
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

namespace {

// Shows data in the view's chart called name: the chart shown is updated in
// place when it is one of these, else one is made, so that new data changes
// only what differs.
template <typename Parts, typename Data>
void showInPlace(QWidget *widget, const Data *data, const QString &name, std::optional<Parts> (*partsOf)(QChart &),
                 QChart *(*make)(), void (*fill)(const Parts &, const Data &))
{
    auto *view = qobject_cast<QChartView *>(widget);
    if (!view || !data)
        return;
    if (QChart *shown = shownChart(*view, name))
        if (const std::optional<Parts> parts = partsOf(*shown)) {
            fill(*parts, *data);
            return;
        }
    QChart *chart = make();
    fill(*partsOf(*chart), *data);
    replaceChart(*view, chart);
}

} // namespace

// The chart of a schedule.
extern "C" Q_DECL_EXPORT void velmoraShowChart(QWidget *widget, const velmora::gui::ChartData *data)
{
    showInPlace(widget, data, QStringLiteral("chartContents"), scheduleParts, newScheduleChart, fillSchedule);
}

// The NPV profile of a series of cash flows: its line, the zero line and a
// mark at every root.
extern "C" Q_DECL_EXPORT void velmoraShowProfile(QWidget *widget, const velmora::gui::ProfileData *data)
{
    showInPlace(widget, data, QStringLiteral("profileContents"), profileParts, newProfileChart, fillProfile);
}
