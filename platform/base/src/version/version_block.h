#pragma once
// The version block: parsed from the embedded text, laid out in a caller's buffer, queried.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "winver.h"

namespace platform::detail {

struct VersionText {
    VS_FIXEDFILEINFO fixed{};
    std::vector<DWORD> translations;  // language | code page << 16
    std::vector<std::pair<std::string, std::string>> strings;  // UTF-8 name and value
};

// Parses "SONITRAK-VERSIONINFO 1" followed by "Name=Value" lines, up to a NUL.
std::optional<VersionText> ParseVersionText(std::string_view text);

// The binary block GetFileVersionInfo writes into the caller's buffer.
std::vector<BYTE> LayOutVersionBlock(const VersionText& text);

// Finds subBlock (UTF-16) in a block; wide selects which copy of a string is returned.
bool QueryVersionBlock(const void* block, std::u16string_view sub_block, bool wide, void** value, UINT* length);

}  // namespace platform::detail
