// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary text as a number with each user separator pair. A text that is
// accepted must read to a finite double, and that double written by the
// number-to-text rule must read back as the double rounded to 15 significant
// digits.
#include "values/calc_value.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using velmora::Separators;

[[noreturn]] void fail(const char *what, std::string_view text, Separators sep, double x, const std::string &written)
{
    std::fprintf(stderr,
                 "%s\n  text: \"%.*s\" (%zu bytes)\n  separators: U+%04X U+%04X\n  read: %.17g\n  written: \"%s\"\n",
                 what, static_cast<int>(text.size() > 200 ? 200 : text.size()), text.data(), text.size(),
                 static_cast<unsigned>(sep.decimal), static_cast<unsigned>(sep.grouping), x, written.c_str());
    std::abort();
}

// The double nearest to x rounded to 15 significant digits, by the C library.
double roundedTo15(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", x);
    return std::strtod(buf, nullptr);
}

void check(std::string_view text, Separators sep)
{
    double x = 0;
    try {
        x = velmora::readNumber(text, sep);
    } catch (const velmora::CalcFailure &) {
        return; // not a number: refused, which is allowed
    }
    if (!std::isfinite(x))
        fail("an accepted text read to a value that is not finite", text, sep, x, {});

    const std::string written = velmora::numberToText(x, sep);
    const double expected = roundedTo15(x);
    double back = 0;
    try {
        back = velmora::readNumber(written, sep);
    } catch (const velmora::CalcFailure &) {
        // Next to the largest double, 15 digits round up beyond it: such a text
        // is refused as too large, like the C library's.
        if (std::isfinite(expected))
            fail("a number written by the number-to-text rule does not read back", text, sep, x, written);
        return;
    }
    // == also equates 0 and -0: the rule writes -0 as 0.
    if (!(back == expected))
        fail("the written number does not read back as the value rounded to 15 digits", text, sep, x, written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    check(text, Separators{U',', U'.'});
    check(text, Separators{U'.', U','});
    // Grouping symbols outside ASCII, each with the ones typed in its place: a
    // French user's narrow no-break space (also a no-break space or a space),
    // a Swiss German user's U+2019 (also an apostrophe).
    check(text, Separators{U',', U'\u202F'});
    check(text, Separators{U'.', U'\u2019'});
    return 0;
}
