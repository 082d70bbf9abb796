// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/chart/schedule_chart.h"

#include "qt/app/modules.h"

namespace velmora::gui {

namespace {

struct ChartModule {
    VelmoraMakeChartView make = nullptr;
    VelmoraShowChart show = nullptr;
};

// Loaded once, on first use.
const ChartModule &chartModule()
{
    static const ChartModule module = [] {
        ChartModule m;
        m.make = reinterpret_cast<VelmoraMakeChartView>(moduleFunction("libvelmora-chart.so", "velmoraMakeChartView"));
        m.show = reinterpret_cast<VelmoraShowChart>(moduleFunction("libvelmora-chart.so", "velmoraShowChart"));
        if (!m.make || !m.show)
            m = {};
        return m;
    }();
    return module;
}

} // namespace

QWidget *makeChartView(QWidget *parent)
{
    const ChartModule &m = chartModule();
    return m.make ? m.make(parent) : nullptr;
}

void showChart(QWidget *view, const ChartData &data)
{
    const ChartModule &m = chartModule();
    if (view && m.show)
        m.show(view, &data);
}

} // namespace velmora::gui
