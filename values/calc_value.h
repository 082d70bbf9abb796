// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace velmora {

// The user's regional number format, as Unicode code points (a French user groups
// with U+202F). Passed into the core as a value; nothing reads it from globals.
struct Separators {
    char32_t decimal = U'.';
    char32_t grouping = U',';
};

// An arithmetic step that cannot produce a finite double. It stops the click's
// computation; the application shows what() to the user and no label changes.
class CalcFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole-number constant for the 16-bit integer kind, as in CalcValue(100):
// checked while compiling, so that one outside -32768..32767 does not compile.
// (A consteval constructor of CalcValue itself would do the same, but clang
// then builds the variant inside wrongly.)
struct WholeConstant {
    std::int16_t value;
    consteval WholeConstant(int whole) : value(inRange(whole)) {}

private:
    static consteval std::int16_t inRange(int whole)
    {
        if (whole < INT16_MIN || whole > INT16_MAX)
            throw "CalcValue: a whole-number constant must fit in 16 bits";
        return static_cast<std::int16_t>(whole);
    }
};

// Every quantity of a calculation: an answer stays the text typed until an
// operation reads it as a number, and every arithmetic result is a Double.
class CalcValue {
public:
    enum class Kind { Empty, Text, Integer, Double, Boolean };

    CalcValue() = default;
    template <std::same_as<std::string> T> CalcValue(T text) : kind_(Kind::Text), value_(std::move(text)) {}
    // A literal's text; exact, so that a 0 is never taken for a null text.
    template <std::same_as<const char *> T> CalcValue(T text) : kind_(Kind::Text), value_(std::string(text)) {}
    // The 16-bit integer kind. A whole-number constant is checked while
    // compiling; a run-time int must be narrowed to std::int16_t by its caller,
    // on purpose. The number constructors take their exact types only, so that
    // no other integer reaches them by a silent conversion.
    template <std::same_as<std::int16_t> T>
    CalcValue(T whole) : kind_(Kind::Integer), value_(static_cast<double>(whole))
    {
    }
    CalcValue(WholeConstant whole) : CalcValue(whole.value) {}
    template <std::same_as<double> T> CalcValue(T number) : kind_(Kind::Double), value_(number) {}
    static CalcValue boolean(bool b)
    {
        CalcValue v;
        v.kind_ = Kind::Boolean;
        v.value_ = b ? 1.0 : 0.0;
        return v;
    }

    Kind kind() const { return kind_; }
    // Text only; "" for the other kinds.
    const std::string &text() const
    {
        const std::string *t = std::get_if<std::string>(&value_);
        return t ? *t : noText();
    }
    // Integer, Double, Boolean; 0 for the other kinds.
    double storedNumber() const
    {
        const double *n = std::get_if<double>(&value_);
        return n ? *n : 0;
    }
    bool isTrue() const { return kind_ == Kind::Boolean && storedNumber() != 0; }

private:
    static const std::string &noText();

    Kind kind_ = Kind::Empty;
    // A number holds no string: the arithmetic makes and drops many of them.
    std::variant<double, std::string> value_;
};

// The operations of a calculation, bound to the user's separators. Every
// arithmetic operation reads Text operands as numbers and returns a Double;
// any failure (not a number, zero divisor, logarithm of a non-positive number,
// undefined power, overflow) throws CalcFailure with an Italian message.
class Numbers {
public:
    explicit Numbers(Separators separators = {}) : sep_(separators) {}

    Separators separators() const { return sep_; }

    // A Text by readNumber, an Integer or Double as it is; Empty and Boolean
    // are not numbers and fail.
    double read(const CalcValue &v) const
    {
        const bool number = v.kind() == CalcValue::Kind::Double || v.kind() == CalcValue::Kind::Integer;
        return number && std::isfinite(v.storedNumber()) ? v.storedNumber() : readOther(v);
    }

    // The four basic operations are inline: the loan schedules run them a
    // million times a click, on values that are already numbers.
    CalcValue add(const CalcValue &a, const CalcValue &b) const
    {
        const double x = read(a);
        return finite(x + read(b));
    }
    CalcValue sub(const CalcValue &a, const CalcValue &b) const
    {
        const double x = read(a);
        return finite(x - read(b));
    }
    CalcValue mul(const CalcValue &a, const CalcValue &b) const
    {
        const double x = read(a);
        return finite(x * read(b));
    }
    CalcValue div(const CalcValue &a, const CalcValue &b) const
    {
        const double x = read(a);
        const double y = read(b);
        if (y == 0)
            failDivisionByZero();
        return finite(x / y);
    }
    CalcValue pow(const CalcValue &a, const CalcValue &b) const;
    CalcValue neg(const CalcValue &a) const;
    // Int: the largest whole number not above a.
    CalcValue intPart(const CalcValue &a) const { return CalcValue(std::floor(read(a))); }
    CalcValue ln(const CalcValue &a) const;
    static CalcValue isEmpty(const CalcValue &a); // true only for the text with no characters
    static CalcValue orElse(const CalcValue &a, const CalcValue &b);

    // Round half-up to k decimals (k = 1, 2 or 3) in exactly four operations:
    // F * x, + 0.5, Int, / F.
    CalcValue roundHalfUp(const CalcValue &x, int k) const
    {
        const CalcValue f(roundingFactor(k));
        const CalcValue m = mul(f, x);
        const CalcValue s = add(m, CalcValue(0.5));
        const CalcValue whole = intPart(s);
        return div(whole, f);
    }

    // How many times a counted loop from 1 to e runs: floor(e) when e >= 1, else 0.
    // e is read once, here.
    double loopCount(const CalcValue &e) const;

    // The text a label shows: Empty as "", Text unchanged, a number by the
    // number-to-text rule (an infinity or NaN fails rather than being shown).
    std::string labelText(const CalcValue &v) const;

private:
    double readOther(const CalcValue &v) const;
    static CalcValue finite(double x)
    {
        if (!std::isfinite(x))
            failTooLarge();
        return CalcValue(x);
    }
    [[noreturn]] static void failTooLarge();
    [[noreturn]] static void failDivisionByZero();
    static std::int16_t roundingFactor(int k);

    Separators sep_;
};

// Reads a text as a number: blanks (spaces, tabs) around, optional sign, digits
// with at most one decimal separator, optional exponent (E or e, optional sign,
// digits). Grouping symbols may stand only in the whole part, as grouping is
// written: a first group of one to three digits not starting with 0, then
// groups of exactly three (Italian 1.000 and 12.345.678,5; not 6.5, 1.00,
// 1234.567 or 0.001). The value is the double nearest the number written.
// Throws CalcFailure when the text is not a number or lies beyond the largest
// double; tiny values read as 0 or a subnormal, with their sign.
double readNumber(std::string_view text, Separators sep);

// Writes a double with at most 15 significant digits, no grouping, no trailing
// zeros; exponent form (1E+15, 1E-05) outside 1e-4 <= |x| < 1e15. -0 is "0".
std::string numberToText(double x, Separators sep);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string &out, char32_t c);

} // namespace velmora
