#pragma once
// Text services: code-page conversion, string length/compare/copy, case mapping, the fixed
// user-locale comparison, blank trimming and debug output.
//
// Choices this layer fixes once:
// - Every narrow code page the system names (CP_ACP, CP_OEMCP, CP_THREAD_ACP, CP_UTF8) is UTF-8,
//   so conversions are lossless. Invalid input becomes U+FFFD unless the caller asks for errors
//   (MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS give ERROR_NO_UNICODE_TRANSLATION).
// - The user locale is fixed and never taken from the process (setlocale is global state).
//   CompareString, lstrcmp and lstrcmpi sort in three levels, like a word sort without the
//   hyphen rule:
//     1. base characters: controls, blanks, punctuation and symbols first (by code point), then
//        digits, then Latin letters alphabetically (accented Latin-1 and Latin Extended-A letters
//        sort with their base letter; thorn after z), then Greek, then Cyrillic, then everything
//        else by code point;
//     2. accents: the plain letter before its accented forms;
//     3. case: lower case before upper case (NORM_IGNORECASE skips this level).
//   A shorter string that is a prefix of the other sorts first.
// - Case mapping (CharUpper, CharLower, case-insensitive compares) covers ASCII, Latin-1,
//   Latin Extended-A, basic Greek and Cyrillic; other characters are left as they are. The narrow
//   forms work on UTF-8 in place (every mapped pair has the same UTF-8 length).
// - _stricmp, _strnicmp, _wcsicmp and _wcsnicmp fold ASCII letters only, as the C runtime does
//   in its default "C" locale.
// - Blanks for trimming (IsSpaceW, iswspace on char16_t): the Unicode White_Space set, that is
//   U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F,
//   U+205F and U+3000.
// - OutputDebugString writes to stderr only when the environment variable SONITRAK_DEBUG_OUTPUT
//   is set to a non-empty value; otherwise the text is dropped.

#include <concepts>
#include <cstddef>
#include <string_view>

#include "wintypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

#define NORM_IGNORECASE 0x00000001
#define NORM_IGNORENONSPACE 0x00000002
#define NORM_IGNORESYMBOLS 0x00000004
#define LINGUISTIC_IGNORECASE 0x00000010
#define LINGUISTIC_IGNOREDIACRITIC 0x00000020
#define SORT_STRINGSORT 0x00001000
#define NORM_IGNOREKANATYPE 0x00010000
#define NORM_IGNOREWIDTH 0x00020000
#define NORM_LINGUISTIC_CASING 0x08000000

#define LOCALE_INVARIANT 0x007F
#define LOCALE_NOUSEROVERRIDE 0x80000000u

extern "C" {

PLATFORM_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount,
                                     LPWSTR wide, int wideCount);
PLATFORM_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount,
                                     LPSTR multiByte, int multiByteCount, LPCSTR defaultChar,
                                     LPBOOL usedDefaultChar);

PLATFORM_API int lstrlenA(LPCSTR text);
PLATFORM_API int lstrlenW(LPCWSTR text);
PLATFORM_API int lstrcmpA(LPCSTR a, LPCSTR b);
PLATFORM_API int lstrcmpW(LPCWSTR a, LPCWSTR b);
PLATFORM_API int lstrcmpiA(LPCSTR a, LPCSTR b);
PLATFORM_API int lstrcmpiW(LPCWSTR a, LPCWSTR b);
PLATFORM_API LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int maxLength);
PLATFORM_API LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int maxLength);

// Lengths of -1 mean "up to the terminating NUL". Returns CSTR_* or 0 (see GetLastError).
PLATFORM_API int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int aCount, LPCWSTR b, int bCount);
PLATFORM_API int CompareStringA(LCID locale, DWORD flags, LPCSTR a, int aCount, LPCSTR b, int bCount);

// A pointer whose upper bits are zero is a single character in its low word, converted and
// returned the same way; otherwise the NUL-terminated text is converted in place.
PLATFORM_API LPWSTR CharUpperW(LPWSTR text);
PLATFORM_API LPSTR CharUpperA(LPSTR text);
PLATFORM_API LPWSTR CharLowerW(LPWSTR text);
PLATFORM_API LPSTR CharLowerA(LPSTR text);

PLATFORM_API int _stricmp(const char* a, const char* b);
PLATFORM_API int _strnicmp(const char* a, const char* b, std::size_t count);

PLATFORM_API void OutputDebugStringA(LPCSTR text);
PLATFORM_API void OutputDebugStringW(LPCWSTR text);

}  // extern "C"

PLATFORM_API int _wcsicmp(const char16_t* a, const char16_t* b);
PLATFORM_API int _wcsnicmp(const char16_t* a, const char16_t* b, std::size_t count);

namespace platform {

PLATFORM_API bool IsSpaceW(char16_t c);
// The text without leading and trailing blanks of the fixed set.
PLATFORM_API std::u16string_view TrimSpaceW(std::u16string_view text);

PLATFORM_API char16_t ToUpperW(char16_t c);
PLATFORM_API char16_t ToLowerW(char16_t c);

// The user-locale comparison on views: negative, zero or positive.
PLATFORM_API int CompareUserLocale(std::u16string_view a, std::u16string_view b, DWORD flags);

}  // namespace platform

// The fixed blank set above under the C library's name, for UTF-16 units only: a template so
// calls with wchar_t, wint_t or int still reach the C library without ambiguity.
template <class T>
    requires std::same_as<T, char16_t>
inline int iswspace(T c) {
    return platform::IsSpaceW(c) ? 1 : 0;
}

#ifdef UNICODE
#define lstrlen lstrlenW
#define lstrcmp lstrcmpW
#define lstrcmpi lstrcmpiW
#define lstrcpyn lstrcpynW
#define CompareString CompareStringW
#define CharUpper CharUpperW
#define CharLower CharLowerW
#define OutputDebugString OutputDebugStringW
#else
#define lstrlen lstrlenA
#define lstrcmp lstrcmpA
#define lstrcmpi lstrcmpiA
#define lstrcpyn lstrcpynA
#define CompareString CompareStringA
#define CharUpper CharUpperA
#define CharLower CharLowerA
#define OutputDebugString OutputDebugStringA
#endif
