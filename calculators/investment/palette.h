// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/model.h"

// The colours of the investment calculator windows.
namespace velmora::investment {

constexpr Rgb kGreen = 0x80FF80;
constexpr Rgb kYellow = 0xFFFF00;
constexpr Rgb kCyan = 0xC0FFFF;
constexpr Rgb kPink = 0xFFC0FF;
constexpr Rgb kOrange = 0xFFC080;
constexpr Rgb kBlue = 0x0000FF;

} // namespace velmora::investment
