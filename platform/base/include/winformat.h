#pragma once
// The one printf-style formatter with the rules the system's format strings were written for
// (the Microsoft C runtime's), behind CString::Format, the event-log reporter, wsprintf and the
// char16_t swprintf family. The C library's printf reads several of these strings differently,
// so no system format string is ever handed to it.
//
// Rules:
// - %s and %c take the format's own width (char16_t text in a wide format, UTF-8 in a narrow
//   one); %S and %C the other width; %hs/%hc are always narrow, %ls/%lc/%ws/%wc always wide.
//   Text of the other width is converted (UTF-8 <-> UTF-16; invalid units become U+FFFD).
//   A NULL string prints "(null)". A precision limits the units read from the argument (a
//   multi-unit character is never cut in two). The 0 flag pads strings with zeros, as there.
// - Integers: %d %i %u %x %X %o with flags - + blank 0 #, width and precision (both may be *).
//   Length prefixes: hh, h, l (32 bits: long is 32-bit in that runtime), ll and I64 (64 bits),
//   I32 (32 bits), I, z, t, j (64 bits).
// - %p prints the pointer as 16 upper-case hex digits. %e %E %f %F %g %G %a %A take a double
//   (long double with L); only that one number is converted by the C library.
// - %% prints "%". %n is never honoured (nothing is written through the argument) and, like any
//   unknown conversion, is copied to the output as written.

#include <cstdarg>
#include <cstddef>
#include <string>

#include "wintypes.h"

namespace platform {

PLATFORM_API std::u16string FormatWideV(const char16_t* format, va_list args);
PLATFORM_API std::string FormatNarrowV(const char* format, va_list args);
PLATFORM_API std::u16string FormatWide(const char16_t* format, ...);
PLATFORM_API std::string FormatNarrow(const char* format, ...);

// The narrow counterparts of swprintf/vswprintf below for narrow callers (sprintf itself stays
// the C library's): at most count-1 bytes and a NUL; -1 when the text did not fit.
PLATFORM_API int sprintf_msvc(char* buffer, std::size_t count, const char* format, ...);
PLATFORM_API int vsprintf_msvc(char* buffer, std::size_t count, const char* format, va_list args);

}  // namespace platform

extern "C" {
// At most 1024 characters including the terminating NUL, as on the platform; returns the
// characters stored without the NUL.
PLATFORM_API int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
PLATFORM_API int wsprintfA(LPSTR buffer, LPCSTR format, ...);
PLATFORM_API int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args);
PLATFORM_API int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args);
}

// Overloads of the C library names for char16_t only (wchar_t is 32-bit here).
// swprintf/vswprintf: count is the buffer size in units; the text is always terminated; the
// result is the number of units written, or -1 when the text was cut.
PLATFORM_API int swprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...);
PLATFORM_API int vswprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list args);
// _snwprintf/_vsnwprintf keep the old runtime contract: up to count units; a terminator only
// when there is room for it; the length when the text fit (even without terminator), else -1.
PLATFORM_API int _snwprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...);
PLATFORM_API int _vsnwprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list args);

#ifdef UNICODE
#define wsprintf wsprintfW
#define wvsprintf wvsprintfW
#else
#define wsprintf wsprintfA
#define wvsprintf wvsprintfA
#endif
