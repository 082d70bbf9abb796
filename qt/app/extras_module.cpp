// SPDX-License-Identifier: GPL-3.0-or-later
// The extras module's entry point.
#include "qt/app/extras.h"

#include <cstring>

extern "C" Q_DECL_EXPORT velmora::gui::Extras *velmoraExtras(const char *version)
{
    // A program and a module of different builds do not share one interface.
    if (!version || std::strcmp(version, VELMORA_VERSION) != 0)
        return nullptr;
    return velmora::gui::linkedExtras();
}
