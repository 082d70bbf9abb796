// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/calc_value.h"

#include "values/failures.h"

#include <cmath>
#include <stdexcept>

namespace velmora {

// Holds the slower and failing paths behind the inline arithmetic. Operands become doubles through
// read(), which turns to readOther() for whatever is not a finite number; the results of pow() and
// ln() pass through finite(), so neither returns an infinity or NaN. A step that the user's data
// makes impossible throws CalcFailure with a sentence from failures.
const std::string &CalcValue::noText()
{
    static const std::string empty;
    return empty;
}

double Numbers::readOther(const CalcValue &v) const
{
    switch (v.kind()) {
    case CalcValue::Kind::Text:
        return readNumber(v.text(), sep_);
    case CalcValue::Kind::Integer:
    case CalcValue::Kind::Double:
        // Only a non-finite number comes here.
        failTooLarge();
    case CalcValue::Kind::Empty:
    case CalcValue::Kind::Boolean:
        break;
    }
    throw CalcFailure(failures::missingNumber());
}

void Numbers::failTooLarge()
{
    throw CalcFailure(failures::resultTooLarge());
}

void Numbers::failDivisionByZero()
{
    throw CalcFailure(failures::divisionByZero());
}

std::int16_t Numbers::roundingFactor(int k)
{
    switch (k) {
    case 1:
        return 10;
    case 2:
        return 100;
    case 3:
        return 1000;
    default:
        // Not a CalcFailure: a wrong k is the calling code's mistake, not the user's.
        throw std::invalid_argument("roundHalfUp: k must be 1, 2 or 3");
    }
}

CalcValue Numbers::pow(const CalcValue &a, const CalcValue &b) const
{
    const double base = read(a);
    const double exponent = read(b);
    // This case and the next are caught before std::pow, which would give NaN for -8 to the 0.5
    // and infinity for 0 to the -1; finite() would then report a result too large.
    if (base < 0 && std::trunc(exponent) != exponent)
        throw CalcFailure(failures::negativeBaseFractionalExponent());
    if (base == 0 && exponent < 0)
        throw CalcFailure(failures::zeroToNegativePower());
    return finite(std::pow(base, exponent));
}

CalcValue Numbers::neg(const CalcValue &a) const
{
    // Needs no finite(): read() returns a finite number, and its negation is finite too.
    return CalcValue(-read(a));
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
    // The kind is tested because text() is "" for the other kinds as well; an Empty value gives
    // false here.
    return CalcValue::boolean(a.kind() == CalcValue::Kind::Text && a.text().empty());
}

CalcValue Numbers::orElse(const CalcValue &a, const CalcValue &b)
{
    return CalcValue::boolean(a.isTrue() || b.isTrue());
}

double Numbers::loopCount(const CalcValue &e) const
{
    const double end = read(e);
    // 3.7 gives 3; 0.5 and -2 give 0.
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
