#pragma once
// A parsed registration script: the tree of keys and values it describes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "registrar.h"
#include "wintypes.h"

namespace platform::com {

struct ScriptValue {
    std::u16string name;  // empty for a key's default value
    DWORD type = 0;       // REG_SZ or REG_DWORD
    std::u16string text;
    DWORD number = 0;
    int line = 0;
};

enum class KeyFlag { None, NoRemove, ForceRemove, Delete };

struct ScriptKey {
    std::u16string name;
    KeyFlag flag = KeyFlag::None;
    std::optional<ScriptValue> defaultValue;
    std::vector<ScriptKey> subkeys;
    std::vector<ScriptValue> values;
    int line = 0;
};

struct ScriptRoot {
    HKEY root = nullptr;
    std::u16string rootName;
    std::vector<ScriptKey> keys;
    std::vector<ScriptValue> values;
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptRoot> roots;
};

// Parses the script with the replacements applied; on a script error returns false and sets
// error to a sentence naming the line.
bool ParseScript(std::u16string_view script, const std::vector<RegistrarReplacement>& replacements,
                 ParsedScript& parsed, std::u16string& error);

// Applies the parsed script; returns ERROR_SUCCESS or the registry's error, with error naming
// the key or value that failed.
LONG RegisterScript(const ParsedScript& parsed, std::u16string& error);
LONG UnregisterScript(const ParsedScript& parsed, std::u16string& error);

}  // namespace platform::com
