// Value calls: query, set, delete, enumerate, RegGetValueW.
#include <cstring>

#include "merged_view.h"
#include "reg_calls.h"
#include "utf.h"
#include "value_data.h"
#include "winerror.h"

using namespace platform::reg;

namespace {

// The longest value name, in UTF-16 units, that SetValue accepts.
constexpr std::size_t kMaxValueName = 16383;

std::u16string_view NameOf(const char16_t* name) {
    // A NULL name becomes an empty view, which addresses the default value.
    return name ? std::u16string_view(name) : std::u16string_view();
}

// Maps a type to its RRF_RT bit; unknown types give 0, so they pass the filter only when every
// type is allowed.
DWORD RestrictionFor(DWORD type) {
    switch (type) {
    case REG_NONE: return RRF_RT_REG_NONE;
    case REG_SZ: return RRF_RT_REG_SZ;
    case REG_EXPAND_SZ: return RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY: return RRF_RT_REG_BINARY;
    case REG_DWORD: return RRF_RT_REG_DWORD;
    case REG_MULTI_SZ: return RRF_RT_REG_MULTI_SZ;
    case REG_QWORD: return RRF_RT_REG_QWORD;
    default: return 0;
    }
}

// Core of RegGetValueW: it resolves the key, optionally descends into a subkey, reads the value,
// expands REG_EXPAND_SZ, and applies the RRF type filter and size checks before copying out.
LONG GetValue(HKEY hKey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD flags, LPDWORD pdwType, PVOID pvData,
              LPDWORD pcbData) {
    if (pvData && !pcbData) return ERROR_INVALID_PARAMETER;
    // The RRF_RT bits name the types the caller accepts; without any of them no value could match.
    DWORD wanted = flags & RRF_RT_ANY;
    if (!wanted) return ERROR_INVALID_PARAMETER;
    // Expansion is on unless the caller passes RRF_NOEXPAND.
    bool expand = !(flags & RRF_NOEXPAND);
    // As on the platform: asking for REG_EXPAND_SZ while expanding is contradictory.
    if (expand && (wanted & RRF_RT_REG_EXPAND_SZ) && wanted != RRF_RT_ANY) return ERROR_INVALID_PARAMETER;

    KeyRef ref;
    if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
    bool throughSubkey = lpSubKey && *lpSubKey;
    // Query access on hKey is required only when reading from it directly; with a subkey, the read
    // goes through AppendSubkey instead.
    if (!throughSubkey && !(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (LONG r = AppendSubkey(ref, lpSubKey); r != ERROR_SUCCESS) return r;
    ValueRecord value;
    LONG r = ViewRead(ref, NameOf(lpValue), value);
    // A subkey that vanished is reported as a missing value rather than a deleted key.
    if (r == ERROR_KEY_DELETED && throughSubkey) r = ERROR_FILE_NOT_FOUND;
    if (r != ERROR_SUCCESS) return r;

    DWORD type = value.type;
    // Terminating the data first keeps the expanded text NUL-terminated, because ExpandEnvironment
    // copies the NUL through.
    auto data = TerminatedWide(type, value.data);
    if (type == REG_EXPAND_SZ && expand) {
        auto text = WideFromBytes(data);
        data = BytesFromWide(ExpandEnvironment(text));
        // The type becomes REG_SZ, so the filter below checks the expanded value against
        // RRF_RT_REG_SZ, and pdwType reports REG_SZ.
        type = REG_SZ;
    }
    DWORD restriction = RestrictionFor(type);
    // The filter is applied after expansion; a value of unknown type passes only when RRF_RT_ANY
    // was given.
    if (wanted != RRF_RT_ANY && !(restriction & wanted)) return ERROR_UNSUPPORTED_TYPE;
    // Numeric types must be exactly 4 or 8 bytes; a 3-byte REG_DWORD gives
    // ERROR_DATATYPE_MISMATCH.
    if ((type == REG_DWORD && data.size() != 4) || (type == REG_QWORD && data.size() != 8))
        return ERROR_DATATYPE_MISMATCH;
    if (pdwType) *pdwType = type;
    return CopyOut(data, static_cast<BYTE*>(pvData), pcbData);
}

}  // namespace

namespace platform::reg {

LONG QueryValue(HKEY hKey, std::u16string_view name, ValueRecord& value) {
    KeyRef ref;
    if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
    // Reading needs KEY_QUERY_VALUE on the handle's recorded access.
    if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    return ViewRead(ref, name, value);
}

LONG SetValue(HKEY hKey, std::u16string_view name, DWORD type, const BYTE* data, std::size_t size) {
    // A NULL buffer is allowed only with size 0.
    if (!data && size) return ERROR_INVALID_PARAMETER;
    if (name.size() > kMaxValueName) return ERROR_INVALID_PARAMETER;
    KeyRef ref;
    if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
    // Writing and deleting need KEY_SET_VALUE.
    if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return ViewWrite(ref, name, type, data, size);
}

LONG RemoveValue(HKEY hKey, std::u16string_view name) {
    KeyRef ref;
    if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
    if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return ViewDeleteValue(ref, name);
}

}  // namespace platform::reg

extern "C" {

PLATFORM_API LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                      LPBYTE lpData, LPDWORD lpcbData) {
    return Guarded([&]() -> LONG {
        if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
        ValueRecord value;
        if (LONG r = QueryValue(hKey, NameOf(lpValueName), value); r != ERROR_SUCCESS) return r;
        if (lpType) *lpType = value.type;
        // String values come back terminated even when stored without: a REG_SZ stored as 'a',0 (2
        // bytes) is reported as 4 bytes.
        return CopyOut(TerminatedWide(value.type, value.data), lpData, lpcbData);
    });
}

PLATFORM_API LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                                    DWORD cbData) {
    return Guarded([&] { return SetValue(hKey, NameOf(lpValueName), dwType, lpData, cbData); });
}

PLATFORM_API LSTATUS RegGetValueW(HKEY hKey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType,
                                  PVOID pvData, LPDWORD pcbData) {
    return Guarded([&]() -> LONG {
        // The capacity is saved first because GetValue overwrites *pcbData with the size needed.
        DWORD capacity = pcbData ? *pcbData : 0;
        LONG r = GetValue(hKey, lpSubKey, lpValue, dwFlags, pdwType, pvData, pcbData);
        // RRF_ZEROONFAILURE clears the caller's whole buffer, using its original capacity, on any
        // failure.
        if (r != ERROR_SUCCESS && (dwFlags & RRF_ZEROONFAILURE) && pvData && capacity)
            std::memset(pvData, 0, capacity);
        return r;
    });
}

PLATFORM_API LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    return Guarded([&] { return RemoveValue(hKey, NameOf(lpValueName)); });
}

