// Key calls: open, create, close, delete, enumerate subkeys, key information.
#include <algorithm>
#include <cstring>

#include "merged_view.h"
#include "reg_calls.h"
#include "value_data.h"
#include "winerror.h"

using namespace platform::reg;

namespace {

LONG OpenNewKey(HKEY hKey, const char16_t* subKey, REGSAM desired, PHKEY result) {
    // result is cleared before any other check, so the caller holds no handle on any later
    // failure.
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    KeyRef ref;
    if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
    if (LONG r = AppendSubkey(ref, subKey); r != ERROR_SUCCESS) return r;
    bool exists = false;
    // Opening needs the key to exist in the merged view; the new handle's rights come only from
    // samDesired, not from the parent handle.
    if (LONG r = ViewExists(ref, exists); r != ERROR_SUCCESS) return r;
    if (!exists) return ERROR_FILE_NOT_FOUND;
    ref.access = NormalizeAccess(desired);
    *result = NewHandle(std::move(ref));
    return ERROR_SUCCESS;
}

LONG CreateNewKey(HKEY hKey, const char16_t* subKey, DWORD options, REGSAM desired, PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (options & REG_OPTION_CREATE_LINK) return ERROR_INVALID_PARAMETER;
    KeyRef ref;
    if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
    // Saved before ref.access is replaced by the new handle's rights below, because the parent's
    // rights decide whether a missing key may be created; predefined roots carry KEY_ALL_ACCESS,
    // so creating under them always passes this check.
    REGSAM parentAccess = ref.access;
    if (LONG r = AppendSubkey(ref, subKey); r != ERROR_SUCCESS) return r;
    bool exists = false;
    if (LONG r = ViewExists(ref, exists); r != ERROR_SUCCESS) return r;
    bool created = false;
    if (!exists) {
        if (!(parentAccess & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        // ViewCreate checks existence again, so a key made by another process in between comes
        // back with created false and is reported as opened.
        if (LONG r = ViewCreate(ref, created); r != ERROR_SUCCESS) return r;
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    ref.access = NormalizeAccess(desired);
    *result = NewHandle(std::move(ref));
    return ERROR_SUCCESS;
}

template <class Char>
LONG CopyName(const std::basic_string<Char>& name, Char* buffer, LPDWORD count) {
    // Counts are in characters and must leave room for the terminator: "Run" needs *count of at
    // least 4 and sets it to 3; on ERROR_MORE_DATA nothing is copied and *count is left as given.
    if (*count < name.size() + 1) return ERROR_MORE_DATA;
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = Char(0);
    *count = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

void SetFileTime(PFILETIME out, std::int64_t value) {
    if (!out) return;
    // Splits the 64-bit time into FILETIME's low and high halves, going through unsigned so the
    // shift is defined for any bit pattern.
    out->dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
    out->dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(value) >> 32);
}

template <class Char>
void EmptyClass(Char* cls, LPDWORD count) {
    // Keys store no class: an empty string is written only when a buffer with room is given, and
    // the length is always set to 0.
    if (cls && count && *count) cls[0] = Char(0);
    if (count) *count = 0;
}

}  // namespace

namespace platform::reg {

// Shared with the narrow forms: the subkey at an index, or ERROR_NO_MORE_ITEMS.
LONG SubkeyAt(HKEY hKey, DWORD index, SubkeyRecord& subkey) {
    KeyRef ref;
    if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
    if (!(ref.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    // The whole merged list is built on every call, so index i names the i-th entry in
    // ViewSubkeys' order, and enumerating n keys lists them n times.
    std::vector<SubkeyRecord> subkeys;
    if (LONG r = ViewSubkeys(ref, subkeys); r != ERROR_SUCCESS) return r;
    if (index >= subkeys.size()) return ERROR_NO_MORE_ITEMS;
    subkey = std::move(subkeys[index]);
    return ERROR_SUCCESS;
}

LONG OpenKeyW(HKEY hKey, const char16_t* subKey, REGSAM desired, PHKEY result) {
    return OpenNewKey(hKey, subKey, desired, result);
}

LONG CreateKeyW(HKEY hKey, const char16_t* subKey, DWORD options, REGSAM desired, PHKEY result,
                LPDWORD disposition) {
    return CreateNewKey(hKey, subKey, options, desired, result, disposition);
}

}  // namespace platform::reg

extern "C" {

PLATFORM_API LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    // The reserved options argument is ignored.
    return Guarded([&] { return OpenNewKey(hKey, lpSubKey, samDesired, phkResult); });
}

PLATFORM_API LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD dwOptions, REGSAM samDesired,
                                     const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
    // The class, reserved and security attribute arguments are ignored.
    return Guarded([&] { return CreateNewKey(hKey, lpSubKey, dwOptions, samDesired, phkResult, lpdwDisposition); });
}

PLATFORM_API LSTATUS RegCloseKey(HKEY hKey) {
    // Predefined roots close with success; an unknown handle gives ERROR_INVALID_HANDLE.
    return Guarded([&] { return CloseHandle(hKey); });
}

PLATFORM_API LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    return Guarded([&]() -> LONG {
        if (!lpSubKey) return ERROR_INVALID_PARAMETER;
        KeyRef ref;
        if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
        // An empty lpSubKey appends nothing, so the handle's own key is the one deleted; a root
        // then gives ERROR_ACCESS_DENIED.
        if (LONG r = AppendSubkey(ref, lpSubKey); r != ERROR_SUCCESS) return r;
        return ViewDeleteKey(ref);
    });
}

PLATFORM_API LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
    return Guarded([&]() -> LONG {
        KeyRef ref;
        if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
        bool keepKey = !lpSubKey || !*lpSubKey;
        if (LONG r = AppendSubkey(ref, lpSubKey); r != ERROR_SUCCESS) return r;
        LONG r = ViewDeleteTree(ref, keepKey);
        // With keepKey the target is the handle's own key, so finding it on no side means the
        // handle's key is gone.
        return (keepKey && r == ERROR_FILE_NOT_FOUND) ? ERROR_KEY_DELETED : r;
    });
}

PLATFORM_API LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD,
                                   LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    return Guarded([&]() -> LONG {
        if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
        SubkeyRecord subkey;
        // Enumeration ends with ERROR_NO_MORE_ITEMS from SubkeyAt; a name too long for lpName
        // gives ERROR_MORE_DATA and leaves the class and time outputs unset.
        if (LONG r = SubkeyAt(hKey, dwIndex, subkey); r != ERROR_SUCCESS) return r;
        if (LONG r = CopyName(subkey.name, lpName, lpcchName); r != ERROR_SUCCESS) return r;
        EmptyClass(lpClass, lpcchClass);
        SetFileTime(lpftLastWriteTime, subkey.written);
        return ERROR_SUCCESS;
    });
}

PLATFORM_API LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                      LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
    return Guarded([&]() -> LONG {
        KeyRef ref;
        if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
        // The whole key summary is guarded by KEY_QUERY_VALUE alone, the subkey count included.
        if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
        std::vector<SubkeyRecord> subkeys;
        std::vector<ValueRecord> values;
        std::int64_t written = 0;
        // Subkeys, values and time are read by three separate view calls.
        if (LONG r = ViewSubkeys(ref, subkeys); r != ERROR_SUCCESS) return r;
        if (LONG r = ViewValues(ref, values); r != ERROR_SUCCESS) return r;
        if (LONG r = ViewLastWritten(ref, written); r != ERROR_SUCCESS) return r;
        std::size_t maxSubkey = 0, maxName = 0, maxData = 0;
        // Lengths are in characters and leave out the terminator.
        for (const auto& s : subkeys) maxSubkey = std::max(maxSubkey, s.name.size());
        for (const auto& v : values) {
            maxName = std::max(maxName, v.name.size());
            // The longest value is measured on TerminatedWide(v.type, v.data) rather than on the
            // raw stored bytes.
            maxData = std::max(maxData, TerminatedWide(v.type, v.data).size());
        }
        EmptyClass(lpClass, lpcchClass);
        if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(subkeys.size());
        if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = static_cast<DWORD>(maxSubkey);
        if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
        if (lpcValues) *lpcValues = static_cast<DWORD>(values.size());
        if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = static_cast<DWORD>(maxName);
        if (lpcbMaxValueLen) *lpcbMaxValueLen = static_cast<DWORD>(maxData);
        if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
        SetFileTime(lpftLastWriteTime, written);
        return ERROR_SUCCESS;
    });
}

}  // extern "C"
