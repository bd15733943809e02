#pragma once
// A key as the API sees it, over the hive locations behind it: HKLM and HKCU have one,
// HKEY_CLASSES_ROOT two (the user's Software\Classes first, then the machine's), HKEY_USERS a
// virtual root whose one subkey ".DEFAULT" is the user hive. The merge rules are stated in
// winreg.h. A key that is gone gives ERROR_KEY_DELETED, a missing value ERROR_FILE_NOT_FOUND.

#include <cstdint>
#include <vector>

#include "key_ref.h"

namespace platform::reg {

LONG ViewExists(const KeyRef& key, bool& exists);
LONG ViewCreate(const KeyRef& key, bool& created);
LONG ViewRead(const KeyRef& key, std::u16string_view name, ValueRecord& value);
LONG ViewWrite(const KeyRef& key, std::u16string_view name, DWORD type, const BYTE* data, std::size_t size);
LONG ViewDeleteValue(const KeyRef& key, std::u16string_view name);
LONG ViewSubkeys(const KeyRef& key, std::vector<SubkeyRecord>& subkeys);
LONG ViewValues(const KeyRef& key, std::vector<ValueRecord>& values);
// ERROR_FILE_NOT_FOUND when no side has the key.
LONG ViewDeleteKey(const KeyRef& key);
LONG ViewDeleteTree(const KeyRef& key, bool keepKey);
LONG ViewLastWritten(const KeyRef& key, std::int64_t& filetime);

}  // namespace platform::reg
