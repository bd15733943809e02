#include "picklists/common/ModuleText.h"

#include <iterator>

#include "winprocess.h"
#include "winuser.h"

namespace picklists {

_bstr_t ModuleText(UINT id) {
    // This library is linked into each module, so the anchor lies in the module that asks.
    static const char anchor = 0;
    const auto module = reinterpret_cast<HINSTANCE>(platform::ModuleFromAddress(&anchor));
    char16_t buffer[256];
    const int length = LoadStringW(module, id, buffer, static_cast<int>(std::size(buffer)));
    return length > 0 ? _bstr_t(buffer) : _bstr_t();
}

}  // namespace picklists
