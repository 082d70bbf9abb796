// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/schedule_chart.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace velmora::gui {

namespace {

struct ChartModule {
    VelmoraMakeChartView make = nullptr;
    VelmoraShowChart show = nullptr;
};

// Loaded once, on first use. The module lies beside the program in the build
// tree, and in the package's private library folder once installed; a test
// program or a benchmark finds it one or two folders up.
const ChartModule &chartModule()
{
    static const ChartModule module = [] {
        ChartModule m;
        const QString here = QCoreApplication::applicationDirPath();
        const QStringList places = {QStringLiteral(VELMORA_MODULE_DIR), here, here + QStringLiteral("/../qt"),
                                    here + QStringLiteral("/../../qt")};
        for (const QString &place : places) {
            QString folder = QDir::isRelativePath(place) ? here + QLatin1Char('/') + place : place;
            QLibrary library(QDir(folder).filePath(QStringLiteral("libvelmora-chart.so")));
            library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
            if (!library.load())
                continue;
            m.make = reinterpret_cast<VelmoraMakeChartView>(library.resolve("velmoraMakeChartView"));
            m.show = reinterpret_cast<VelmoraShowChart>(library.resolve("velmoraShowChart"));
            if (m.make && m.show)
                break;
            m = {};
        }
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
