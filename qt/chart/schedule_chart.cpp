// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/chart/schedule_chart.h"

#include "qt/chart/profile_chart.h"

#include "qt/app/modules.h"

namespace velmora::gui {

namespace {

// Forwards chart calls to three functions looked up by name in libvelmora-chart.so, through one
// table that every wrapper shares. Without the module, making a view gives nullptr and showing
// data does nothing.
struct ChartModule {
    VelmoraMakeChartView make = nullptr;
    VelmoraShowChart show = nullptr;
    VelmoraShowProfile profile = nullptr;
};

// Loaded once, on first use.
const ChartModule &chartModule()
{
    // A failed lookup is kept as well: the static is initialised once, so later calls do not try
    // again.
    static const ChartModule module = [] {
        ChartModule m;
        m.make = reinterpret_cast<VelmoraMakeChartView>(moduleFunction("libvelmora-chart.so", "velmoraMakeChartView"));
        m.show = reinterpret_cast<VelmoraShowChart>(moduleFunction("libvelmora-chart.so", "velmoraShowChart"));
        m.profile = reinterpret_cast<VelmoraShowProfile>(moduleFunction("libvelmora-chart.so", "velmoraShowProfile"));
        // One missing entry point clears all three, so chartModuleLoads() can test make alone.
        if (!m.make || !m.show || !m.profile)
            m = {};
        return m;
    }();
    return module;
}

} // namespace

bool chartModuleLoads()
{
    return chartModule().make != nullptr;
}

QWidget *makeChartView(QWidget *parent)
{
    const ChartModule &m = chartModule();
    return m.make ? m.make(parent) : nullptr;
}

void showChart(QWidget *view, const ChartData &data)
{
    const ChartModule &m = chartModule();
    // Accepts the nullptr that makeChartView() may return.
    if (view && m.show)
        m.show(view, &data);
}

void showProfile(QWidget *view, const ProfileData &data)
{
    const ChartModule &m = chartModule();
    if (view && m.profile)
        m.profile(view, &data);
}

} // namespace velmora::gui
