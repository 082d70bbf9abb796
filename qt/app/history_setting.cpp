// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/app/history_setting.h"

#include "qt/app/settings.h"

#include <QSettings>

namespace velmora::gui {

namespace {

// Keeps one yes-or-no choice in the program's QSettings store; reading and writing share this key,
// so renaming it would lose a choice already saved.
constexpr const char *kKeepKey = "history/keep";

} // namespace

bool historyRecordingEnabled()
{
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    // A missing key reads as true: recording is on until switched off.
    return settings.value(kKeepKey, true).toBool();
}

void setHistoryRecordingEnabled(bool on)
{
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    settings.setValue(kKeepKey, on);
}

} // namespace velmora::gui
