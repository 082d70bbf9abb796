// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/app/separators.h"

namespace velmora::gui {

namespace {

char32_t firstCodePoint(const QString &text)
{
    const QList<uint> points = text.toUcs4();
    return points.isEmpty() ? U'\0' : static_cast<char32_t>(points.front());
}

} // namespace

Separators separatorsOf(const QLocale &locale)
{
    Separators separators;
    if (const char32_t decimal = firstCodePoint(locale.decimalPoint()))
        separators.decimal = decimal;
    const char32_t grouping = firstCodePoint(locale.groupSeparator());
    if (grouping && grouping != separators.decimal)
        separators.grouping = grouping;
    else
        // A locale without a grouping symbol: the one of the two usual symbols
        // that is not its decimal separator, so the two never coincide.
        separators.grouping = separators.decimal == U',' ? U'.' : U',';
    return separators;
}

} // namespace velmora::gui
