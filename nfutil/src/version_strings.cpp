/*
 * Reads string fields from a file's version resource and compares dotted version numbers.
 * FileVersionInfo fixes a path at construction: either the running module's own path or a given
 * one capped at MAX_PATH. Each ReadString call loads the whole resource afresh, takes the first
 * language and code page pair, and queries that string table. Version texts are parsed into four
 * signed numbers and compared piece by piece.
 */
#include "nfutil/version_strings.h"

#include <array>
#include <climits>
#include <vector>

#include "winformat.h"
#include "winprocess.h"
#include "winver.h"

namespace nfutil {
namespace {

// Indexed by the numeric value of VersionField, so this order must match the order of that enum.
constexpr const char16_t* kFieldNames[] = {
    u"CompanyName",     u"FileDescription", u"FileVersion",     u"InternalName",
    u"LegalCopyright",  u"OriginalFilename", u"ProductName",    u"ProductVersion",
    u"Comments",        u"LegalTrademarks", u"PrivateBuild",    u"SpecialBuild",
};

using VersionNumbers = std::array<LONG, 4>;

bool IsSeparator(char16_t c) { return c == u'.' || c == u',' || c == u' '; }

// Leading digits (after an optional sign) as a 32-bit number; no digits give 0, overflow clamps.
LONG PieceToNumber(const char16_t* begin, const char16_t* end) {
    bool negative = false;
    if (begin < end && (*begin == u'+' || *begin == u'-')) negative = (*begin++ == u'-');
    long long value = 0;
    for (; begin < end && *begin >= u'0' && *begin <= u'9'; ++begin) {
        value = value * 10 + (*begin - u'0');
        // Stops once past INT_MAX + 1, which keeps long long from overflowing yet still lets
        // "-2147483648" reach INT_MIN exactly; for example "99999999999" clamps to INT_MAX and
        // "12a" gives 12.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<LONG>(value);
}

// Takes up to four pieces split at runs of '.', ',' or ' '; missing pieces stay 0 and any after
// the fourth are ignored, so "1, 2" gives {1,2,0,0} and a null text gives all zeros.
VersionNumbers ParseVersion(const char16_t* text) {
    VersionNumbers numbers{};
    if (!text) return numbers;
    const char16_t* p = text;
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        while (*p && IsSeparator(*p)) ++p;
        const char16_t* start = p;
        while (*p && !IsSeparator(*p)) ++p;
        if (p == start) break;
        numbers[index] = PieceToNumber(start, p);
    }
    return numbers;
}

// -1, 0 or 1 as a is below, equal to or above b.
int CompareVersions(const VersionNumbers& a, const VersionNumbers& b) {
    // Compares numbers, not text, so "1.2" is below "1.10" because 2 < 10.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

}  // namespace

FileVersionInfo::FileVersionInfo() {
    if (GetModuleFileNameW(nullptr, path_, MAX_PATH) == 0) path_[0] = 0;
    // Forces a terminator in case the name filled the whole buffer.
    path_[MAX_PATH - 1] = 0;
}

FileVersionInfo::FileVersionInfo(const char16_t* path) {
    std::size_t i = 0;
    for (; path && path[i] && i < MAX_PATH - 1; ++i) path_[i] = path[i];
    path_[i] = 0;
}

// Returns false only when the resource cannot be sized, allocated or opened at its root; otherwise
// it returns true, setting value only when the string is found and leaving it as the caller had it
// when not.
bool FileVersionInfo::ReadString(VersionField field, std::optional<std::u16string>& value) const {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path_, &ignored);
    if (size == 0) return false;
    std::vector<BYTE> block;
    try {
        block.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    GetFileVersionInfoW(path_, 0, size, block.data());

    void* root = nullptr;
    UINT rootLength = 0;
    if (!VerQueryValueW(block.data(), u"\\", &root, &rootLength)) return false;

    WORD* translation = nullptr;
    UINT translationLength = 0;
    WORD language = 0, codePage = 0;
    if (VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                       &translationLength) &&
        translation && translationLength >= 4) {
        // Only the first pair is used; four bytes hold exactly one language word and one code page
        // word.
        language = translation[0];
        codePage = translation[1];
    } else {
        // Without a translation list there is no string table to name: nothing is found.
        return true;
    }

    const int index = static_cast<int>(field);
    if (index < 0 || index >= static_cast<int>(std::size(kFieldNames))) return true;
    // For example, language 0x0409 and code page 0x04b0 give \StringFileInfo\040904b0\CompanyName.
    const std::u16string query =
        platform::FormatWide(u"\\StringFileInfo\\%04x%04x\\%s", language, codePage, kFieldNames[index]);
    char16_t* found = nullptr;
    UINT foundLength = 0;
    if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&found), &foundLength) && found)
        value = std::u16string(found);
    return true;
}

bool IsVersionInRange(const char16_t* version, const char16_t* minimum, const char16_t* maximum) {
    const VersionNumbers v = ParseVersion(version);
    // Both bounds are inclusive, and a null bound parses as 0.0.0.0.
    return CompareVersions(v, ParseVersion(minimum)) >= 0 && CompareVersions(v, ParseVersion(maximum)) <= 0;
}

}  // namespace nfutil
