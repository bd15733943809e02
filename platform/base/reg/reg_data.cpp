/*
 * Converts between the text the tool takes or prints and the byte form of registry values.
 * ParseData turns data text into value bytes for the types kTypes marks writable, and FormatData
 * turns stored bytes back into text. WritableType, WritableTypeNames and TypeName all read the
 * same table, so the accepted names, the list shown in errors and the displayed names agree.
 * Strings are stored as little-endian UTF-16 with a zero terminator and numbers as little-endian
 * integers; a REG_MULTI_SZ list ends with one extra terminator.
 */
#include "reg_data.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "utf.h"
#include "winreg.h"

namespace regtool {
namespace {

struct NamedType {
    DWORD type;
    const char* name;
    bool writable;
};

// Only the first six entries are writable, and WritableTypeNames lists them in this order; the
// others are here so TypeName can name them.
constexpr NamedType kTypes[] = {
    {REG_SZ, "REG_SZ", true},
    {REG_EXPAND_SZ, "REG_EXPAND_SZ", true},
    {REG_MULTI_SZ, "REG_MULTI_SZ", true},
    {REG_DWORD, "REG_DWORD", true},
    {REG_QWORD, "REG_QWORD", true},
    {REG_BINARY, "REG_BINARY", true},
    {REG_NONE, "REG_NONE", false},
    {REG_DWORD_BIG_ENDIAN, "REG_DWORD_BIG_ENDIAN", false},
    {REG_LINK, "REG_LINK", false},
    {REG_RESOURCE_LIST, "REG_RESOURCE_LIST", false},
};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

void AppendUtf16(std::vector<BYTE>& bytes, std::u16string_view text) {
    for (const char16_t c : text) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        // Low byte first, so u'A' (0x0041) becomes 41 00.
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
}

// The text as UTF-16 bytes with its terminator; false when it is not UTF-8.
bool StringData(std::string_view text, std::vector<BYTE>& bytes) {
    std::u16string wide;
    if (!platform::Utf8ToUtf16Strict(text, wide)) return false;
    AppendUtf16(bytes, wide);
    // A view of length 1 over u"" is one zero unit, so "ab" ends up as 61 00 62 00 00 00.
    AppendUtf16(bytes, std::u16string_view(u"", 1));
    return true;
}

// A number in decimal or as 0x and hex digits, no sign, no larger than `largest`.
bool ParseNumber(std::string_view text, std::uint64_t largest, std::uint64_t& number) {
    int base = 10;
    // "0x" alone stays in base 10, where from_chars stops at the x and the end check fails. The
    // whole text must be consumed, and a value beyond 64 bits fails with result_out_of_range. With
    // the REG_DWORD limit, "0xFFFFFFFF" passes and "4294967296" does not.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    return error == std::errc() && end == text.data() + text.size() && number <= largest;
}

void AppendLittleEndian(std::vector<BYTE>& bytes, std::uint64_t number, std::size_t size) {
    // 0x12345678 with size 4 gives 78 56 34 12.
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<BYTE>(number >> (8 * i)));
}

// With separator "|", "a|b" becomes 61 00 00 00 62 00 00 00 00 00. Empty text skips the loop and
// leaves only the closing terminator.
bool MultiStringData(std::string_view text, std::string_view separator, std::vector<BYTE>& bytes, std::string& error) {
    for (std::size_t start = 0; !text.empty();) {
        const std::size_t at = text.find(separator, start);
        const std::string_view item = text.substr(start, at == std::string_view::npos ? at : at - start);
        // The list ends at its first empty string, so one inside it would lose the rest.
        if (item.empty()) {
            error = "a REG_MULTI_SZ value cannot hold an empty string (a separator at the start or the end, or two "
                    "in a row).";
            return false;
        }
        if (!StringData(item, bytes)) {
            error = "the data is not UTF-8 text.";
            return false;
        }
        if (at == std::string_view::npos) break;
        start = at + separator.size();
    }
    AppendUtf16(bytes, std::u16string_view(u"", 1));
    return true;
}

// The text must have an even length: "0aff10" gives 0A FF 10, and empty text gives no bytes. A bad
// pair returns false with the earlier pairs still in bytes.
bool BinaryData(std::string_view text, std::vector<BYTE>& bytes) {
    if (text.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (error != std::errc() || end != text.data() + i + 2) return false;
        bytes.push_back(static_cast<BYTE>(value));
    }
    return true;
}

std::string HexPairs(const std::vector<BYTE>& bytes) {
    std::string text;
    char pair[3];
    for (const BYTE b : bytes) {
        // Digits are upper-case with no separators, so {0x0a, 0xff} gives "0AFF"; pair holds two
        // digits and the terminator.
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text;
}

// The UTF-16 strings of string data, each without its terminator (stored data may lack one).
std::vector<std::u16string> Strings(const std::vector<BYTE>& bytes) {
    // The first characters go into the initial empty string, and each zero unit opens the next
    // one. Trailing empties are then dropped, so "a\0b\0\0" gives {"a", "b"} and unterminated data
    // still yields its text. An odd last byte is ignored.
    std::vector<std::u16string> strings(1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == u'\0')
            strings.emplace_back();
        else
            strings.back() += c;
    }
    while (!strings.empty() && strings.back().empty()) strings.pop_back();
    return strings;
}

}  // namespace

