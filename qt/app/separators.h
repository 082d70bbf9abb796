// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "values/calc_value.h"

#include <QLocale>

namespace velmora::gui {

// The decimal separator and grouping symbol of a locale, as single code points
// (a French locale groups with U+202F).
Separators separatorsOf(const QLocale &locale);

} // namespace velmora::gui
