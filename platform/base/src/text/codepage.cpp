// MultiByteToWideChar / WideCharToMultiByte: every narrow code page is UTF-8 here.
#include <cstring>
#include <string>

#include "utf.h"
#include "winlasterror.h"
#include "wintext.h"

namespace {

// All four code page identifiers are treated as UTF-8, and any other page is rejected.
bool IsUtf8Page(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

// Copies the converted units out with the platform's counting rules: a zero-sized output asks
// for the size; too small an output fails with ERROR_INSUFFICIENT_BUFFER.
template <class Ch>
int Deliver(const std::basic_string<Ch>& converted, Ch* out, int outCount) {
    // A size above INT32_MAX cannot be returned as an int, so the call fails.
    if (converted.size() > static_cast<std::size_t>(INT32_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int needed = static_cast<int>(converted.size());
    // A zero count returns the needed size without touching out, so out may be null then.
    if (outCount == 0) return needed;
    if (needed > outCount) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // No terminator is added. A NUL appears only when the input count included one.
    std::memcpy(out, converted.data(), converted.size() * sizeof(Ch));
    return needed;
}

}  // namespace

extern "C" {

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount, LPWSTR wide,
                        int wideCount) {
    if (!IsUtf8Page(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD known = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    // For CP_UTF8, only MB_ERR_INVALID_CHARS is allowed. For the other pages, the remaining known
    // flags are accepted but have no effect on the conversion.
    if ((flags & ~known) != 0 || (codePage == CP_UTF8 && (flags & ~MB_ERR_INVALID_CHARS) != 0)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // Input and output at the same address are refused, because the conversion would read what it
    // overwrites.
    if (!multiByte || multiByteCount == 0 || multiByteCount < -1 || wideCount < 0 ||
        (wideCount > 0 && !wide) ||
        (wideCount > 0 && static_cast<const void*>(multiByte) == static_cast<const void*>(wide))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // -1 converts the terminating NUL too, so the count includes it.
    const std::size_t length =
        multiByteCount == -1 ? std::strlen(multiByte) + 1 : static_cast<std::size_t>(multiByteCount);
    const std::string_view input(multiByte, length);
    std::u16string converted;
    // With MB_ERR_INVALID_CHARS, any bad byte fails the call. Without it, each bad byte becomes
    // U+FFFD.
    if (flags & MB_ERR_INVALID_CHARS) {
        if (!platform::Utf8ToUtf16Strict(input, converted)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        converted = platform::Utf8ToUtf16(input);
    }
    return Deliver(converted, wide, wideCount);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multiByte,
                        int multiByteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    if (!IsUtf8Page(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD known = WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_ERR_INVALID_CHARS |
                        WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS;
    // As for MultiByteToWideChar, CP_UTF8 allows only WC_ERR_INVALID_CHARS, and the other known
    // flags are accepted without effect.
    if ((flags & ~known) != 0 || (codePage == CP_UTF8 && (flags & ~WC_ERR_INVALID_CHARS) != 0)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // UTF-8 never needs a default character; the platform refuses one for CP_UTF8.
    if (codePage == CP_UTF8 && (defaultChar || usedDefaultChar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!wide || wideCount == 0 || wideCount < -1 || multiByteCount < 0 ||
        (multiByteCount > 0 && !multiByte) ||
        (multiByteCount > 0 && static_cast<const void*>(multiByte) == static_cast<const void*>(wide))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t length =
        wideCount == -1 ? platform::WideLength(wide) + 1 : static_cast<std::size_t>(wideCount);
    const std::u16string_view input(wide, length);
    std::string converted;
    // The strict pass decides whether a lone surrogate exists. Only then is the lenient pass run
    // to substitute U+FFFD.
    const bool valid = platform::Utf16ToUtf8Strict(input, converted);
    if (!valid) {
        if (flags & WC_ERR_INVALID_CHARS) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        converted = platform::Utf16ToUtf8(input);
    }
    // A lone surrogate became U+FFFD: the nearest thing to a "default character" here.
    if (usedDefaultChar) *usedDefaultChar = valid ? FALSE : TRUE;
    return Deliver(converted, multiByte, multiByteCount);
}

}  // extern "C"
