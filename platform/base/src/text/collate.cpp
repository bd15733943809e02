// The fixed user-locale comparison behind CompareString, lstrcmp and lstrcmpi (levels and order
// are described in wintext.h).
#include <cstdint>
#include <string>
#include <vector>

#include "utf.h"
#include "winlasterror.h"
#include "wintext.h"

namespace {

// Base letters of U+00C0..U+00FF and U+0100..U+017F; '*' marks a symbol, '{' thorn (after z).
constexpr char kLatin1Base[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUY{saaaaaaaceeeeiiiidnooooo*ouuuuy{y";
// Indexed by c - 0x100. Lower- and upper-case entries share a letter, so after folding they get
// the same primary weight.
constexpr char kLatinExtABase[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTt"
    "UuUuUuUuUuUuWwYyYZzZzZzs";
// These checks guarantee one entry per code point plus the NUL, so the index in Weigh never runs
// past the table.
static_assert(sizeof(kLatin1Base) == 64 + 1);
static_assert(sizeof(kLatinExtABase) == 128 + 1);

// Compared in three levels: primary first, then accent, then upper. symbol marks weights that
// NORM_IGNORESYMBOLS drops.
struct Weights {
    std::uint32_t primary;
    std::uint16_t accent;
    std::uint8_t upper;
    bool symbol;
};

// Script bands are 0x10000 apart, so a band plus any UTF-16 unit stays inside that band. kSymbols
// + 0xFFFF is 0x1FFFF, which is below kDigits. The resulting order is symbols, digits, Latin,
// Greek, Cyrillic, then others.
enum : std::uint32_t {
    kSymbols = 0x10000,
    kDigits = 0x20000,
    kLatin = 0x30000,
    kGreek = 0x40000,
    kCyrillic = 0x50000,
    kOther = 0x60000,
};

// For example, 0xC9 gets base 'E', primary kLatin + 4, accent 0xE9 and upper 1. Plain 'e' gets the
// same primary with accent 0 and upper 0. So "e" sorts before 0xE9 on accent and before "E" on
// case.
Weights Weigh(char16_t c) {
    char base = 0;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) base = static_cast<char>(c);
    else if (c >= 0xC0 && c <= 0xFF) base = kLatin1Base[c - 0xC0];
    else if (c >= 0x100 && c <= 0x17F) base = kLatinExtABase[c - 0x100];
    // Table entries marked as symbols fall through to the symbol test below, which covers 0xD7 and
    // 0xF7.
    if (base == '*') base = 0;

    if (base) {
        const bool plain = c < 0x80;
        // OR-ing 0x20 lowers an ASCII capital. '{' stays as it is, so thorn gets primary kLatin +
        // 26, just after z at 25.
        const char lower = base == '{' ? '{' : static_cast<char>(base | 0x20);
        const bool upper = base == '{' ? (c == 0xDE) : (base >= 'A' && base <= 'Z');
        return {kLatin + static_cast<std::uint32_t>(lower - 'a'),
                static_cast<std::uint16_t>(plain ? 0 : platform::ToLowerW(c)), static_cast<std::uint8_t>(upper),
                false};
    }
    if (c >= u'0' && c <= u'9') return {kDigits + (c - u'0'), 0, 0, false};
    // ASCII letters and digits have already returned, so every remaining ASCII unit lands here as
    // a symbol, along with Latin-1 punctuation.
    const bool symbol = c < 0x80 || (c >= 0x80 && c <= 0xBF) || c == 0xD7 || c == 0xF7 ||
                        (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F);
    if (symbol) return {kSymbols + c, 0, 0, true};
    // Greek and Cyrillic use the lower-case form as the primary weight, so case only matters at
    // the third level.
    const char16_t lower = platform::ToLowerW(c);
    const std::uint8_t upper = lower != c ? 1 : 0;
    if (c >= 0x370 && c <= 0x3FF) return {kGreek + lower, 0, upper, false};
    if (c >= 0x400 && c <= 0x4FF) return {kCyrillic + lower, 0, upper, false};
    // Everything else orders by its raw code unit and has no accent or case level.
    return {kOther + c, 0, 0, false};
}

int Sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// When symbols are ignored they are removed before the compare, so "a-b" weighs the same as "ab".
std::vector<Weights> WeighAll(std::u16string_view text, bool ignoreSymbols) {
    std::vector<Weights> out;
    out.reserve(text.size());
    for (char16_t c : text) {
        Weights w = Weigh(c);
        if (ignoreSymbols && w.symbol) continue;
        out.push_back(w);
    }
    return out;
}

// Only the symbol, nonspace/diacritic and case flags change the result. The other listed flags are
// accepted without effect.
constexpr DWORD kKnownFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | LINGUISTIC_IGNORECASE |
                              LINGUISTIC_IGNOREDIACRITIC | SORT_STRINGSORT | NORM_IGNOREKANATYPE |
                              NORM_IGNOREWIDTH | NORM_LINGUISTIC_CASING;

// Maps -1, 0 and 1 to 1, 2 and 3, the CompareString result codes.
int ToCstr(int sign) { return sign + 2; }

}  // namespace

namespace platform {

// The primary pass runs over all weights, and length is decided before accents and case. For
// example, 0xE9 against "ea" gives -1, and "resume" against a fully accented form differs only in
// the accent pass.
int CompareUserLocale(std::u16string_view a, std::u16string_view b, DWORD flags) {
    const bool ignoreSymbols = flags & NORM_IGNORESYMBOLS;
    const std::vector<Weights> wa = WeighAll(a, ignoreSymbols);
    const std::vector<Weights> wb = WeighAll(b, ignoreSymbols);
    const std::size_t common = wa.size() < wb.size() ? wa.size() : wb.size();
    for (std::size_t i = 0; i < common; ++i)
        if (wa[i].primary != wb[i].primary) return Sign(static_cast<long long>(wa[i].primary) - wb[i].primary);
    if (wa.size() != wb.size()) return wa.size() < wb.size() ? -1 : 1;
    if (!(flags & (NORM_IGNORENONSPACE | LINGUISTIC_IGNOREDIACRITIC))) {
        for (std::size_t i = 0; i < common; ++i)
            if (wa[i].accent != wb[i].accent) return Sign(static_cast<long long>(wa[i].accent) - wb[i].accent);
    }
    if (!(flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE))) {
        for (std::size_t i = 0; i < common; ++i)
            if (wa[i].upper != wb[i].upper) return Sign(static_cast<int>(wa[i].upper) - wb[i].upper);
    }
    return 0;
}

}  // namespace platform

extern "C" {

int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int aCount, LPCWSTR b, int bCount) {
    if (!a || !b || aCount < -1 || bCount < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags & ~kKnownFlags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // A count of -1 means the string is NUL-terminated. locale is not consulted.
    const std::u16string_view va(a, aCount == -1 ? platform::WideLength(a) : static_cast<std::size_t>(aCount));
    const std::u16string_view vb(b, bCount == -1 ? platform::WideLength(b) : static_cast<std::size_t>(bCount));
    return ToCstr(platform::CompareUserLocale(va, vb, flags));
}

int CompareStringA(LCID locale, DWORD flags, LPCSTR a, int aCount, LPCSTR b, int bCount) {
    if (!a || !b || aCount < -1 || bCount < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags & ~kKnownFlags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // Narrow input is converted leniently, so bad bytes compare as U+FFFD.
    const std::u16string wa =
        platform::Utf8ToUtf16(aCount == -1 ? std::string_view(a) : std::string_view(a, static_cast<std::size_t>(aCount)));
    const std::u16string wb =
        platform::Utf8ToUtf16(bCount == -1 ? std::string_view(b) : std::string_view(b, static_cast<std::size_t>(bCount)));
    return ToCstr(platform::CompareUserLocale(wa, wb, flags));
}

// NULL compares as the empty string.
int lstrcmpW(LPCWSTR a, LPCWSTR b) {
    // Returns -1, 0 or 1 directly, not the CompareString codes.
    return platform::CompareUserLocale(a ? a : u"", b ? b : u"", 0);
}
int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    return platform::CompareUserLocale(a ? a : u"", b ? b : u"", NORM_IGNORECASE);
}
int lstrcmpA(LPCSTR a, LPCSTR b) {
    return platform::CompareUserLocale(platform::Utf8ToUtf16(a ? a : ""), platform::Utf8ToUtf16(b ? b : ""), 0);
}
int lstrcmpiA(LPCSTR a, LPCSTR b) {
    return platform::CompareUserLocale(platform::Utf8ToUtf16(a ? a : ""), platform::Utf8ToUtf16(b ? b : ""),
                                       NORM_IGNORECASE);
}

}  // extern "C"
