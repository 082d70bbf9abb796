// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled by check_compile.cmake with -DVALUE=<a constant>, or with -DRUN_TIME
// for an int known only when the program runs: whether it compiles is the test.
#include "values/calc_value.h"

#ifdef RUN_TIME
velmora::CalcValue fromInt(int whole)
{
    return velmora::CalcValue(whole);
}
#else
const velmora::CalcValue constant(VALUE);
#endif
