/*
 * Upper-cases UTF-16 text one unit at a time by fixed range rules, leaving every other character
 * as it is. FoldCaseUtf8 upper-cases pure ASCII byte by byte and otherwise round-trips through
 * UTF-16; EqualsIgnoringCase tries an exact match first and folds only on a mismatch.
 */
#include "case_fold.h"

#include "utf.h"

namespace platform::names {
namespace {

char16_t Upper(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    // Lower-case y with diaeresis has its capital at 0x178, outside Latin-1.
    if (c == 0xFF) return 0x178;
    // Latin Extended-A pairs capitals on even code points, 0x139..0x148 and 0x179..0x17E on odd.
    if (c >= 0x100 && c <= 0x137) return (c & 1) ? static_cast<char16_t>(c - 1) : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : static_cast<char16_t>(c - 1);
    if (c >= 0x14A && c <= 0x177) return (c & 1) ? static_cast<char16_t>(c - 1) : c;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
    // Final sigma folds to the same capital as ordinary sigma, so both spellings compare equal.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
    // Moves 0x450..0x45F to 0x400..0x40F, below the main capital block.
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    return c;
}

}  // namespace

std::u16string FoldCase(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) c = Upper(c);
    return out;
}

std::string FoldCaseUtf8(std::string_view text) {
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    if (ascii) {
        std::string out(text);
        for (auto& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
        return out;
    }
    return Utf16ToUtf8(FoldCase(Utf8ToUtf16(text)));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a == b || FoldCaseUtf8(a) == FoldCaseUtf8(b);
}

}  // namespace platform::names
