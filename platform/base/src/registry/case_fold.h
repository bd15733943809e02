#pragma once
// Case-insensitive name comparison for registry keys, values and profile names: both compare
// the upper-case forms of their names. Upper-casing covers ASCII, Latin-1, Latin Extended-A,
// Greek and Cyrillic; other characters compare exactly.

#include <string>
#include <string_view>

namespace platform::names {

std::u16string FoldCase(std::u16string_view text);

// UTF-8 in, UTF-8 out (invalid sequences become U+FFFD first).
std::string FoldCaseUtf8(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform::names
