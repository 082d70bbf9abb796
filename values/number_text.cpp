// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a text as a number and writing a double as text, with the user's
// separators given as code points.
#include "values/calc_value.h"
#include "values/failures.h"
#include "values/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velmora {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// Walks a text one code point at a time; a malformed byte sequence is a code
// point that matches nothing.
class Cursor {
public:
    explicit Cursor(std::string_view text) : rest_(text) { decode(); }

    bool atEnd() const { return rest_.empty(); }
    bool is(char32_t c) const { return !atEnd() && current_.valid && current_.code == c; }
    bool isDigit() const { return !atEnd() && current_.valid && velmora::isDigit(current_.code); }
    template <class Set> bool isIn(const Set &set) const
    {
        return !atEnd() && current_.valid && set.has(current_.code);
    }
    char32_t code() const { return current_.code; }
    void next()
    {
        rest_.remove_prefix(current_.length);
        decode();
    }

private:
    void decode() { current_ = rest_.empty() ? utf8::Decoded{} : utf8::decodeFront(rest_); }

    std::string_view rest_;
    utf8::Decoded current_;
};

// Grouping symbols that people type for one another: a keyboard has neither
// the narrow no-break space nor the right single quotation mark that regional
// formats group with, so a space or an apostrophe typed in their place reads
// the same.
// clang-format off
constexpr std::u32string_view kGroupingKinds[] = {
    U"\u202F\u00A0 ", // narrow no-break space (French), no-break space, space
    U"\u2019'",        // right single quotation mark (Swiss German), apostrophe
};
// clang-format on

// The symbols that read as the grouping symbol: the regional one and the
// others of its kind, never the decimal separator.
class GroupingSymbols {
public:
    explicit GroupingSymbols(Separators sep) : sep_(sep)
    {
        for (const std::u32string_view kind : kGroupingKinds)
            if (kind.find(sep.grouping) != std::u32string_view::npos)
                kind_ = kind;
    }

    bool has(char32_t c) const
    {
        return c != sep_.decimal && (c == sep_.grouping || kind_.find(c) != std::u32string_view::npos);
    }

private:
    Separators sep_;
    std::u32string_view kind_;
};

// Exponent digits beyond this magnitude change nothing: any such exponent puts
// the value far outside the range of a double, whatever the digits before it.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

// Decimal exponents of 0.ddd... beyond which the value is certainly too large
// for a double, or certainly rounds to zero.
constexpr std::int64_t kOverflowExponent = 310;
constexpr std::int64_t kUnderflowExponent = -324;

// Most answers are plain ASCII numbers: optional sign, digits with at most one
// decimal separator, optional exponent, no grouping symbol and no blanks
// inside. Those are read here in one pass; anything else is left to the full
// reader (nullopt), which also makes every failure.
constexpr std::size_t kPlainLength = 64;

