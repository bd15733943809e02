/*
 * Gives C++ code the Windows type names, constants and helper macros by aliasing fixed-width
 * standard integers, declaring handle pointer types and defining the small records that cross
 * layer interfaces. The UNICODE macro picks TCHAR and the _T/TEXT literal form together, so a
 * TCHAR string literal always matches LPCTSTR. A GUID can be written as numbers with DEFINE_GUID
 * or as text with DEFINE_GUID_TEXT. The text form goes through guid_from_text and hex_digit during
 * constant evaluation, so malformed text stops the build instead of yielding a wrong constant.
 */
#pragma once
// The Windows-shaped basic types, macros and status values every layer and deliverable uses.
// Sizes follow the 64-bit Windows model where they can be seen (LONG and DWORD are 32 bits,
// pointers and WPARAM/LPARAM 64 bits); wide characters are UTF-16 (char16_t).

#include <cstddef>
#include <cstdint>

// Gives a declaration's symbol default ELF visibility, so it stays exported from its shared
// library even under -fvisibility=hidden.
#define PLATFORM_API __attribute__((visibility("default")))

// Calling conventions have no meaning on this platform.
#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define __stdcall
#define __cdecl

#ifndef NULL
#define NULL nullptr
#endif

using BYTE = std::uint8_t;
using UCHAR = std::uint8_t;
using CHAR = char;
using CCHAR = char;
using WORD = std::uint16_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using INT = std::int32_t;
using BOOL = std::int32_t;
using BOOLEAN = std::uint8_t;
using FLOAT = float;
using DOUBLE = double;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORDLONG = std::uint64_t;
using DWORD64 = std::uint64_t;
using INT64 = std::int64_t;
using UINT64 = std::uint64_t;
using INT32 = std::int32_t;
using UINT32 = std::uint32_t;
using INT16 = std::int16_t;
using UINT16 = std::uint16_t;
using INT8 = std::int8_t;
using UINT8 = std::uint8_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using SSIZE_T = std::ptrdiff_t;
using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using LCID = DWORD;
using LANGID = WORD;
using ATOM = WORD;
using COLORREF = DWORD;

using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

using WCHAR = char16_t;
using OLECHAR = char16_t;
#ifdef UNICODE
using TCHAR = WCHAR;
#else
using TCHAR = char;
#endif

using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using PBYTE = BYTE*;
using LPBYTE = BYTE*;
using PWORD = WORD*;
using LPWORD = WORD*;
using PDWORD = DWORD*;
using LPDWORD = DWORD*;
using PLONG = LONG*;
using LPLONG = LONG*;
using PULONG = ULONG*;
using PBOOL = BOOL*;
using LPBOOL = BOOL*;
using PUINT = UINT*;
using LPSTR = char*;
using LPCSTR = const char*;
using PSTR = char*;
using PCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using LPTSTR = TCHAR*;
using LPCTSTR = const TCHAR*;
using PTSTR = TCHAR*;
using PCTSTR = const TCHAR*;

// Two steps, so that a macro argument such as __FILE__ expands before it is widened.
#define PLATFORM_WIDEN_(x) u##x
#define PLATFORM_WIDEN(x) PLATFORM_WIDEN_(x)
#ifdef UNICODE
// With UNICODE, TEXT("abc") becomes u"abc", a const char16_t array that converts to LPCWSTR;
// without it the literal stays narrow.
#define _T(x) PLATFORM_WIDEN(x)
#define TEXT(x) PLATFORM_WIDEN(x)
#else
#define _T(x) x
#define TEXT(x) x
#endif
#define _TEXT(x) _T(x)

// Handles are opaque pointers. Kernel objects (events, threads, files, semaphores) live in the
// base layer's handle table; window, module and registry handles belong to their layers.
using HANDLE = void*;
using PHANDLE = HANDLE*;
using LPHANDLE = HANDLE*;
// Each handle kind gets its own incomplete struct, so the compiler keeps HKEY, HINSTANCE and HWND
// apart as distinct pointer types, while HANDLE is void* and accepts any object pointer.
struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HWND__;
using HWND = HWND__*;
using HLOCAL = HANDLE;
using HGLOBAL = HANDLE;

// Every bit of this pointer is set (-1 widened to pointer size), so it never compares equal to
// NULL.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

