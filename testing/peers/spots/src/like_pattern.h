#pragma once
// SQL LIKE matching as the spot service applies it to names: % any run, _ one character,
// [abc] / [a-z] / [^x] one character of a set (the plug-in escapes wildcards as [%], [_], [[]),
// case-insensitive for ASCII.
#include <string_view>

namespace spots {

bool LikeMatches(std::string_view pattern, std::string_view text);

}  // namespace spots
