// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflows/amounts.h"

#include "values/amount_text.h"
#include "values/utf8.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace velmora::cashflows {

namespace {

// Decoding comes first so that readCents can compare whole characters, since the minus sign U+2212
// and the no-break spaces take several bytes in UTF-8. An invalid sequence becomes U+FFFD, which
// matches no digit, sign or blank.
std::vector<char32_t> codePoints(std::string_view text)
{
    std::vector<char32_t> out;
    while (!text.empty()) {
        const utf8::Decoded d = utf8::decodeFront(text);
        out.push_back(d.valid ? d.code : U'\uFFFD');
        text.remove_prefix(d.length);
    }
    return out;
}

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u202F';
}

} // namespace

// With a point for grouping and a comma for decimals, "1.234,5" gives whole 1234 and fraction 5,
// which is scaled to 50, so the result is 123450 cents. A trailing separator, as in "12,", is
// accepted as no decimals, while ",5" is refused because the whole part needs a digit.
std::optional<std::int64_t> readCents(std::string_view text, Separators separators)
{
    std::vector<char32_t> s = codePoints(text);
    std::size_t begin = 0, end = s.size();
    // A blank used as the grouping symbol is not trimmed inside.
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (s[begin] == U'-' || s[begin] == U'+' || s[begin] == U'\u2212')) {
        negative = s[begin] != U'+';
        ++begin;
    }
    std::int64_t whole = 0;
    int digits = 0;     // in the whole part
    int groupSize = -1; // digits since the last grouping symbol; -1 before any
    int firstGroup = 0;
    std::size_t i = begin;
    for (; i < end; ++i) {
        const char32_t c = s[i];
        if (c >= U'0' && c <= U'9') {
            // Testing before the multiplication keeps whole below about 10^14, so a digit string
            // of any length is refused before it can overflow 64 bits.
            if (whole > kLargestCents)
                return std::nullopt;
            whole = whole * 10 + (c - U'0');
            ++digits;
            if (groupSize >= 0)
                ++groupSize;
            else
                ++firstGroup;
        } else if (c == separators.grouping) {
            // 1 to 3 digits first, not a lone 0, then groups of exactly 3.
            if (groupSize < 0 ? (firstGroup < 1 || firstGroup > 3 || (firstGroup == 1 && whole == 0)) : groupSize != 3)
                return std::nullopt;
            groupSize = 0;
        } else {
            break;
        }
    }
    if (digits == 0 || (groupSize >= 0 && groupSize != 3))
        return std::nullopt;
    std::int64_t fraction = 0;
    if (i < end) {
        if (s[i] != separators.decimal)
            return std::nullopt;
        ++i;
        int decimals = 0;
        for (; i < end; ++i) {
            if (s[i] < U'0' || s[i] > U'9' || decimals == 2)
                return std::nullopt;
            fraction = fraction * 10 + (s[i] - U'0');
            ++decimals;
        }
        if (decimals == 1)
            fraction *= 10;
    }
    // This bounds whole * 100; the test on cents below is still needed, because a whole part
    // exactly at the limit passes here and may carry a fraction.
    if (whole > kLargestCents / 100)
        return std::nullopt;
    const std::int64_t cents = whole * 100 + fraction;
    if (cents > kLargestCents)
        return std::nullopt;
    return negative ? -cents : cents;
}

std::optional<std::string> moneyText(long double amount, Separators separators)
{
    if (!std::isfinite(amount))
        return std::nullopt;
    // Halves go towards positive infinity for negative amounts too: -0.125 scales to -12.5 and
    // becomes -12 cents.
    const long double scaled = std::floor(amount * 100.0L + 0.5L);
    // The bound lies just under 2^63, about 9.22e18, so the cast below stays within the range of
    // std::int64_t.
    if (std::fabs(scaled) > 9.0e18L)
        return std::nullopt;
    return centsText(static_cast<std::int64_t>(scaled), separators);
}

std::string centsText(std::int64_t cents, Separators separators)
{
    return AmountFormat(separators, Grouping::Thousands).text(cents);
}

std::string plainCentsText(std::int64_t cents, Separators separators)
{
    return AmountFormat(separators, Grouping::None).text(cents);
}

// A fraction of 0.113315 gives 113315 units: 113315 / 10000 is the whole part 11, and the
// remainder 3315 gives the decimals. The sign is set aside and put back at the end, since -0.005 %
// has a whole part of 0 that could not carry it.
std::optional<std::string> rateText(long double fraction, Separators separators)
{
    if (!std::isfinite(fraction))
        return std::nullopt;
    // Per cent with four decimals is the fraction times 10^6.
    const long double scaled = std::floor(fraction * 1.0e6L + 0.5L);
    if (std::fabs(scaled) > 1.0e16L)
        return std::nullopt;
    const auto units = static_cast<std::int64_t>(scaled);
    const bool negative = units < 0;
    const std::int64_t magnitude = negative ? -units : units;
    std::string decimal;
    appendUtf8(decimal, separators.decimal);
    // The whole part with grouping, as an amount of whole units less its
    // decimal separator and two zeros.
    std::string text = AmountFormat(separators, Grouping::Thousands).text(magnitude / 10000 * 100);
    // The separator's length is taken in bytes, as it may need more than one in UTF-8.
    text.resize(text.size() - decimal.size() - 2);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(magnitude % 10000));
    return (negative ? "-" : "") + text + decimal + digits + " %";
}

std::optional<double> readRate(std::string_view text, Separators separators)
{
    double percent = 0;
    try {
        percent = readNumber(text, separators);
    } catch (const CalcFailure &) {
        return std::nullopt;
    }
    // At -100 % the growth factor 1 + rate would be zero, and discounting divides by its powers.
    if (!std::isfinite(percent) || percent <= -100)
        return std::nullopt;
    return percent / 100;
}

} // namespace velmora::cashflows
