// The A forms: names and string data converted with UTF-8, the narrow code page here.
#include <algorithm>
#include <optional>

#include "key_ref.h"
#include "merged_view.h"
#include "reg_calls.h"
#include "utf.h"
#include "value_data.h"
#include "winerror.h"

using namespace platform;
using namespace platform::reg;

namespace {

// NULL stays NULL, so "no subkey" and "default value" keep their meaning.
std::optional<std::u16string> Wide(const char* text) {
    // Returning nullopt instead of an empty string lets View and Ptr tell "not given" apart from
    // "given but empty".
    if (!text) return std::nullopt;
    return Utf8ToUtf16(text);
}

// The temporary optional from Wide lives until the end of the full expression, so this pointer
// stays valid for the whole call it is passed to.
const char16_t* Ptr(const std::optional<std::u16string>& text) { return text ? text->c_str() : nullptr; }

// NULL maps to an empty view, which the value calls treat as the default value.
std::u16string_view View(const std::optional<std::u16string>& text) {
    return text ? std::u16string_view(*text) : std::u16string_view();
}

}  // namespace

extern "C" {

PLATFORM_API LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    // The subkey is converted, and access and result are forwarded to the W logic; the reserved
    // argument is dropped.
    return Guarded([&] { return OpenKeyW(hKey, Ptr(Wide(lpSubKey)), samDesired, phkResult); });
}

PLATFORM_API LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD dwOptions, REGSAM samDesired,
                                     const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
    return Guarded([&] {
        // Class and security attributes are not passed on; only options, access and disposition
        // reach CreateKeyW.
        return CreateKeyW(hKey, Ptr(Wide(lpSubKey)), dwOptions, samDesired, phkResult, lpdwDisposition);
    });
}

PLATFORM_API LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                      LPBYTE lpData, LPDWORD lpcbData) {
    return Guarded([&]() -> LONG {
        // lpReserved must be NULL, and a data buffer needs a size.
        if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
        ValueRecord value;
        if (LONG r = QueryValue(hKey, View(Wide(lpValueName)), value); r != ERROR_SUCCESS) return r;
        if (lpType) *lpType = value.type;
        // String data comes back as UTF-8 with its terminators, so sizes are in UTF-8 bytes:
        // stored "ab" (6 bytes of UTF-16 with NUL) is reported as 3.
        return CopyOut(TerminatedNarrow(value.type, value.data), lpData, lpcbData);
    });
}

PLATFORM_API LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                                    DWORD cbData) {
    return Guarded([&]() -> LONG {
        if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
        auto name = Wide(lpValueName);
        // Non-string types are stored byte for byte.
        if (!IsStringType(dwType)) return SetValue(hKey, View(name), dwType, lpData, cbData);
        // Exactly the bytes given, converted: a terminator is stored only when it was passed.
        auto text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(lpData), cbData));
        auto bytes = BytesFromWide(text);
        return SetValue(hKey, View(name), dwType, bytes.data(), bytes.size());
    });
}

PLATFORM_API LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    return Guarded([&] { return RemoveValue(hKey, View(Wide(lpValueName))); });
}

PLATFORM_API LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    return Guarded([&]() -> LONG {
        // NULL is rejected here because Utf8ToUtf16 needs a string to convert.
        if (!lpSubKey) return ERROR_INVALID_PARAMETER;
        // Deletion goes through the W form with the converted name.
        return RegDeleteKeyW(hKey, Utf8ToUtf16(lpSubKey).c_str());
    });
}

PLATFORM_API LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                                   LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    return Guarded([&]() -> LONG {
        if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
        SubkeyRecord subkey;
        // SubkeyAt selects the subkey by dwIndex; its errors, including the end of the list, pass
        // through unchanged.
        if (LONG r = SubkeyAt(hKey, dwIndex, subkey); r != ERROR_SUCCESS) return r;
        auto name = Utf16ToUtf8(subkey.name);
        // The capacity is in UTF-8 bytes and must hold the terminator; on ERROR_MORE_DATA
        // *lpcchName is left as given.
        if (*lpcchName < name.size() + 1) return ERROR_MORE_DATA;
        std::copy(name.begin(), name.end(), lpName);
        lpName[name.size()] = '\0';
        *lpcchName = static_cast<DWORD>(name.size());
        // The class is always reported empty; its first byte is cleared only when the buffer has
        // room.
        if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = '\0';
        if (lpcchClass) *lpcchClass = 0;
        if (lpftLastWriteTime) {
            // The timestamp is split into two 32-bit halves; 0x0000000100000002 gives low 2 and
            // high 1.
            auto t = static_cast<std::uint64_t>(subkey.written);
            lpftLastWriteTime->dwLowDateTime = static_cast<DWORD>(t & 0xFFFFFFFFu);
            lpftLastWriteTime->dwHighDateTime = static_cast<DWORD>(t >> 32);
        }
        return ERROR_SUCCESS;
    });
}

}  // extern "C"
