// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/app/settings.h"

#include <QSettings>

namespace velmora::gui {

namespace {

constexpr auto kZoomKey = "pages/zoom";

QString sizeKey(const char *window)
{
    return QStringLiteral("windows/%1/size").arg(QLatin1String(window));
}

} // namespace

std::optional<QSize> rememberedWindowSize(const char *window)
{
    const QSettings settings(kSettingsOrganisation, kSettingsApplication);
    const QSize size = settings.value(sizeKey(window)).toSize();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

void rememberWindowSize(const char *window, QSize size)
{
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    // Closing a window its user did not resize writes nothing: the file is
    // written again (and synced to the disk) on the main thread at every
    // change, which a window closed with Esc has no reason to wait for.
    if (settings.value(sizeKey(window)).toSize() == size)
        return;
    settings.setValue(sizeKey(window), size);
}

int rememberedZoom()
{
    const QSettings settings(kSettingsOrganisation, kSettingsApplication);
    bool ok = false;
    const int percent = settings.value(QLatin1String(kZoomKey)).toInt(&ok);
    return ok && percent > 0 ? percent : 100;
}

void rememberZoom(int percent)
{
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    settings.setValue(QLatin1String(kZoomKey), percent);
}

} // namespace velmora::gui
