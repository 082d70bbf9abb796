// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/printing/cups_library.h"

#include <dlfcn.h>

namespace velmora::gui {

// Opens libcups on the first call and fills a table of function pointers from the names in
// cups_functions.inc; the static initialiser runs once, so a failed load is remembered and not
// tried again.
const CupsLibrary *loadCups()
{
    static const CupsLibrary *const loaded = []() -> const CupsLibrary * {
        void *handle = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        static CupsLibrary library;
        bool complete = true;
#define VELMORA_CUPS_FUNCTION(name)                                                                                    \
    library.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                                        \
    complete = complete && library.name != nullptr;
#include "qt/printing/cups_functions.inc"
#undef VELMORA_CUPS_FUNCTION
        // One missing symbol rejects the whole table, so a caller that gets a pointer can use each
        // member without testing it.
        return complete ? &library : nullptr;
    }();
    return loaded;
}

} // namespace velmora::gui