// The separators the fast path knows: a decimal point or comma, and a grouping
// symbol that cannot be mistaken for a plain number's exponent mark.
bool plainSeparators(Separators sep)
{
    return (sep.decimal == U'.' || sep.decimal == U',') && sep.grouping != U'e' && sep.grouping != U'E';
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole number of at most 15 digits is exact in a double, and so is every
// power of ten up to 10^22: one division or multiplication of the two is then
// correctly rounded, the nearest double to the number written.
constexpr int kExactDigits = 15;
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPower = 22;

std::optional<double> readPlain(std::string_view body, Separators sep)
{
    if (!plainSeparators(sep) || body.empty() || body.size() > kPlainLength)
        return std::nullopt;
    const bool negative = body.front() == '-';
    if (negative || body.front() == '+')
        body.remove_prefix(1);

    // The mantissa digits as a whole number (meaningful up to kExactDigits of
    // them), how many there are, and how many stand after the separator.
    const std::size_t n = body.size();
    std::size_t i = 0;
    std::uint64_t whole = 0;
    int digits = 0;
    const auto readDigits = [&] {
        const std::size_t from = i;
        for (; i < n && isAsciiDigit(body[i]); ++i)
            whole = whole * 10 + static_cast<unsigned>(body[i] - '0');
        return static_cast<int>(i - from);
    };
    digits = readDigits();
    const std::size_t point = i;
    int fractionDigits = 0;
    const bool hasPoint = i < n && body[i] == static_cast<char>(sep.decimal);
    if (hasPoint) {
        ++i;
        fractionDigits = readDigits();
        digits += fractionDigits;
    }
    if (digits == 0)
        return std::nullopt;
    int exponent = 0;
    if (i < n && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < n && body[i] == '-';
        if (i < n && (body[i] == '+' || body[i] == '-'))
            ++i;
        const std::size_t from = i;
        for (; i < n && isAsciiDigit(body[i]); ++i)
            if (exponent < 100'000)
                exponent = exponent * 10 + (body[i] - '0');
        if (i == from)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    const int scale = exponent - fractionDigits;
    if (digits <= kExactDigits && scale >= -kExactPower && scale <= kExactPower) {
        const double w = static_cast<double>(whole);
        const double value = scale < 0 ? w / kExactPowers[-scale] : w * kExactPowers[scale];
        return negative ? -value : value;
    }

    // Longer numbers: std::from_chars, which reads only '.' as the decimal
    // point. Zero and values beyond the range of a double are left to the
    // full reader.
    char copy[kPlainLength];
    const char *text = body.data();
    if (hasPoint && body[point] != '.') {
        body.copy(copy, n);
        copy[point] = '.';
        text = copy;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text, text + n, value);
    if (ec != std::errc() || end != text + n || value == 0 || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

// Every accepted form, with any separators; text is the whole answer, for the
// failure messages, and body the answer without the blanks around it.
double readFull(std::string_view text, std::string_view body, Separators sep)
{
    const auto notANumber = [&] { return CalcFailure(failures::notANumber(text)); };
    Cursor c(body);

    bool negative = false;
    if (c.is(U'+') || c.is(U'-')) {
        negative = c.is(U'-');
        c.next();
    }

    // All mantissa digits in order, grouping symbols left out; the first
    // wholeDigits of them stand before the decimal separator.
    std::string digits;
    std::int64_t wholeDigits = 0;
    const GroupingSymbols grouping(sep);
    bool inGroups = false;
    int groupLength = 0;
    while (!c.atEnd()) {
        if (c.isDigit()) {
            digits += static_cast<char>(c.code());
            ++wholeDigits;
            if (inGroups && ++groupLength > 3)
                throw notANumber();
        } else if (c.is(sep.decimal)) {
            break;
        } else if (c.isIn(grouping)) {
            // Grouping as it is written: a first group of one to three digits
            // not starting with 0, then groups of exactly three. So 6.5 or
            // 0.001 (a decimal point typed by habit) never reads as 65 or 1.
            if (inGroups ? groupLength != 3 : (wholeDigits < 1 || wholeDigits > 3 || digits.front() == '0'))
                throw notANumber();
            inGroups = true;
            groupLength = 0;
        } else {
            break;
        }
        c.next();
    }
    if (inGroups && groupLength != 3)
        throw notANumber();

    if (c.is(sep.decimal)) {
        c.next();
        while (c.isDigit()) {
            digits += static_cast<char>(c.code());
            c.next();
        }
    }
    if (digits.empty())
        throw notANumber();

    std::int64_t exponent = 0;
    if (c.is(U'e') || c.is(U'E')) {
        c.next();
        bool negativeExponent = false;
        if (c.is(U'+') || c.is(U'-')) {
            negativeExponent = c.is(U'-');
            c.next();
        }
        if (!c.isDigit())
            throw notANumber();
        while (c.isDigit()) {
            if (exponent < kExponentCap)
                exponent = exponent * 10 + (c.code() - U'0');
            c.next();
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (!c.atEnd())
        throw notANumber();

    // The value is 0.<significant> x 10^scale.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return negative ? -0.0 : 0.0;
    const std::size_t last = digits.find_last_not_of('0');
    const std::int64_t scale = wholeDigits - static_cast<std::int64_t>(first) + exponent;
    if (scale > kOverflowExponent)
        throw CalcFailure(failures::numberTooLarge(text));
    if (scale < kUnderflowExponent)
        return negative ? -0.0 : 0.0;

    std::string normal = "0.";
    normal.append(digits, first, last - first + 1);
    normal += 'e';
    normal += std::to_string(scale);
    double value = 0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (ec == std::errc::result_out_of_range) {
        if (scale > 0)
            throw CalcFailure(failures::numberTooLarge(text));
        value = 0;
    } else if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value)) {
        throw notANumber();
    }
    return negative ? -value : value;
}

} // namespace

double readNumber(std::string_view text, Separators sep)
{
    std::string_view body = text;
    while (!body.empty() && isBlank(body.front()))
        body.remove_prefix(1);
    while (!body.empty() && isBlank(body.back()))
        body.remove_suffix(1);
    if (const std::optional<double> plain = readPlain(body, sep))
        return *plain;
    return readFull(text, body, sep);
}

std::string numberToText(double x, Separators sep)
{
    if (!std::isfinite(x))
        throw CalcFailure(failures::resultTooLarge());
    if (x == 0)
        return "0";

    // Fifteen significant digits, correctly rounded: d.dddddddddddddde±XX
    // (std::to_chars is quicker at this than at the general form). The text
    // is put together on the stack and copied out once.
    char buffer[32];
    const char *end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 14).ptr;
    const char *e = std::find(static_cast<const char *>(buffer), end, 'e');
    // The mantissa's digits without the point, trailing zeros dropped.
    buffer[1] = buffer[0];
    const char *mantissa = buffer + 1;
    std::size_t digits = static_cast<std::size_t>(e - mantissa);
    while (digits > 1 && mantissa[digits - 1] == '0')
        --digits;
    int exponent = 0;
    for (const char *p = e + 2; p < end; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (e[1] == '-')
        exponent = -exponent;

    char decimal[4];
    const std::size_t decimalLength = utf8::encode(sep.decimal, decimal);
    char out[64];
    std::size_t length = 0;
    const auto put = [&](const char *from, std::size_t count) {
        std::copy(from, from + count, out + length);
        length += count;
    };
    const auto putZeros = [&](std::size_t count) {
        std::fill(out + length, out + length + count, '0');
        length += count;
    };
    if (x < 0)
        out[length++] = '-';
    if (exponent >= -4 && exponent < 15) {
        if (exponent >= 0) {
            const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
            if (digits <= whole) {
                put(mantissa, digits);
                putZeros(whole - digits);
            } else {
                put(mantissa, whole);
                put(decimal, decimalLength);
                put(mantissa + whole, digits - whole);
            }
        } else {
            out[length++] = '0';
            put(decimal, decimalLength);
            putZeros(static_cast<std::size_t>(-exponent - 1));
            put(mantissa, digits);
        }
    } else {
        // At least two exponent digits, as in 1E-05 and 1E+15.
        put(mantissa, 1);
        if (digits > 1) {
            put(decimal, decimalLength);
            put(mantissa + 1, digits - 1);
        }
        out[length++] = 'E';
        out[length++] = exponent < 0 ? '-' : '+';
        put(e + 2, static_cast<std::size_t>(end - (e + 2)));
    }
    return std::string(out, length);
}

} // namespace velmora
