#pragma once
// The registry tool's command line:
//   reg query  <key> [/v <name> | /ve]
//   reg add    <key> [/v <name> | /ve] [/t <type>] [/s <separator>] [/d <data>] [/f]
//   reg delete <key> [/v <name> | /ve] [/f]
// <key> is a root (HKCU or HKEY_CURRENT_USER, HKLM or HKEY_LOCAL_MACHINE) and "\"-separated key
// names under it. Operations and switches are taken in any case, switches with "/" or "-".
#include <optional>
#include <string>

#include "winreg.h"

namespace regtool {

enum class Operation { Help, Query, Add, Delete };

struct KeyName {
    HKEY root = nullptr;
    std::u16string subKey;  // empty: the root itself
    std::string shown;      // as the tool writes it: the root's long name and the key names
};

struct Request {
    Operation operation = Operation::Help;
    KeyName key;
    std::optional<std::string> valueName;  // "" for the default value (/ve)
    std::optional<std::string> typeName;
    std::optional<std::string> data;
    std::optional<std::string> separator;
    bool force = false;
};

// False with `error` (one sentence a user can act on) for a command line the tool does not take.
bool ParseRequest(int argc, const char* const* argv, Request& request, std::string& error);

// The key as the tool takes it; false with `error` for a root it does not know or a name that
// cannot be a key's.
bool ParseKeyName(const std::string& text, KeyName& key, std::string& error);

// How to call the tool.
const char* UsageText();

}  // namespace regtool
