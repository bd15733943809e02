#pragma once
// UTF-8 <-> UTF-16 conversion, the one place text changes width. Narrow text on this platform is
// UTF-8 (it is also the "ANSI code page"), wide text UTF-16.
//
// The lenient forms never fail: an invalid UTF-8 sequence or a lone UTF-16 surrogate becomes
// U+FFFD. The strict forms report invalid input by returning false and leave the output empty.

#include <string>
#include <string_view>

#include "wintypes.h"

namespace platform {

PLATFORM_API std::u16string Utf8ToUtf16(std::string_view text);
PLATFORM_API std::string Utf16ToUtf8(std::u16string_view text);

PLATFORM_API bool Utf8ToUtf16Strict(std::string_view text, std::u16string& out);
PLATFORM_API bool Utf16ToUtf8Strict(std::u16string_view text, std::string& out);

// Length of a NUL-terminated UTF-16 string (nullptr counts as empty).
inline std::size_t WideLength(const char16_t* text) {
    if (!text) return 0;
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace platform
