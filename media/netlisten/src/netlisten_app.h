#pragma once
// CNetlistenApp: what the Netlisten module holds for all its objects: its string table and the
// name of its own profile file.
#include <string>

class CNetlistenApp {
public:
    static constexpr int kIdsVideoTitle = 101;
    // The module's string of that id ("" for an unknown id).
    static std::u16string ResourceString(int id);
    // The module's file name without folder, "lib" prefix and extension: its profile is
    // "<name>.INI".
    static std::string ProfileBaseName();
};