std::optional<DWORD> WritableType(std::string_view name) {
    for (const NamedType& t : kTypes)
        if (t.writable && SameLetters(name, t.name)) return t.type;
    return std::nullopt;
}

std::string WritableTypeNames() {
    std::string names;
    for (const NamedType& t : kTypes) {
        if (!t.writable) continue;
        if (!names.empty()) names += ", ";
        names += t.name;
    }
    return names;
}

std::string TypeName(DWORD type) {
    for (const NamedType& t : kTypes)
        if (t.type == type) return t.name;
    // A type not in kTypes is shown by its number, as REG_TYPE_ followed by the decimal value.
    return "REG_TYPE_" + std::to_string(type);
}

bool ParseData(DWORD type, std::string_view text, std::string_view separator, std::vector<BYTE>& bytes,
               std::string& error) {
    bytes.clear();
    std::uint64_t number = 0;
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            if (StringData(text, bytes)) return true;
            error = "the data is not UTF-8 text.";
            return false;
        case REG_MULTI_SZ:
            if (separator.empty()) separator = kDefaultSeparator;
            return MultiStringData(text, separator, bytes, error);
        case REG_DWORD:
            // Empty text stores zero, because number starts at 0: four zero bytes for REG_DWORD
            // and eight for REG_QWORD.
            if (text.empty() || ParseNumber(text, std::numeric_limits<std::uint32_t>::max(), number)) {
                AppendLittleEndian(bytes, number, sizeof(std::uint32_t));
                return true;
            }
            error = "REG_DWORD data is a number from 0 to 4294967295, in decimal or as 0x and hex digits.";
            return false;
        case REG_QWORD:
            if (text.empty() || ParseNumber(text, std::numeric_limits<std::uint64_t>::max(), number)) {
                AppendLittleEndian(bytes, number, sizeof(std::uint64_t));
                return true;
            }
            error = "REG_QWORD data is a number from 0 to 18446744073709551615, in decimal or as 0x and hex digits.";
            return false;
        case REG_BINARY:
            if (BinaryData(text, bytes)) return true;
            bytes.clear();
            error = "REG_BINARY data is pairs of hex digits, one pair a byte (\"0aff10\").";
            return false;
        default:
            error = TypeName(type) + " values cannot be written with this tool.";
            return false;
    }
}

std::string FormatData(DWORD type, const std::vector<BYTE>& bytes) {
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ: {
            const auto strings = Strings(bytes);
            return strings.empty() ? std::string() : platform::Utf16ToUtf8(strings.front());
        }
        case REG_MULTI_SZ: {
            std::string text;
            for (const auto& s : Strings(bytes)) {
                // Joining with kDefaultSeparator gives text that ParseData, using the default
                // separator, splits back into the same list, as long as no string holds the
                // separator.
                if (!text.empty()) text += kDefaultSeparator;
                text += platform::Utf16ToUtf8(s);
            }
            return text;
        }
        case REG_DWORD:
        case REG_QWORD:
            // Data of the right length for its type prints as lower-case hex, so bytes 78 56 34 12
            // become "0x12345678"; any other length falls back to hex pairs.
            if (bytes.size() == (type == REG_DWORD ? sizeof(std::uint32_t) : sizeof(std::uint64_t))) {
                std::uint64_t number = 0;
                for (std::size_t i = 0; i < bytes.size(); ++i) number |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
                char text[24];
                std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(number));
                return text;
            }
            return HexPairs(bytes);
        default:
            return HexPairs(bytes);
    }
}

}  // namespace regtool
