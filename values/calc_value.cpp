// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/calc_value.h"

#include "values/failures.h"

#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

// Every arithmetic result: finite operands can only give a non-finite result
// by overflowing.
CalcValue finite(double x)
{
    if (!std::isfinite(x))
        throw CalcFailure(failures::resultTooLarge());
    return CalcValue(x);
}

} // namespace

double Numbers::read(const CalcValue &v) const
{
    switch (v.kind()) {
    case CalcValue::Kind::Text:
        return readNumber(v.text(), sep_);
    case CalcValue::Kind::Integer:
    case CalcValue::Kind::Double:
        if (!std::isfinite(v.storedNumber()))
            throw CalcFailure(failures::resultTooLarge());
        return v.storedNumber();
    case CalcValue::Kind::Empty:
    case CalcValue::Kind::Boolean:
        break;
    }
    throw CalcFailure(failures::missingNumber());
}

CalcValue Numbers::add(const CalcValue &a, const CalcValue &b) const
{
    const double x = read(a);
    const double y = read(b);
    return finite(x + y);
}

CalcValue Numbers::sub(const CalcValue &a, const CalcValue &b) const
{
    const double x = read(a);
    const double y = read(b);
    return finite(x - y);
}

CalcValue Numbers::mul(const CalcValue &a, const CalcValue &b) const
{
    const double x = read(a);
    const double y = read(b);
    return finite(x * y);
}

CalcValue Numbers::div(const CalcValue &a, const CalcValue &b) const
{
    const double x = read(a);
    const double y = read(b);
    if (y == 0)
        throw CalcFailure(failures::divisionByZero());
    return finite(x / y);
}

CalcValue Numbers::pow(const CalcValue &a, const CalcValue &b) const
{
    const double base = read(a);
    const double exponent = read(b);
    if (base < 0 && std::trunc(exponent) != exponent)
        throw CalcFailure(failures::negativeBaseFractionalExponent());
    if (base == 0 && exponent < 0)
        throw CalcFailure(failures::zeroToNegativePower());
    return finite(std::pow(base, exponent));
}

CalcValue Numbers::neg(const CalcValue &a) const
{
    return CalcValue(-read(a));
}

CalcValue Numbers::intPart(const CalcValue &a) const
{
    return CalcValue(std::floor(read(a)));
}

CalcValue Numbers::ln(const CalcValue &a) const
{
    const double x = read(a);
    if (!(x > 0))
        throw CalcFailure(failures::logarithmOfNonPositive());
    return finite(std::log(x));
}

CalcValue Numbers::isEmpty(const CalcValue &a)
{
    return CalcValue::boolean(a.kind() == CalcValue::Kind::Text && a.text().empty());
}

CalcValue Numbers::orElse(const CalcValue &a, const CalcValue &b)
{
    return CalcValue::boolean(a.isTrue() || b.isTrue());
}

CalcValue Numbers::roundHalfUp(const CalcValue &x, int k) const
{
    std::int16_t factor = 0;
    switch (k) {
    case 1:
        factor = 10;
        break;
    case 2:
        factor = 100;
        break;
    case 3:
        factor = 1000;
        break;
    default:
        throw std::invalid_argument("roundHalfUp: k must be 1, 2 or 3");
    }
    const CalcValue f(factor);
    const CalcValue m = mul(f, x);
    const CalcValue s = add(m, CalcValue(0.5));
    const CalcValue whole = intPart(s);
    return div(whole, f);
}

double Numbers::loopCount(const CalcValue &e) const
{
    const double end = read(e);
    return end >= 1 ? std::floor(end) : 0;
}

std::string Numbers::labelText(const CalcValue &v) const
{
    switch (v.kind()) {
    case CalcValue::Kind::Empty:
        return {};
    case CalcValue::Kind::Text:
        return v.text();
    case CalcValue::Kind::Integer:
    case CalcValue::Kind::Double:
        return numberToText(v.storedNumber(), sep_);
    case CalcValue::Kind::Boolean:
        return v.isTrue() ? "Vero" : "Falso";
    }
    return {};
}

} // namespace velmora
