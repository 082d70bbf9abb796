// SPDX-License-Identifier: GPL-3.0-or-later
// What the program keeps between runs in its settings file
// (~/.config/Velmora/velmora.conf, through QSettings).
#pragma once

#include <QSize>

#include <optional>

namespace velmora::gui {

inline constexpr const char *kSettingsOrganisation = "Velmora";
inline constexpr const char *kSettingsApplication = "velmora";

// The size (client area, device-independent pixels) a window of its own had
// when it was last closed: "schedule", "history", ...
std::optional<QSize> rememberedWindowSize(const char *window);
void rememberWindowSize(const char *window, QSize size);

// The zoom of the calculator pages in percent, as last chosen (100 when never
// chosen or unreadable).
int rememberedZoom();
void rememberZoom(int percent);

} // namespace velmora::gui
