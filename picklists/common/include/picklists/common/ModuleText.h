#pragma once
// A string resource of the plug-in module this code is linked into (each module registers its
// own string table); null when the module has no such string.
#include "comdef.h"

namespace picklists {

_bstr_t ModuleText(UINT id);

}  // namespace picklists
