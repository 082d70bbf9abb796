// SPDX-License-Identifier: GPL-3.0-or-later
// The CUPS client library, loaded the first time the program prints: linked at
// start it would bring its TLS, Kerberos and DNS-SD libraries into every run.
#pragma once

#include <cups/cups.h>
#include <cups/pwg.h>

namespace velmora::gui {

// The functions of libcups the program calls, by their own names.
struct CupsLibrary {
#define VELMORA_CUPS_FUNCTION(name) decltype(&::name) name = nullptr;
#include "qt/printing/cups_functions.inc"
#undef VELMORA_CUPS_FUNCTION
};

// The library, or nullptr when it cannot be loaded (then there is no printer).
const CupsLibrary *loadCups();

} // namespace velmora::gui
