// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora::gui {

// The setting "Non conservare la cronologia", as kept by QSettings: false when
// the user asked that results be no longer recorded. main() applies it to the
// history keeper at start; the history window changes it.
bool historyRecordingEnabled();
void setHistoryRecordingEnabled(bool on);

} // namespace velmora::gui
