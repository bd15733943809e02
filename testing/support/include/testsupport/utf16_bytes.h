// A text's bytes as a UTF-16 file or reply stores them, in either byte order (a byte-order mark
// is the text's own first character, U+FEFF, where one is wanted).
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

enum class ByteOrder { LittleEndian, BigEndian };

inline std::string Utf16Bytes(std::u16string_view text, ByteOrder order) {
    constexpr unsigned kBitsPerByte = 8;
    constexpr char16_t kLowByte = 0xFF;
    std::string bytes;
    bytes.reserve(2 * text.size());
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & kLowByte);
        const char high = static_cast<char>(unit >> kBitsPerByte);
        bytes += order == ByteOrder::LittleEndian ? low : high;
        bytes += order == ByteOrder::LittleEndian ? high : low;
    }
    return bytes;
}

}  // namespace testsupport
