#pragma once
// Xlib as SDL loads it: reached through dlopen like SDL does, so the layer needs no link to it.
#include <dlfcn.h>

namespace platform::ui {

// The library's handle, null where it is not installed. It is kept for the process's life, so
// what is set through it (an error handler) is still Xlib's when SDL unloads its own reference.
inline void* XlibLibrary() {
    static void* const library = dlopen("libX11.so.6", RTLD_LAZY);
    return library;
}

// Sets `slot` to the call `name` of that library: false, and null, where the library or the call
// is missing.
template <typename Function>
bool FindXlibCall(Function*& slot, const char* name) {
    void* const library = XlibLibrary();
    slot = library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
    return slot != nullptr;
}

}  // namespace platform::ui
