// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/chart/schedule_figure.h"

#include "messages/messages.h"
#include "qt/window/text.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace velmora::gui {

namespace {

// Above this many periods the chart plots a point a year, never one a period.
constexpr std::int64_t kPeriodPoints = 3000;
// At most this many points on the debt line and bars in the chart.
constexpr std::int64_t kMaxLinePoints = 2000;
constexpr std::int64_t kMaxBars = 60;

} // namespace

ChartData scheduleChartData(const Schedule &schedule, const QLocale &locale)
{
    ChartData data;
    data.debtName = fromUtf8(messages::kChartDebt);
    data.principalName = fromUtf8(messages::kColumnPrincipal);
    data.interestName = fromUtf8(messages::kColumnInterest);
    const std::int64_t rows = schedule.rowCount();
    const std::int64_t perYear = schedule.periodsPerYear();
    const std::int64_t years = schedule.yearCount();

    const auto unitsPer = [](std::int64_t count, std::int64_t max) {
        return std::max<std::int64_t>(1, (count + max - 1) / max);
    };
    // One pass over the rows, by periods for a short schedule, otherwise by
    // years, or by runs of years when there are more years than the line has
    // points: the totals kept never exceed kMaxLinePoints.
    const bool byPeriod = rows <= kPeriodPoints;
    const std::int64_t yearsPerUnit = byPeriod ? 1 : unitsPer(years, kMaxLinePoints);
    const std::vector<RowTotals> units = schedule.groups(byPeriod ? 1 : perYear * yearsPerUnit);

    data.debt.emplace_back(0, static_cast<double>(schedule.summary().capital) / 100);
    const std::int64_t lineStep = unitsPer(static_cast<std::int64_t>(units.size()), kMaxLinePoints);
    for (std::size_t k = 0; k < units.size(); ++k) {
        if ((k + 1) % lineStep != 0 && k + 1 != units.size())
            continue;
        const std::int64_t x = byPeriod
                                   ? static_cast<std::int64_t>(k + 1)
                                   : std::min<std::int64_t>(years, static_cast<std::int64_t>(k + 1) * yearsPerUnit);
        data.debt.emplace_back(static_cast<double>(x), static_cast<double>(units[k].balance) / 100);
    }
    data.lineAxis = fromUtf8(byPeriod ? messages::kChartPeriodAxis : messages::kChartYearAxis);
    data.lineEnd = static_cast<double>(byPeriod ? static_cast<std::int64_t>(units.size()) : years);

    // Interest against principal, stacked, a bar for each year or run of
    // years (a whole number of the units above).
    const std::vector<RowTotals> yearly = byPeriod ? schedule.groups(perYear) : units;
    const std::int64_t yearsPerBar = yearsPerUnit * unitsPer(unitsPer(years, kMaxBars), yearsPerUnit);
    const auto perBar = static_cast<std::size_t>(yearsPerBar / yearsPerUnit);
    for (std::size_t k = 0; k < yearly.size(); k += perBar) {
        Cents p = 0, i = 0;
        const std::size_t end = std::min(yearly.size(), k + perBar);
        for (std::size_t j = k; j < end; ++j) {
            p += yearly[j].principal;
            i += yearly[j].interest;
        }
        data.principal.push_back(static_cast<double>(p) / 100);
        data.interest.push_back(static_cast<double>(i) / 100);
        const std::int64_t first = static_cast<std::int64_t>(k) * yearsPerUnit + 1;
        const std::int64_t last = std::min<std::int64_t>(years, static_cast<std::int64_t>(end) * yearsPerUnit);
        data.categories << (first == last ? QString::number(first) : QString("%1-%2").arg(first).arg(last));
    }
    data.barAxis = fromUtf8(messages::kChartYearAxis);

    // Round ticks in the user's number format, and the axes' titles.
    setChartTicks(data, [&locale](double at) { return locale.toString(static_cast<qlonglong>(std::llround(at))); });
    return data;
}

void setChartTicks(ChartData &data, const std::function<QString(double)> &whole)
{
    // The line's axis ends where the loan does: no tick beyond it.
    data.lineTicks = roundTicks(data.lineEnd, 6, true, whole);
    while (data.lineTicks.size() > 1 && data.lineTicks.back().at > data.lineEnd)
        data.lineTicks.pop_back();
    double debtTop = 0, barsTop = 0;
    for (const auto &point : data.debt)
        debtTop = std::max(debtTop, point.second);
    for (std::size_t k = 0; k < data.principal.size(); ++k)
        barsTop = std::max(barsTop, data.principal[k] + data.interest[k]);
    const auto axis = [&whole](double top, std::string_view euros, std::string_view thousands,
                               std::vector<ChartTick> &ticks, QString &title) {
        ticks = roundTicks(top, 4, false, whole);
        const bool inThousands =
            std::all_of(ticks.begin(), ticks.end(), [](const ChartTick &t) { return std::fmod(t.at, 1000.0) == 0; }) &&
            ticks.back().at >= 1000;
        if (inThousands)
            for (ChartTick &t : ticks)
                t.label = whole(t.at / 1000);
        title = fromUtf8(inThousands ? thousands : euros);
    };
    axis(debtTop, messages::kChartDebtAxis, messages::kChartDebtAxisThousands, data.debtTicks, data.debtAxis);
    axis(barsTop, messages::kChartBarsAxis, messages::kChartBarsAxisThousands, data.barTicks, data.barsAxis);
}

bool paintScheduleChart(QPainter &painter, const QRectF &target, const ChartData &data, QSizeF layoutSize)
{
    // The module's view, never shown: its scene, laid out at a screen's
    // size, is painted into the document as shapes and text.
    const std::unique_ptr<QWidget> widget(makeChartView(nullptr));
    auto *view = qobject_cast<QGraphicsView *>(widget.get());
    if (!view || !view->scene())
        return false;
    showChart(view, data);
    // The chart is the scene's one top-level widget: laid out at that size.
    const QRectF source(QPointF(0, 0), layoutSize);
    for (QGraphicsItem *item : view->scene()->items())
        if (item->isWidget() && !item->parentItem())
            static_cast<QGraphicsWidget *>(item)->setGeometry(source);
    view->scene()->setSceneRect(source);
    painter.save();
    view->scene()->render(&painter, target, source, Qt::KeepAspectRatio);
    painter.restore();
    return true;
}

} // namespace velmora::gui
