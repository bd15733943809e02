// String length and copy helpers, the fixed blank set and trimming.
#include <cstring>

#include "utf.h"
#include "wintext.h"

namespace platform {

// A fixed blank set: the ASCII controls 0x09..0x0D, space, NEL, no-break space and the Unicode
// space separators.
bool IsSpaceW(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The result is a view into the same storage. All-blank or empty input yields an empty view.
std::u16string_view TrimSpaceW(std::u16string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpaceW(text[begin])) ++begin;
    while (end > begin && IsSpaceW(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace platform

namespace {

// Copies at most maxLength - 1 units and always terminates. With maxLength 4, "hello" becomes
// "hel". A null source gives an empty string.
template <class Ch>
Ch* CopyBounded(Ch* destination, const Ch* source, int maxLength) {
    // A null destination or a maxLength of 0 or less writes nothing.
    if (!destination || maxLength <= 0) return destination;
    int i = 0;
    if (source)
        for (; i < maxLength - 1 && source[i]; ++i) destination[i] = source[i];
    destination[i] = 0;
    return destination;
}

}  // namespace

extern "C" {

// A null string counts as length 0.
int lstrlenA(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }
int lstrlenW(LPCWSTR text) { return static_cast<int>(platform::WideLength(text)); }

LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int maxLength) {
    return CopyBounded(destination, source, maxLength);
}
LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int maxLength) {
    return CopyBounded(destination, source, maxLength);
}

}  // extern "C"
