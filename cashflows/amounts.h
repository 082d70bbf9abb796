// SPDX-License-Identifier: GPL-3.0-or-later
// Amounts of money as users type or paste them, read exactly into cents, and
// the figures of a series shown as text.
#pragma once

#include "values/calc_value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::cashflows {

// The largest amount a flow may have, in cents (100 miliardi): 100 000 of
// them still sum exactly in 64 bits.
inline constexpr std::int64_t kLargestCents = 10'000'000'000'000;

// Reads an amount in the user's number format: blanks around, an optional
// sign (+, - or the minus sign U+2212 that spreadsheets copy), digits with
// grouping symbols only as grouping is written (1.234.567), and at most two
// decimals after the decimal separator. nullopt when the text is not such an
// amount or lies beyond kLargestCents.
std::optional<std::int64_t> readCents(std::string_view text, Separators separators);

// A figure in money, rounded half-up to the cent, with grouping: "-1.234,56".
// nullopt when it is not finite or beyond what 64 bits of cents hold.
std::optional<std::string> moneyText(long double amount, Separators separators);
// Cents exactly, with grouping.
std::string centsText(std::int64_t cents, Separators separators);
// Cents with no grouping, for files: "-1234,56".
std::string plainCentsText(std::int64_t cents, Separators separators);

// A rate given as a fraction, in per cent with four decimals rounded half-up
// and grouping: "11,3315 %". nullopt beyond 10^12 %.
inline constexpr int kRateDecimals = 4;
std::optional<std::string> rateText(long double fraction, Separators separators);

// A rate typed in per cent in the user's format ("10", "7,5"), as a fraction;
// nullopt when it is not a number or not above -100 %.
std::optional<double> readRate(std::string_view text, Separators separators);

} // namespace velmora::cashflows
