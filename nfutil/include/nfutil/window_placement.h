#pragma once
// A window's placement remembered as text under a profile key: eleven signed decimal integers,
// each followed by a blank, in the order of the placement record (length, flags, show command,
// minimised x y, maximised x y, normal bottom left right top). Netlisten keeps it in its own
// module's private profile, Framestrip in win.ini; the text is the same, so either reads the other's.
#include <optional>
#include <string>
#include <string_view>

#include "winuser.h"

namespace nfutil {

struct PlacementStore {
    std::string section;
    std::string privateProfile;  // file name of a private profile; empty: win.ini
    bool writesFlags = true;     // false: field 2 is always written as 0
};

// Netlisten: section "Netlisten" in "<module base name>.INI".
PlacementStore NetlistenPlacementStore(std::string_view moduleBaseName);
// Framestrip: win.ini, section = the running executable's base name ("Framestrip" when the
// module file name cannot be read).
PlacementStore FramestripPlacementStore();

std::string PlacementText(const WINDOWPLACEMENT& placement, bool writeFlags = true);
// All eleven integers or nothing: a cut, non-numeric or out-of-range text gives no placement.
std::optional<WINDOWPLACEMENT> ParsePlacementText(std::string_view text);

// Writes nothing for a window whose placement flags are not 0 (or that has no placement).
void SavePlacement(HWND window, const char* key, const PlacementStore& store);

struct PlacementRect {
    LONG left = 0;
    LONG top = 0;
    LONG width = 0;
    LONG height = 0;
};

// Reads the remembered placement. apply false: *normal becomes the normal position, and keeps
// what the caller put there when nothing usable is stored. apply true: the whole placement is
// applied to the window. True when a placement was read.
bool ReadPlacement(HWND window, const char* key, const PlacementStore& store, PlacementRect* normal, bool apply);

}  // namespace nfutil
