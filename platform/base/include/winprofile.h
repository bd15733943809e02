#pragma once
// win.ini and private INI profiles.
//
// Files. win.ini is PlatformFolder("windows")/"win.ini". A private profile name without a folder
// ("Netlisten.INI") lies in that same folder, as the platform puts it in the Windows directory;
// a name with a folder is used as given; a NULL name means win.ini. Files are UTF-8 text
// (a byte-order mark is kept), "[section]" headers and "key=value" lines; names compare
// case-insensitively. Values are read without surrounding blanks and without one pair of
// enclosing quotes ('"' or '\''), as on the platform.
//
// Writing. Each write reads the current file, changes only the lines it must and replaces the
// file atomically (temporary file, fsync, rename) under an flock on "<file>.lock", so writers in
// several processes lose nothing. Comments (";") and every other line are kept, including lines
// without "=", a "[section" without "]" and a last line without a newline (read tolerantly too).
// A CR or LF inside a written section, key or value is replaced by a blank, so a value can never
// add lines. A NULL value deletes the key, a NULL key deletes the whole section. New files are
// owner-only.
//
// Reading into a buffer of nSize characters (bytes for the A forms):
//   - a value longer than the buffer is cut to nSize-1 characters plus the terminator, and
//     nSize-1 is returned (a character is never split in two);
//   - a missing value gives lpDefault (NULL means ""), without its trailing blanks;
//   - a NULL section lists the section names, a NULL key the section's keys, each followed by a
//     NUL and the list by a second NUL; the count returned excludes the final NUL. A list that
//     does not fit is cut, ends with two NULs, and nSize-2 is returned.
// GetProfileInt reads an optionally signed decimal number from the start of the value (0 when
// the value does not start with one; clamped to the 32-bit range) and returns the default when
// the key is missing.

#include "wintypes.h"

extern "C" {

PLATFORM_API DWORD GetProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                     LPWSTR lpReturnedString, DWORD nSize);
PLATFORM_API DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                                     DWORD nSize);
PLATFORM_API UINT GetProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault);
PLATFORM_API UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
PLATFORM_API BOOL WriteProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString);
PLATFORM_API BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);

PLATFORM_API DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                            LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
PLATFORM_API DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                            LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
PLATFORM_API UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
PLATFORM_API UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
PLATFORM_API BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                             LPCWSTR lpFileName);
PLATFORM_API BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                             LPCSTR lpFileName);

}  // extern "C"

#ifdef UNICODE
#define GetProfileString GetProfileStringW
#define GetProfileInt GetProfileIntW
#define WriteProfileString WriteProfileStringW
#define GetPrivateProfileString GetPrivateProfileStringW
#define GetPrivateProfileInt GetPrivateProfileIntW
#define WritePrivateProfileString WritePrivateProfileStringW
#else
#define GetProfileString GetProfileStringA
#define GetProfileInt GetProfileIntA
#define WriteProfileString WriteProfileStringA
#define GetPrivateProfileString GetPrivateProfileStringA
#define GetPrivateProfileInt GetPrivateProfileIntA
#define WritePrivateProfileString WritePrivateProfileStringA
#endif
