// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/model.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace velmora {

// The order in which a screen reader goes through a window's controls: the
// order of its control table (the order it was designed in), except that
// - the value rows come together, top to bottom, each caption before its
//   value, where the first of them stands in the table;
// - the formula, after the label that heads it, comes right after the rows;
// - the option buttons come column by column, each column top to bottom, as
//   the eye reads a list set in columns, where the first of them stands in the
//   table.
// Every control of the table comes exactly once; the result holds indices
// into def.controls.
std::vector<std::size_t> readingOrder(const WindowDef &def);

// The label that heads the window's formula label: the nearest label whose
// bottom edge meets the formula's top edge and that overlaps it across;
// nullopt when the window has no formula or nothing heads it.
std::optional<std::size_t> formulaHeading(const WindowDef &def);

} // namespace velmora
