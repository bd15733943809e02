#pragma once
// FormatMessage over the system's message table (the Win32 errors, HRESULTs and WinSock errors
// the system shows, English texts ending in CR LF as the platform's do) or a caller's format.
//
// Inserts "%1".."%99" take an optional "!printf-format!" (default "!s!"): s is text of the call's
// width, S the other width, c, d, i, u, x, X, o with the modifiers h, l, ll and I64 (l is 32 bits
// as on Windows), flags, width and precision. Other escapes: "%0" ends the text without a line
// break, "%n" CR LF, "%r" CR, "%t" tab, "%%", "% ", "%.", "%!". Values come from a va_list, or
// with FORMAT_MESSAGE_ARGUMENT_ARRAY from an array of DWORD_PTR (cast to va_list*).
// Languages: 0, LANG_USER_DEFAULT (0x400), LANG_SYSTEM_DEFAULT (0x800) and US English (0x409);
// any other gives ERROR_RESOURCE_LANG_NOT_FOUND. A code without a text gives
// ERROR_MR_MID_NOT_FOUND (317); HRESULT_FROM_WIN32(n) shows the text of n.

#include <cstdarg>
#include <string>

#include "winmemory.h"
#include "wintypes.h"

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000u
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FFu

#define ERROR_MR_MID_NOT_FOUND 317L

extern "C" {
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is really a LPWSTR* that receives a LocalAlloc'd
// text (free it with LocalFree) and size is the least number of characters to allocate.
// Returns the characters stored without the terminator, 0 on failure.
PLATFORM_API DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                                  va_list* arguments);
PLATFORM_API DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                                  va_list* arguments);
}

#ifdef UNICODE
#define FormatMessage FormatMessageW
#else
#define FormatMessage FormatMessageA
#endif

namespace platform {

// The system's text for a code without its closing CR LF, or "Unknown error 0x%08lX" (the code
// in upper-case hexadecimal) when there is none: the text a COM error object shows.
PLATFORM_API std::u16string SystemMessageText(HRESULT code);

}  // namespace platform
