// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::utf8 {

// One code point decoded from the front of a UTF-8 text. length is the number
// of bytes it takes; valid is false for a malformed sequence (then length is the
// number of bytes to skip, at least 1).
struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;
    bool valid = false;
};

// Writes the UTF-8 form of a code point into out (room for 4 bytes) and
// returns the number of bytes written.
std::size_t encode(char32_t c, char *out);

// Decodes strictly: no overlong forms, no surrogates, nothing above U+10FFFF.
// text must not be empty.
Decoded decodeFront(std::string_view text);

} // namespace velmora::utf8
