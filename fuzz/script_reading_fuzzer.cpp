// SPDX-License-Identifier: GPL-3.0-or-later
// Raw bytes as a whole script, read as both drivers read one: line ends,
// lines of any length (past the limit too), bytes that are not text.
#include "replay/replay.h"

#include <cstdint>
#include <ostream>
#include <sstream>
#include <streambuf>

namespace {

class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::istringstream script(std::string(reinterpret_cast<const char *>(data), size));
    Discard discard;
    std::ostream out(&discard);
    const int status = velmora::replay::runScript(script, out, nullptr);
    if (status != 0 && status != 2)
        __builtin_trap();
    return 0;
}
