// Case mapping over ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic; CharUpper and
// CharLower; the C runtime's ASCII-folding case-insensitive compares.
#include <cctype>
#include <cstdint>
#include <string>

#include "utf.h"
#include "wintext.h"

namespace platform {

// Maps one UTF-16 unit to lower case by fixed offsets. For example, 'A' becomes 'a', 0xC0 becomes
// 0xE0, 0x178 becomes 0xFF, 0x100 becomes 0x101, 0x391 becomes 0x3B1, 0x410 becomes 0x430 and
// 0x400 becomes 0x450. Anything outside these ranges is returned unchanged.
char16_t ToLowerW(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    // Below 0xC0, only the ASCII capitals change.
    if (c < 0xC0) return c;
    // 0xC0..0xDE shifts by 32, except 0xD7, which has no case partner.
    if (c <= 0xDE) return c == 0xD7 ? c : static_cast<char16_t>(c + 32);
    if (c == 0x178) return 0xFF;
    // Latin Extended-A alternates upper/lower in runs; dotted capital I (U+0130) is left alone
    // because its lower case would change the character's meaning.
    if ((c >= 0x100 && c <= 0x137 && c % 2 == 0 && c != 0x130) || (c >= 0x14A && c <= 0x177 && c % 2 == 0))
        return static_cast<char16_t>(c + 1);
    // In these two runs the capitals sit on odd code points, the opposite of the runs above. So
    // 0x139 becomes 0x13A.
    if ((c >= 0x139 && c <= 0x148 && c % 2 == 1) || (c >= 0x179 && c <= 0x17E && c % 2 == 1))
        return static_cast<char16_t>(c + 1);
    // 0x3A2 is excluded, so no code point lowers to 0x3C2. ToUpperW handles 0x3C2 separately.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
    if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
    if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
    return c;
}

// Mirrors ToLowerW, with 0xFF becoming 0x178 and 0x131 left alone as the counterpart of 0x130.
// 0xDF lies below 0xE0 and is returned unchanged.
char16_t ToUpperW(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    if (c < 0xE0) return c;
    if (c <= 0xFE) return c == 0xF7 ? c : static_cast<char16_t>(c - 32);
    if (c == 0xFF) return 0x178;
    if ((c >= 0x101 && c <= 0x137 && c % 2 == 1 && c != 0x131) || (c >= 0x14B && c <= 0x177 && c % 2 == 1))
        return static_cast<char16_t>(c - 1);
    if ((c >= 0x13A && c <= 0x148 && c % 2 == 0) || (c >= 0x17A && c <= 0x17E && c % 2 == 0))
        return static_cast<char16_t>(c - 1);
    // Plain subtraction would give 0x3A2, which the lower-case table skips. So 0x3C2 maps to 0x3A3
    // instead.
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (c >= 0x3B1 && c <= 0x3CB) return static_cast<char16_t>(c - 32);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
    // 0x450..0x45F becomes 0x400..0x40F, which undoes the +80 in ToLowerW.
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
    return c;
}

}  // namespace platform

namespace {

// Any pointer value below 0x10000 is taken as a character packed into the pointer, not as an
// address. So (LPWSTR)0x61 stands for 'a'.
bool IsSingleCharacter(const void* text) { return (reinterpret_cast<std::uintptr_t>(text) >> 16) == 0; }

template <char16_t (*Map)(char16_t)>
LPWSTR MapWide(LPWSTR text) {
    if (IsSingleCharacter(text)) {
        // The mapped character is returned packed the same way, and no memory is touched.
        const auto c = static_cast<char16_t>(reinterpret_cast<std::uintptr_t>(text) & 0xFFFF);
        return reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(Map(c)));
    }
    // Maps in place up to the terminating NUL.
    for (char16_t* p = text; *p; ++p) *p = Map(*p);
    return text;
}

// UTF-8 in place: every pair the mapping knows has the same encoded length, so a character is
// rewritten only when its mapped form fits exactly where it was.
template <char16_t (*Map)(char16_t)>
LPSTR MapNarrow(LPSTR text) {
    if (IsSingleCharacter(text)) {
        const auto c = static_cast<unsigned char>(reinterpret_cast<std::uintptr_t>(text) & 0xFF);
        // A lone byte of 0x80 or more is not a whole UTF-8 character, so it is returned unmapped.
        const char16_t mapped = c < 0x80 ? Map(c) : c;
        return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(mapped));
    }
    std::size_t i = 0;
    while (text[i]) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Continuation bytes and invalid lead bytes count as length 1, so the walk always
        // advances.
        std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
        std::size_t available = 1;
        while (available < length && text[i + available]) ++available;
        // A sequence cut short by the terminator is shortened, so reads and writes never pass the
        // NUL.
        if (available < length) length = available;
        const std::u16string wide = platform::Utf8ToUtf16(std::string_view(text + i, length));
        // Only a sequence that decodes to one UTF-16 unit is mapped. A 4-byte sequence gives a
        // surrogate pair and is left unchanged. For example, C3 A9 decodes to U+00E9, uppercases
        // to U+00C9 and re-encodes as C3 89, which has the same length and is written back.
        if (wide.size() == 1) {
            const std::string mapped = platform::Utf16ToUtf8(std::u16string(1, Map(wide[0])));
            if (mapped.size() == length) mapped.copy(text + i, length);
        }
        i += length;
    }
    return text;
}

// Folds only A-Z, so non-ASCII letters compare by their raw value.
int FoldAscii(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

}  // namespace

extern "C" {

LPWSTR CharUpperW(LPWSTR text) { return MapWide<platform::ToUpperW>(text); }
LPWSTR CharLowerW(LPWSTR text) { return MapWide<platform::ToLowerW>(text); }
LPSTR CharUpperA(LPSTR text) { return MapNarrow<platform::ToUpperW>(text); }
LPSTR CharLowerA(LPSTR text) { return MapNarrow<platform::ToLowerW>(text); }

// Compares folded unsigned bytes and returns their difference. "Abc" against "abD" gives 'c' - 'd'
// = -1. Once the bytes are equal and zero, both strings have ended.
int _strnicmp(const char* a, const char* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const int ca = FoldAscii(static_cast<unsigned char>(a[i]));
        const int cb = FoldAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
        if (ca == 0) break;
    }
    return 0;
}

// The largest size_t as the count means only a NUL ends the compare.
int _stricmp(const char* a, const char* b) { return _strnicmp(a, b, static_cast<std::size_t>(-1)); }

}  // extern "C"

// Works like _strnicmp over UTF-16 units, so 0xC9 and 0xE9 still compare as different.
int _wcsnicmp(const char16_t* a, const char16_t* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const int ca = FoldAscii(a[i]);
        const int cb = FoldAscii(b[i]);
        if (ca != cb) return ca - cb;
        if (ca == 0) break;
    }
    return 0;
}

int _wcsicmp(const char16_t* a, const char16_t* b) { return _wcsnicmp(a, b, static_cast<std::size_t>(-1)); }
