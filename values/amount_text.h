// SPDX-License-Identifier: GPL-3.0-or-later
// Amounts in cents as text: exactly two decimals with the user's decimal
// separator, with or without the grouping symbol (the table shows it, files
// for spreadsheets do not).
#pragma once

#include "values/calc_value.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

enum class Grouping { None, Thousands };

class AmountFormat {
public:
    // The most a write() puts out: a sign, 19 digits, 6 grouping symbols of
    // up to 4 bytes, a separator of up to 4 bytes and two decimals.
    static constexpr std::size_t kMaxChars = 56;

    AmountFormat(Separators separators, Grouping grouping);

    // Writes cents at out ("-1.234,56"), returns the end; never "-0,00".
    char *write(char *out, std::int64_t cents) const;
    void append(std::string &out, std::int64_t cents) const;
    std::string text(std::int64_t cents) const;

private:
    char decimal_[4];
    std::size_t decimalSize_ = 0;
    char grouping_[4];
    std::size_t groupingSize_ = 0; // 0: no grouping
};

} // namespace velmora
