#pragma once
// File version information. Each module carries its version block as text in the ELF section
// ".sonitrak_version" (see cmake/VersionInfo.cmake). GetFileVersionInfo lays the block out in the
// caller's buffer and VerQueryValue returns pointers into that buffer:
//   "\"                                  VS_FIXEDFILEINFO
//   "\VarFileInfo\Translation"           DWORD list: language in the low word, code page in the high
//   "\StringFileInfo\040904b0\<Name>"    the string; length in characters with the terminator
// Names are case-insensitive. A file without the section gives ERROR_RESOURCE_DATA_NOT_FOUND, a
// file that is not a well-formed ELF module ERROR_BAD_FORMAT. A buffer smaller than the size
// GetFileVersionInfoSize gave fails with ERROR_INSUFFICIENT_BUFFER (nothing half-written).
// VerQueryValue checks every offset of the block against its recorded size, so a damaged block
// answers FALSE rather than reading astray.

#include "wintypes.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define VS_FFI_FILEFLAGSMASK 0x0000003Fu
#define VOS_UNKNOWN 0x00000000u
#define VOS__WINDOWS32 0x00000004u
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_UNKNOWN 0x00000000u
#define VFT_APP 0x00000001u
#define VFT_DLL 0x00000002u

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

extern "C" {
// handle receives 0.
PLATFORM_API DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
PLATFORM_API DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
PLATFORM_API BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
PLATFORM_API BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD length, LPVOID data);
// The W form returns UTF-16 strings, the A form UTF-8 (lengths in bytes with the terminator).
PLATFORM_API BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length);
PLATFORM_API BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length);
}

#ifdef UNICODE
#define GetFileVersionInfoSize GetFileVersionInfoSizeW
#define GetFileVersionInfo GetFileVersionInfoW
#define VerQueryValue VerQueryValueW
#else
#define GetFileVersionInfoSize GetFileVersionInfoSizeA
#define GetFileVersionInfo GetFileVersionInfoA
#define VerQueryValue VerQueryValueA
#endif
