// SPDX-License-Identifier: GPL-3.0-or-later
// The one list of the program's windows, where the program is put together:
// every front end and test gives it to the Application.
#pragma once

#include "window/model.h"

#include <span>
#include <string_view>

namespace velmora {

// Every window of the program, the topic menu first.
std::span<const WindowDef *const> allWindows();
// The window with that id ("Form16"), or nullptr.
const WindowDef *findWindowDef(std::string_view name);

} // namespace velmora
