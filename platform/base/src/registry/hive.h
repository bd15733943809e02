#pragma once
// One registry hive: a SQLite database in the platform's "registry" folder. Every call is one
// transaction on the process's connection to the hive (writes take the write lock at once, so
// concurrent writers queue behind the busy time-out instead of failing). Results are Win32
// error codes; a missing key gives ERROR_KEY_DELETED, a missing value ERROR_FILE_NOT_FOUND.

#include <cstdint>
#include <string>
#include <vector>

#include "wintypes.h"

namespace platform::reg {

enum class HiveId { Machine, User };

// Key path inside a hive, one case-preserved name per level; empty is the hive's root.
using KeyPath = std::vector<std::u16string>;

struct ValueRecord {
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct SubkeyRecord {
    std::u16string name;
    std::string fold;
    std::int64_t written = 0;
};

LONG KeyExists(HiveId hive, const KeyPath& path, bool& exists);
// Creates the key and any missing parents; `created` says whether the key itself is new.
LONG CreateKey(HiveId hive, const KeyPath& path, bool& created);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some).
LONG DeleteKey(HiveId hive, const KeyPath& path);
LONG HasSubkeys(HiveId hive, const KeyPath& path, bool& has);
// Deletes everything under the key, and the key itself unless keepKey.
LONG DeleteTree(HiveId hive, const KeyPath& path, bool keepKey);

LONG ReadValue(HiveId hive, const KeyPath& path, std::u16string_view name, ValueRecord& value);
LONG WriteValue(HiveId hive, const KeyPath& path, std::u16string_view name, DWORD type, const BYTE* data,
                std::size_t size);
LONG DeleteValue(HiveId hive, const KeyPath& path, std::u16string_view name);

// Subkeys in case-insensitive name order; values in the order first written.
LONG ListSubkeys(HiveId hive, const KeyPath& path, std::vector<SubkeyRecord>& subkeys);
LONG ListValues(HiveId hive, const KeyPath& path, std::vector<ValueRecord>& values);
LONG LastWritten(HiveId hive, const KeyPath& path, std::int64_t& filetime);

}  // namespace platform::reg