PLATFORM_API LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    return Guarded([&]() -> LONG {
        // Name buffer and count are required, lpReserved must be NULL, and a data buffer needs a
        // size.
        if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
        KeyRef ref;
        if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
        if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
        std::vector<ValueRecord> values;
        // The value list is read afresh on each call and indexed by dwIndex.
        if (LONG r = ViewValues(ref, values); r != ERROR_SUCCESS) return r;
        if (dwIndex >= values.size()) return ERROR_NO_MORE_ITEMS;
        const auto& value = values[dwIndex];
        // Name capacity counts UTF-16 units including the terminator; it is checked before
        // anything is written.
        if (*lpcchValueName < value.name.size() + 1) return ERROR_MORE_DATA;
        auto data = TerminatedWide(value.type, value.data);
        if (lpType) *lpType = value.type;
        // Data is copied before the name, so when the data buffer is too small the name buffer
        // stays untouched, although lpType and lpcbData are already set.
        if (LONG r = CopyOut(data, lpData, lpcbData); r != ERROR_SUCCESS) return r;
        std::memcpy(lpValueName, value.name.data(), value.name.size() * sizeof(char16_t));
        lpValueName[value.name.size()] = u'\0';
        *lpcchValueName = static_cast<DWORD>(value.name.size());
        return ERROR_SUCCESS;
    });
}

}  // extern "C"
