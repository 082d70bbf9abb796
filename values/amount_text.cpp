// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/amount_text.h"

#include <charconv>
#include <cstring>

namespace velmora {
namespace {

// Turns a signed count of cents into text with two decimals. The constructor stores the separators
// once as UTF-8 bytes, so that write() only copies them, and a grouping size left at 0 tells
// write() to leave the symbols out. text() goes through append(), and append() through write(),
// which lays out the characters.
std::size_t encode(char32_t c, char (&out)[4])
{
    std::string s;
    appendUtf8(s, c);
    const std::size_t n = std::min(s.size(), sizeof out);
    std::memcpy(out, s.data(), n);
    return n;
}

} // namespace

AmountFormat::AmountFormat(Separators separators, Grouping grouping)
{
    decimalSize_ = encode(separators.decimal, decimal_);
    if (grouping == Grouping::Thousands)
        groupingSize_ = encode(separators.grouping, grouping_);
}

char *AmountFormat::write(char *out, std::int64_t cents) const
{
    // Unsigned, so that the most negative value has a magnitude too.
    std::uint64_t magnitude = static_cast<std::uint64_t>(cents);
    if (cents < 0) {
        *out++ = '-';
        // Wraps modulo 2^64: -5 converts to 2^64 - 5, and 0 minus that is 5.
        magnitude = 0 - magnitude;
    }
    const std::uint64_t whole = magnitude / 100;
    const auto fraction = static_cast<unsigned>(magnitude % 100);
    if (groupingSize_ == 0) {
        out = std::to_chars(out, out + 20, whole).ptr;
    } else {
        char digits[20];
        const char *end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
        const auto count = static_cast<std::size_t>(end - digits);
        for (std::size_t k = 0; k < count; ++k) {
            // count - k digits are still to come: 1234567 gets a symbol before k = 1 and k = 4. k
            // > 0 keeps 123456 from starting with one.
            if (k > 0 && (count - k) % 3 == 0) {
                std::memcpy(out, grouping_, groupingSize_);
                out += groupingSize_;
            }
            *out++ = digits[k];
        }
    }
    std::memcpy(out, decimal_, decimalSize_);
    out += decimalSize_;
    *out++ = static_cast<char>('0' + fraction / 10);
    *out++ = static_cast<char>('0' + fraction % 10);
    return out;
}

void AmountFormat::append(std::string &out, std::int64_t cents) const
{
    char buffer[kMaxChars];
    // write() puts no terminating null, so its returned end gives the length.
    out.append(buffer, write(buffer, cents));
}

std::string AmountFormat::text(std::int64_t cents) const
{
    std::string s;
    append(s, cents);
    return s;
}

} // namespace velmora