// Puts the low byte of a in bits 0-7 and the low byte of b in bits 8-15, so MAKEWORD(0x34, 0x12)
// is 0x1234; MAKELONG does the same with words, and MAKELONG(0x5678, 0x1234) is 0x12345678.
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// Going through DWORD_PTR lets these take signed or pointer-width values such as LPARAM:
// LOWORD(-1) is 0xFFFF. HIWORD reads only bits 16-31 and ignores anything above bit 31.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xFF))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xFF))
// The primary language fills the low 10 bits and the sublanguage the bits above, so
// MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) is (1 << 10) | 0x09 = 0x0409.
#define MAKELANGID(p, s) (static_cast<WORD>((static_cast<WORD>(s) << 10) | static_cast<WORD>(p)))
#define MAKELCID(lang, sort) (static_cast<DWORD>((static_cast<DWORD>(static_cast<WORD>(sort)) << 16) | static_cast<DWORD>(static_cast<WORD>(lang))))
// Red goes in the low byte, then green, then blue, so RGB(0x12, 0x34, 0x56) is 0x00563412.
#define RGB(r, g, b) (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))

#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_ENGLISH_US 0x01
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LANG_USER_DEFAULT 0x0400

#define UNREFERENCED_PARAMETER(p) ((void)(p))

// The parameter binds only to a real array, so passing a pointer fails to compile instead of
// giving a wrong count; the result is a compile-time constant.
template <class T, std::size_t N>
constexpr std::size_t platform_array_count(T (&)[N]) { return N; }
#define _countof(a) platform_array_count(a)
#define ARRAYSIZE(a) platform_array_count(a)

// LowPart comes first so that, on a little-endian target, it overlays the low 32 bits of QuadPart;
// HighPart is signed here and unsigned in ULARGE_INTEGER.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME {
    // The 64-bit count is split into two halves, low half first; ((ULONGLONG)dwHighDateTime << 32)
    // | dwLowDateTime rebuilds it.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using PFILETIME = FILETIME*;
using LPFILETIME = FILETIME*;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using PSYSTEMTIME = SYSTEMTIME*;
using LPSYSTEMTIME = SYSTEMTIME*;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using PSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;
struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

// GUID with the platform's layout; its text form is "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using FMTID = GUID;
using UUID = GUID;
using LPGUID = GUID*;
using LPIID = IID*;
using LPCLSID = CLSID*;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// Compares field by field and Data4 byte by byte, so it is true only when all 16 bytes agree;
// IsEqualGUID and the IID and CLSID macros all route here.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
inline bool InlineIsEqualGUID(REFGUID a, REFGUID b) { return a == b; }

namespace platform {
// Parses "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" with or without braces at compile time.
constexpr int hex_digit(char c) {
    // Maps one hex digit of either case to 0-15. Any other character reaches the throw, which
    // makes the expression non-constant during constant evaluation.
    return (c >= '0' && c <= '9') ? c - '0'
         : (c >= 'a' && c <= 'f') ? c - 'a' + 10
         : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                  : throw "invalid hex digit in GUID text";
}
// For "{12345678-9abc-def0-1234-56789abcdef0}" this gives Data1 0x12345678, Data2 0x9abc, Data3
// 0xdef0 and Data4 {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0}; the same text without braces
// gives the same GUID.
template <std::size_t N>
constexpr GUID guid_from_text(const char (&text)[N]) {
    const char* s = text;
    if (*s == '{') ++s;
    // Reads exactly `digits` characters, four bits each, and advances the shared cursor s; at most
    // eight digits are read at once, so the value fits the 64-bit accumulator.
    auto hex = [&](int digits) {
        std::uint64_t v = 0;
        for (int i = 0; i < digits; ++i) v = (v << 4) | static_cast<std::uint64_t>(hex_digit(*s++));
        return v;
    };
    GUID g{};
    g.Data1 = static_cast<std::uint32_t>(hex(8));
    // A dash must follow each group. A wrong character throws, and under DEFINE_GUID_TEXT, whose
    // constant must be evaluated at compile time, that becomes a build error.
    if (*s++ != '-') throw "invalid GUID text";
    g.Data2 = static_cast<std::uint16_t>(hex(4));
    if (*s++ != '-') throw "invalid GUID text";
    g.Data3 = static_cast<std::uint16_t>(hex(4));
    if (*s++ != '-') throw "invalid GUID text";
    // The fourth text group fills Data4's first two bytes and the fifth group the remaining six,
    // two digits per byte.
    g.Data4[0] = static_cast<std::uint8_t>(hex(2));
    g.Data4[1] = static_cast<std::uint8_t>(hex(2));
    if (*s++ != '-') throw "invalid GUID text";
    for (int i = 2; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(hex(2));
    return g;
}
}  // namespace platform

// Defines a named GUID constant: DEFINE_GUID_TEXT(CLSID_Thing, "12345678-...").
#define DEFINE_GUID_TEXT(name, text) inline constexpr GUID name = ::platform::guid_from_text(text)
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL

#include "winerror.h"
