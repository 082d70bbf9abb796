// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing numbers checked against the C and C++ libraries' own
// conversions on many generated inputs. The generators are seeded, so every run
// checks the same inputs.
#include "values/calc_value.h"
#include "values/failures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr Separators kItalian{U',', U'.'};
constexpr Separators kEnglish{U'.', U','};
constexpr Separators kFrench{U',', U'\u202F'};

// Mismatches are counted; only the first few are printed.
class Mismatches {
public:
    explicit Mismatches(const char *what) : what_(what) {}
    ~Mismatches() { EXPECT_EQ(count_, 0) << what_; }
    void add(const std::string &detail)
    {
        if (count_++ < 10)
            ADD_FAILURE() << what_ << ": " << detail;
    }

private:
    const char *what_;
    int count_ = 0;
};

std::string utf8(char32_t c)
{
    std::string s;
    appendUtf8(s, c);
    return s;
}

// What C's %.15G writes, with the decimal point replaced and -0 written as 0.
std::string printfText(double x, Separators sep)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", x);
    std::string text;
    for (const char *p = buffer; *p; ++p)
        text += *p == '.' ? utf8(sep.decimal) : std::string(1, *p);
    return text == "-0" ? "0" : text;
}

// Doubles over the whole range: random bit patterns (every exponent equally
// likely), subnormals, short decimals (trailing zeros to drop), values next to
// powers of ten (where the form changes and rounding carries), and fixed edges.
std::vector<double> generatedDoubles(std::size_t count)
{
    std::vector<double> out = {
        0.0,
        -0.0,
        DBL_MAX,
        -DBL_MAX,
        DBL_MIN,
        -DBL_MIN,
        std::nextafter(DBL_MIN, 0.0),
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        1e15,
        std::nextafter(1e15, 0.0),
        999999999999999.5,
        999999999999999.4,
        1e-4,
        std::nextafter(1e-4, 0.0),
        0.000099999999999999995,
        1e-5,
        1234567890123455.0,
        1234567890123465.0,
        0.5,
        1.0,
        -1.0,
    };
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> power(-330, 310);
    std::uniform_int_distribution<int> steps(-3, 3);
    std::uniform_int_distribution<int> shortDigits(1, 17);
    std::uniform_int_distribution<int> shift(0, 22);
    while (out.size() < count) {
        const std::uint64_t bits = random();
        const double sign = (bits & 1) ? -1.0 : 1.0;
        switch (out.size() % 8) {
        case 5: // subnormal
            out.push_back(std::bit_cast<double>(bits & 0x800F'FFFF'FFFF'FFFFull));
            break;
        case 6: { // a short decimal
            const double whole = static_cast<double>(bits >> (64 - 3 * shortDigits(random)));
            out.push_back(sign * whole / std::pow(10.0, shift(random)));
            break;
        }
        case 7: { // next to a power of ten
            double x = std::pow(10.0, power(random));
            if (!std::isfinite(x))
                x = DBL_MAX;
            for (int n = steps(random); n != 0; n += n > 0 ? -1 : 1)
                x = std::nextafter(x, n > 0 ? DBL_MAX : 0.0);
            out.push_back(sign * x);
            break;
        }
        default: { // any finite bit pattern
            const double x = std::bit_cast<double>(bits);
            out.push_back(std::isfinite(x) ? x : std::bit_cast<double>(bits & ~(1ull << 62)));
            break;
        }
        }
    }
    return out;
}

TEST(ValuesProperty, NumberToTextAgreesWithPrintfOnAMillionDoubles)
{
    const Separators pairs[] = {kItalian, kEnglish};
    Mismatches mismatches("number-to-text differs from %.15G");
    std::size_t i = 0;
    for (double x : generatedDoubles(1'000'000)) {
        const Separators sep = pairs[i++ % 2];
        const std::string expected = printfText(x, sep);
        const std::string written = numberToText(x, sep);
        if (written != expected) {
            char exact[64];
            std::snprintf(exact, sizeof exact, "%.17g", x);
            mismatches.add(std::string(exact) + " written \"" + written + "\", expected \"" + expected + "\"");
        }
    }
}

TEST(ValuesProperty, WrittenNumbersReadBackAsTheFifteenDigitValue)
{
    Mismatches mismatches("a written number does not read back");
    std::size_t i = 0;
    for (double x : generatedDoubles(100'000)) {
        const Separators sep = i++ % 2 ? kItalian : kEnglish;
        const std::string written = numberToText(x, sep);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15G", x);
        double expected = 0;
        const auto [end, ec] = std::from_chars(buffer, buffer + std::char_traits<char>::length(buffer), expected);
        try {
            const double back = readNumber(written, sep);
            // 15 digits above the largest double read as a failure, never as a value.
            if (ec != std::errc() || back != expected)
                mismatches.add(written);
        } catch (const CalcFailure &) {
            // Only the largest magnitudes round up past the largest double.
            if (ec != std::errc::result_out_of_range || std::fabs(x) < 1e308)
                mismatches.add(written + " refused");
        }
    }
}

// A number written by hand in one of the accepted forms, and the same number
// in the plain form that std::from_chars reads.
struct Written {
    std::string text;
    std::string plain;
};

class NumberWriter {
public:
    NumberWriter(Separators sep, std::uint64_t seed) : sep_(sep), random_(seed) {}

    Written next()
    {
        std::string whole = digits(length());
        std::string fraction = digits(length());
        if (whole.empty() && fraction.empty())
            whole = digits(1);
        // Grouping is written only on a first digit that is not 0.
        const bool grouped = whole.size() > 3 && whole[0] != '0' && chance(2);

        Written w;
        w.text = blanks();
        const int sign = pick(3);
        if (sign == 1)
            w.text += '+';
        if (sign == 2) {
            w.text += '-';
            w.plain += '-';
        }
        for (std::size_t i = 0; i < whole.size(); ++i) {
            if (grouped && i > 0 && (whole.size() - i) % 3 == 0)
                w.text += utf8(sep_.grouping);
            w.text += whole[i];
        }
        // A separator with nothing after it is allowed ("5,"), so is one with
        // nothing before it (",5").
        if (!fraction.empty() || (!whole.empty() && chance(4)))
            w.text += utf8(sep_.decimal) + fraction;
        w.plain += (whole.empty() ? "0" : whole) + "." + (fraction.empty() ? "0" : fraction);

        if (chance(2)) {
            std::string e = pick(2) ? "e" : "E";
            const int expSign = pick(3);
            e += expSign == 1 ? "+" : expSign == 2 ? "-" : "";
            e += std::string(static_cast<std::size_t>(pick(3)), '0');
            e += std::to_string(chance(8) ? pick(700) : pick(40));
            w.text += e;
            w.plain += e;
        }
        w.text += blanks();
        return w;
    }

private:
    int pick(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    bool chance(int n) { return pick(n) == 0; }
    // Mostly short, sometimes past the 17 digits a double holds, now and then long.
    std::size_t length()
    {
        const int r = pick(16);
        return static_cast<std::size_t>(r < 12 ? pick(8) : r < 15 ? pick(25) : pick(120));
    }
    std::string digits(std::size_t n)
    {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += static_cast<char>('0' + pick(10));
        return s;
    }
    std::string blanks()
    {
        std::string s;
        for (int n = chance(3) ? pick(3) + 1 : 0; n > 0; --n)
            s += pick(2) ? ' ' : '\t';
        return s;
    }

    Separators sep_;
    std::mt19937_64 random_;
};

// What std::from_chars makes of the plain form: the double, or an overflow
// (reported by strtod as an infinity), or an underflow to a signed zero.
struct Expected {
    bool overflow = false;
    double value = 0;
};

Expected fromChars(const std::string &plain)
{
    Expected e;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), e.value);
    if (ec == std::errc::result_out_of_range) {
        e.overflow = std::isinf(std::strtod(plain.c_str(), nullptr));
        e.value = plain[0] == '-' ? -0.0 : 0.0;
    }
    return e;
}

TEST(ValuesProperty, ReadingAgreesWithFromCharsOnEveryAcceptedForm)
{
    const Separators pairs[] = {kItalian, kEnglish, kFrench};
    Mismatches mismatches("reading differs from std::from_chars");
    std::uint64_t seed = 7;
    for (const Separators sep : pairs) {
        NumberWriter writer(sep, seed++);
        for (int i = 0; i < 100'000; ++i) {
            const Written w = writer.next();
            const Expected e = fromChars(w.plain);
            try {
                const double x = readNumber(w.text, sep);
                if (e.overflow || x != e.value || std::signbit(x) != std::signbit(e.value))
                    mismatches.add("\"" + w.text + "\" read wrongly");
            } catch (const CalcFailure &) {
                if (!e.overflow)
                    mismatches.add("\"" + w.text + "\" refused");
            }
        }
    }
}

// One grouping symbol dropped anywhere among the whole digits (or among the
// fraction digits) is accepted exactly when it closes a first group of one to
// three digits, not starting with 0, followed by groups of three.
TEST(ValuesProperty, AGroupingSymbolIsAcceptedOnlyWhereGroupingPutsIt)
{
    const Separators pairs[] = {kItalian, kEnglish, kFrench};
    Mismatches mismatches("a grouping symbol accepted or refused wrongly");
    std::mt19937_64 random(99);
    for (const Separators sep : pairs) {
        for (int i = 0; i < 10'000; ++i) {
            std::string whole;
            for (std::size_t n = 2 + random() % 9; n > 0; --n)
                whole += static_cast<char>('0' + random() % 10);
            const std::string fraction = random() % 2 ? "25" : "";
            const bool inFraction = !fraction.empty() && random() % 4 == 0;
            std::string text;
            bool valid = false;
            if (inFraction) {
                text = whole + utf8(sep.decimal) + "2" + utf8(sep.grouping) + "5";
            } else {
                const std::size_t at = 1 + random() % (whole.size() - 1);
                valid = whole.size() - at == 3 && at <= 3 && whole[0] != '0';
                text = whole.substr(0, at) + utf8(sep.grouping) + whole.substr(at);
                if (!fraction.empty())
                    text += utf8(sep.decimal) + fraction;
            }
            const double plain = fromChars(whole + "." + (fraction.empty() ? "0" : fraction)).value;
            try {
                const double x = readNumber(text, sep);
                if (!valid || x != plain)
                    mismatches.add("\"" + text + "\" accepted");
            } catch (const CalcFailure &) {
                if (valid)
                    mismatches.add("\"" + text + "\" refused");
            }
        }
    }
}

// Well-formed UTF-8 as Unicode defines it, checked independently of the code
// under test.
bool wellFormed(const std::string &s)
{
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const auto cont = [&](std::size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return k < s.size() && at(k) >= lo && at(k) <= hi;
    };
    while (i < s.size()) {
        const unsigned b = at(i);
        if (b < 0x80) {
            i += 1;
        } else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF) &&
                   cont(i + 2)) {
            i += 3;
        } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF) &&
                   cont(i + 2) && cont(i + 3)) {
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

std::size_t codePoints(const std::string &s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

TEST(ValuesProperty, AnyAnswerIsQuotedAsShortWellFormedText)
{
    Mismatches mismatches("a quoted answer is not short, well-formed text");
    std::mt19937_64 random(5);
    // Bytes biased towards UTF-8 lead and continuation bytes and controls.
    const auto byte = [&]() -> char {
        const std::uint64_t r = random();
        switch (r % 4) {
        case 0:
            return static_cast<char>(0x80 + (r >> 8) % 0x80);
        case 1:
            return static_cast<char>((r >> 8) % 0x20);
        default:
            return static_cast<char>((r >> 8) % 0x100);
        }
    };
    for (int i = 0; i < 20'000; ++i) {
        std::string answer;
        for (std::size_t n = random() % 120; n > 0; --n)
            answer += byte();
        const std::string q = failures::quoted(answer);
        bool control = false;
        for (unsigned char c : q)
            control = control || c < 0x20 || c == 0x7F;
        // « and » around at most 40 code points and the ellipsis.
        if (!wellFormed(q) || control || codePoints(q) > failures::kQuotedLength + 3)
            mismatches.add(q);
    }
}

} // namespace
} // namespace velmora
