// SPDX-License-Identifier: GPL-3.0-or-later
// How a typed window description ties its prompts and labels to the quantities
// of one computation, by member pointer: a mistyped quantity does not compile.
#pragma once

#include "values/calc_value.h"

#include <string_view>

namespace velmora {

// A prompt and the quantity its answer goes to.
template <class Q> struct Prompt {
    CalcValue Q::*quantity;
    std::string_view text;
};

// A label and the quantity it shows.
template <class Q> struct LabelBinding {
    std::string_view label;
    CalcValue Q::*quantity;
};

} // namespace velmora
