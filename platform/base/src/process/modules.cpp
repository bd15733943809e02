// Modules over the dynamic loader. With glibc a dlopen handle is the object's link_map, which
// is what lets a handle be checked against the list of loaded objects before it is used.

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "process_internal.h"
#include "utf.h"
#include "winfile.h"
#include "winlasterror.h"
#include "winprocess.h"

namespace platform {
namespace {

void* MainProgram() {
    static void* const main = dlopen(nullptr, RTLD_LAZY);
    return main;
}

// True when `module` is one of the objects loaded now.
bool IsLoaded(HMODULE module) {
    link_map* map = nullptr;
    if (dlinfo(MainProgram(), RTLD_DI_LINKMAP, &map) != 0 || !map) return false;
    while (map->l_prev) map = map->l_prev;
    for (; map; map = map->l_next)
        if (reinterpret_cast<void*>(map) == reinterpret_cast<void*>(module)) return true;
    return false;
}

// The loader handle of `module` (NULL = main program), or nullptr with ERROR_MOD_NOT_FOUND.
void* Resolve(HMODULE module) {
    if (!module) return MainProgram();
    if (!IsLoaded(module)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return module;
}

std::string ProgramPath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

// The file of a resolved module, absolute; empty when unknown.
std::string ModulePath(void* handle) {
    if (handle == MainProgram()) return ProgramPath();
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return std::string();
    if (!map->l_name || !*map->l_name) return ProgramPath();
    std::error_code error;
    auto path = std::filesystem::absolute(map->l_name, error);
    return error ? std::string(map->l_name) : path.lexically_normal().string();
}

// The platform's truncating copy: the length when it fits, else size - 1 characters, a
// terminator, the buffer size as the answer and ERROR_INSUFFICIENT_BUFFER.
template <class Char>
DWORD CopyTruncating(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (text.size() < size) {
        text.copy(buffer, text.size());
        buffer[text.size()] = Char();
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(text.size());
    }
    std::size_t keep = size - 1;
    if constexpr (sizeof(Char) == 1) {
        // Never cut a UTF-8 sequence in half.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    } else {
        if (keep > 0 && (text[keep] & 0xFC00) == 0xDC00) --keep;
    }
    text.copy(buffer, keep);
    buffer[keep] = Char();
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

HMODULE Load(const std::string& path, DWORD flags) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(handle);
}

HMODULE Find(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    dlclose(handle);  // NOLOAD still counted a reference; the module stays loaded regardless
    return reinterpret_cast<HMODULE>(handle);
}

}  // namespace

HMODULE ModuleFromAddress(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) return nullptr;
    return reinterpret_cast<HMODULE>(map);
}

}  // namespace platform

using namespace platform;

extern "C" {

DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size) {
    void* handle = Resolve(module);
    if (!handle) return 0;
    return CopyTruncating(Utf8ToUtf16(ModulePath(handle)), file_name, size);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR file_name, DWORD size) {
    void* handle = Resolve(module);
    if (!handle) return 0;
    return CopyTruncating(ModulePath(handle), file_name, size);
}

HMODULE GetModuleHandleW(LPCWSTR module_name) {
    if (!module_name) return reinterpret_cast<HMODULE>(MainProgram());
    return Find(PosixPath(std::u16string_view(module_name, WideLength(module_name))));
}

HMODULE GetModuleHandleA(LPCSTR module_name) {
    if (!module_name) return reinterpret_cast<HMODULE>(MainProgram());
    return Find(PosixPath(std::string_view(module_name)));
}

HMODULE LoadLibraryExW(LPCWSTR file_name, HANDLE file, DWORD flags) {
    if (!file_name || !*file_name || file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Load(PosixPath(std::u16string_view(file_name, WideLength(file_name))), flags);
}

HMODULE LoadLibraryW(LPCWSTR file_name) { return LoadLibraryExW(file_name, nullptr, 0); }

HMODULE LoadLibraryA(LPCSTR file_name) {
    if (!file_name || !*file_name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Load(PosixPath(std::string_view(file_name)), 0);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name) {
    void* handle = Resolve(module);
    if (!handle) return nullptr;
    // Ordinals (values below 0x10000) have no meaning for these modules.
    if (!proc_name || reinterpret_cast<std::uintptr_t>(proc_name) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = dlsym(handle, proc_name);
    // dlsym also searches the module's dependencies; only the module's own definitions count.
    if (!symbol || ModuleFromAddress(symbol) != reinterpret_cast<HMODULE>(handle)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    void* handle = Resolve(module);
    if (!handle) return FALSE;
    if (handle == MainProgram()) return TRUE;
    if (dlclose(handle) != 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
