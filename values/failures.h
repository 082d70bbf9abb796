// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace velmora::failures {

// The Italian sentences a failed step shows the user, one per kind of failure.
// Answers are quoted through quoted(), so any text gives a short, safe message.

// «6.5» non è un numero valido. (or the missing-data sentence for an empty or
// all-blank answer)
std::string notANumber(std::string_view text);
// A text that denotes a number beyond the largest double.
std::string numberTooLarge(std::string_view text);
std::string divisionByZero();
std::string logarithmOfNonPositive();
std::string negativeBaseFractionalExponent();
std::string zeroToNegativePower();
std::string resultTooLarge();
// A value that is not a number where a number is needed (an Empty or Boolean
// operand).
std::string missingNumber();

// The answer as it may appear inside a message: «...» around at most
// kQuotedLength code points (longer texts cut and ended with "…"), control
// characters, direction overrides and invalid UTF-8 shown as U+FFFD, a tab as a
// blank.
constexpr std::size_t kQuotedLength = 40;
std::string quoted(std::string_view text);

} // namespace velmora::failures
