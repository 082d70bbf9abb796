// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/model.h"

namespace velmora {

// Each window's definition lives beside its handler; these return them.
const WindowDef &form1();
const WindowDef &form2();
const WindowDef &form3();
const WindowDef &form4();
const WindowDef &form5();
const WindowDef &form6();
const WindowDef &form7();
const WindowDef &form8();
const WindowDef &form9();
const WindowDef &form10();
const WindowDef &form11();
const WindowDef &form12();
const WindowDef &form13();
const WindowDef &form14();
const WindowDef &form15();
const WindowDef &form16();
const WindowDef &form17();
const WindowDef &form18();
const WindowDef &form19();

} // namespace velmora
