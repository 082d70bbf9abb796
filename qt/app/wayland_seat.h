// SPDX-License-Identifier: GPL-3.0-or-later
// Qt 6.4's Wayland text input reads the compositor's input seat without
// checking that there is one: on a compositor with no seat (headless and kiosk
// compositors, some remote sessions) the program would crash at the first
// line edit that draws its cursor. Such a session gets Qt's compose input
// context instead, which needs no seat.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmora::gui {

// Whether the Wayland compositor at socketPath announces an input seat
// (wl_seat); nullopt when it cannot be asked (no socket, no answer within
// about a second, a reply that makes no sense).
std::optional<bool> waylandHasSeat(const std::string &socketPath);

// The socket a Wayland client of this environment connects to, or an empty
// string when the program will not start on Wayland (another platform is
// asked for, or no Wayland session is named). getenv looks the environment up.
std::string waylandSocketToUse(const std::function<const char *(const char *)> &getenv);

// Sets QT_IM_MODULE=compose when the program is about to start on a Wayland
// compositor without an input seat and no input method is chosen already.
// Call before QApplication.
void avoidSeatlessTextInput();

} // namespace velmora::gui
