// The path of the module that holds an address, for %MODULE% in registration scripts.
#include <vector>

#include "com_module.h"
#include "winlasterror.h"
#include "winprocess.h"

namespace platform::atl {

PLATFORM_API std::u16string ModulePathOf(const void* address) {
    try {
        HMODULE module = ModuleFromAddress(address);
        if (!module) return {};
        // GetModuleFileNameW truncates to the buffer: grow it until the whole path fits.
        std::vector<char16_t> buffer(512);
        for (;;) {
            const DWORD size = static_cast<DWORD>(buffer.size());
            const DWORD length = GetModuleFileNameW(module, buffer.data(), size);
            if (length == 0) return {};
            // Activation loads only absolute paths, so registration never writes another kind.
            if (length < size) return buffer[0] == u'/' ? std::u16string(buffer.data(), length) : std::u16string();
            if (size >= 65536) return {};
            buffer.resize(size * 2);
        }
    } catch (...) {
        return {};
    }
}

}  // namespace platform::atl
