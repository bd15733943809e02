// The path of the module that holds an address, for %MODULE% in registration scripts.
#include <dlfcn.h>
#include <errno.h>

#include <cstring>
#include <filesystem>

#include "com_module.h"
#include "utf.h"

namespace platform::atl {

PLATFORM_API std::u16string ModulePathOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info)) return {};
    std::error_code error;
    std::filesystem::path path;
    // The main program is named as it was started (its argv[0]); its real path comes from
    // the kernel.
    if (!info.dli_fname || !*info.dli_fname || std::strcmp(info.dli_fname, program_invocation_name) == 0) {
        path = std::filesystem::read_symlink("/proc/self/exe", error);
    } else {
        // A module loaded by a relative name is registered by its full path, so activation
        // finds it from any working folder.
        path = std::filesystem::absolute(info.dli_fname, error);
    }
    if (error) return {};
    return Utf8ToUtf16(path.lexically_normal().string());
}

}  // namespace platform::atl
