// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/utf8.h"

#include "values/calc_value.h"

namespace velmora {

// Converts between code points and UTF-8 bytes. encode picks the sequence length from the size of
// the code point, and decodeFront reads one sequence back, checking it as it goes. appendUtf8
// needs a four-byte buffer for the longest form but appends just the bytes encode counted.
void appendUtf8(std::string &out, char32_t c)
{
    char bytes[4];
    out.append(bytes, utf8::encode(c, bytes));
}

namespace utf8 {

std::size_t encode(char32_t c, char *out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

Decoded decodeFront(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // C0 and C1 could start only overlong forms, and 80 to BF are continuation bytes, so none of
    // them is accepted as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return {0, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // The offending byte is left for the next call: E2 82 41 gives length 2, so 41 is then
        // decoded by itself.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80)
            return {0, i, false};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Well-shaped bytes can still fail here: E0 80 80 yields 0, below the least of 0x800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0, length, false};
    return {code, length, true};
}

} // namespace utf8
} // namespace velmora
