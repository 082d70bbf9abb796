// SPDX-License-Identifier: GPL-3.0-or-later
// TEMPORARY minimal implementation, to be replaced.
#include "values/calc_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace velmora {

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

double readNumber(std::string_view text, Separators)
{
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        throw CalcFailure("«" + std::string(text) + "» non è un numero valido.");
    return v;
}

std::string numberToText(double x, Separators)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", x);
    return buf;
}

double Numbers::read(const CalcValue& v) const
{
    if (v.kind() == CalcValue::Kind::Text)
        return readNumber(v.text(), sep_);
    return v.storedNumber();
}

namespace {
CalcValue finite(double x)
{
    if (!std::isfinite(x))
        throw CalcFailure("Risultato troppo grande.");
    return CalcValue(x);
}
}  // namespace

CalcValue Numbers::add(const CalcValue& a, const CalcValue& b) const { return finite(read(a) + read(b)); }
CalcValue Numbers::sub(const CalcValue& a, const CalcValue& b) const { return finite(read(a) - read(b)); }
CalcValue Numbers::mul(const CalcValue& a, const CalcValue& b) const { return finite(read(a) * read(b)); }
CalcValue Numbers::div(const CalcValue& a, const CalcValue& b) const
{
    const double d = read(b);
    const double n = read(a);
    if (d == 0)
        throw CalcFailure("Divisione per zero.");
    return finite(n / d);
}
CalcValue Numbers::pow(const CalcValue& a, const CalcValue& b) const { return finite(std::pow(read(a), read(b))); }
CalcValue Numbers::neg(const CalcValue& a) const { return CalcValue(-read(a)); }
CalcValue Numbers::intPart(const CalcValue& a) const { return CalcValue(std::floor(read(a))); }
CalcValue Numbers::ln(const CalcValue& a) const
{
    const double x = read(a);
    if (x <= 0)
        throw CalcFailure("Logaritmo.");
    return CalcValue(std::log(x));
}
CalcValue Numbers::isEmpty(const CalcValue& a)
{
    return CalcValue::boolean(a.kind() == CalcValue::Kind::Text && a.text().empty());
}
CalcValue Numbers::orElse(const CalcValue& a, const CalcValue& b) { return CalcValue::boolean(a.isTrue() || b.isTrue()); }
CalcValue Numbers::roundHalfUp(const CalcValue& x, int k) const
{
    const int f = k == 1 ? 10 : k == 2 ? 100 : 1000;
    return div(intPart(add(mul(CalcValue(f), x), CalcValue(0.5))), CalcValue(f));
}
double Numbers::loopCount(const CalcValue& e) const
{
    const double x = read(e);
    return x >= 1 ? std::floor(x) : 0;
}
std::string Numbers::labelText(const CalcValue& v) const
{
    switch (v.kind()) {
    case CalcValue::Kind::Empty: return {};
    case CalcValue::Kind::Text: return v.text();
    default: return numberToText(v.storedNumber(), sep_);
    }
}

}  // namespace velmora
