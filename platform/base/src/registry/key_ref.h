#pragma once
// What a registry handle stands for: a predefined root, a key path under it and the access the
// handle was opened with. Handles are entries in a process-wide table, so a stale or made-up
// HKEY is recognised as invalid instead of being followed.

#include <string_view>

#include "hive.h"
#include "winreg.h"

namespace platform::reg {

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users };

struct KeyRef {
    Root root = Root::LocalMachine;
    KeyPath path;
    REGSAM access = KEY_ALL_ACCESS;
};

bool IsPredefined(HKEY key);
// ERROR_INVALID_HANDLE for anything that is neither predefined nor an open handle.
LONG RefFromHandle(HKEY key, KeyRef& ref);
HKEY NewHandle(KeyRef ref);
LONG CloseHandle(HKEY key);

// Appends a "\"-separated subkey (NULL or empty appends nothing; one trailing "\" is allowed).
// ERROR_BAD_PATHNAME for a leading "\" or an empty name, ERROR_INVALID_PARAMETER for a name
// longer than 255 characters.
LONG AppendSubkey(KeyRef& ref, const char16_t* subKey);
LONG AppendSubkey(KeyRef& ref, std::u16string_view subKey);

// Maps generic rights to key rights and drops the WOW64 view flags (there is one view).
REGSAM NormalizeAccess(REGSAM desired);

// Runs a C entry point body, turning an escaping exception into a Win32 code.
template <class F>
LONG Guarded(F&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    } catch (...) {
        return ERROR_INTERNAL_ERROR;
    }
}

}  // namespace platform::reg
