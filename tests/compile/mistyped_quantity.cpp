// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled by the tests twice: as it is it must compile; with MISTYPED a prompt
// names a quantity the window does not have, which must not compile.
#include "calculators/calculator_frame.h"

namespace {

struct Loan {
    velmora::CalcValue R, C;
};

#ifdef MISTYPED
constexpr velmora::Prompt<Loan> kPrompts[] = {{&Loan::Rr, "R ="}};
#else
constexpr velmora::Prompt<Loan> kPrompts[] = {{&Loan::R, "R ="}};
#endif

} // namespace

int main()
{
    return kPrompts[0].text.size() == 3 ? 0 : 1;
}
