#pragma once
// Wide implementations the narrow (UTF-8) forms and the old default-value forms call into.

#include "hive.h"
#include "winreg.h"

namespace platform::reg {

LONG OpenKeyW(HKEY hKey, const char16_t* subKey, REGSAM desired, PHKEY result);
LONG CreateKeyW(HKEY hKey, const char16_t* subKey, DWORD options, REGSAM desired, PHKEY result, LPDWORD disposition);
LONG SubkeyAt(HKEY hKey, DWORD index, SubkeyRecord& subkey);
// Reads a value through a handle that needs KEY_QUERY_VALUE.
LONG QueryValue(HKEY hKey, std::u16string_view name, ValueRecord& value);
// Writes a value through a handle that needs KEY_SET_VALUE.
LONG SetValue(HKEY hKey, std::u16string_view name, DWORD type, const BYTE* data, std::size_t size);
LONG RemoveValue(HKEY hKey, std::u16string_view name);

}  // namespace platform::reg
