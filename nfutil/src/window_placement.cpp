/*
 * Saves and restores a window's placement as a line of eleven numbers in an INI profile. A
 * PlacementStore names the section, the private profile file (empty means the user's main profile)
 * and whether the flags field is written. The two factory functions build the stores that two
 * programs use. SavePlacement formats with PlacementText and ReadPlacement parses with
 * ParsePlacementText, so both must keep the same field order.
 */
#include "nfutil/window_placement.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "winprocess.h"
#include "winprofile.h"

namespace nfutil {

PlacementStore NetlistenPlacementStore(std::string_view moduleBaseName) {
    // Uses a private file named after the module, so "app" gives "app.INI", and flags are written.
    return PlacementStore{"Netlisten", std::string(moduleBaseName) + ".INI", true};
}

PlacementStore FramestripPlacementStore() {
    char path[4096] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string section = "Framestrip";
    // A length equal to the buffer size means the path was cut short, so the fixed section name is
    // kept.
    if (length > 0 && length < sizeof path) {
        std::string stem = std::filesystem::path(std::string(path, length)).stem().string();
        if (!stem.empty()) section = std::move(stem);
    }
    return PlacementStore{section, {}, false};
}

// Order is length, flags, showCmd, minimum point, maximum point, then the normal rectangle as
// bottom, left, right, top, each followed by a space; flags are written as 0 unless the store
// keeps them.
std::string PlacementText(const WINDOWPLACEMENT& p, bool writeFlags) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%d %d %d %d %d %d %d %d %d %d %d ", static_cast<int>(p.length),
                  writeFlags ? static_cast<int>(p.flags) : 0, static_cast<int>(p.showCmd),
                  static_cast<int>(p.ptMinPosition.x), static_cast<int>(p.ptMinPosition.y),
                  static_cast<int>(p.ptMaxPosition.x), static_cast<int>(p.ptMaxPosition.y),
                  static_cast<int>(p.rcNormalPosition.bottom), static_cast<int>(p.rcNormalPosition.left),
                  static_cast<int>(p.rcNormalPosition.right), static_cast<int>(p.rcNormalPosition.top));
    return buffer;
}

std::optional<WINDOWPLACEMENT> ParsePlacementText(std::string_view text) {
    int values[11];
    std::size_t at = 0;
    // Each number may follow blanks and one '+'; any other text, or fewer than eleven numbers,
    // fails the parse, while any text after the eleventh number is ignored.
    for (int& value : values) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (at < text.size() && text[at] == '+') ++at;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
        if (error != std::errc{}) return std::nullopt;
        at = static_cast<std::size_t>(end - text.data());
    }
    WINDOWPLACEMENT p{};
    p.length = static_cast<UINT>(values[0]);
    p.flags = static_cast<UINT>(values[1]);
    p.showCmd = static_cast<UINT>(values[2]);
    p.ptMinPosition = POINT{values[3], values[4]};
    p.ptMaxPosition = POINT{values[5], values[6]};
    p.rcNormalPosition.bottom = values[7];
    p.rcNormalPosition.left = values[8];
    p.rcNormalPosition.right = values[9];
    p.rcNormalPosition.top = values[10];
    return p;
}

void SavePlacement(HWND window, const char* key, const PlacementStore& store) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // Nothing is stored when the placement cannot be read or when it reports any flag.
    if (!GetWindowPlacement(window, &placement) || placement.flags != 0) return;
    const std::string text = PlacementText(placement, store.writesFlags);
    if (store.privateProfile.empty()) {
        WriteProfileStringA(store.section.c_str(), key, text.c_str());
    } else {
        WritePrivateProfileStringA(store.section.c_str(), key, text.c_str(), store.privateProfile.c_str());
    }
}

bool ReadPlacement(HWND window, const char* key, const PlacementStore& store, PlacementRect* normal, bool apply) {
    char text[256] = {};
    if (store.privateProfile.empty()) {
        GetProfileStringA(store.section.c_str(), key, "", text, sizeof text);
    } else {
        GetPrivateProfileStringA(store.section.c_str(), key, "", text, sizeof text, store.privateProfile.c_str());
    }
    // The empty default makes a missing key read as empty text.
    if (text[0] == '\0') return false;
    const std::optional<WINDOWPLACEMENT> placement = ParsePlacementText(text);
    if (!placement) return false;
    if (apply) return SetWindowPlacement(window, &*placement) != FALSE;
    if (normal) {
        // Converted to position and size, so left 10 and right 110 give a width of 100.
        const RECT& r = placement->rcNormalPosition;
        *normal = PlacementRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    return true;
}

}  // namespace nfutil
