#pragma once
// Shell folders, all inside the platform root:
//   CSIDL_COMMON_APPDATA   <root>/ProgramData
//   CSIDL_WINDOWS          <root>/windows          CSIDL_SYSTEM  <root>/windows/system32
//   CSIDL_PROGRAM_FILES    <root>/Program Files
//   CSIDL_APPDATA          <root>/Users/<login>/AppData/Roaming
//   CSIDL_LOCAL_APPDATA    <root>/Users/<login>/AppData/Local
//   CSIDL_PERSONAL         <root>/Users/<login>/Documents
// CSIDL_FLAG_CREATE creates a missing folder (and its parents) readable and writable by its
// owner only. Without it a missing folder gives HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) from
// the W form and S_FALSE (path filled in) from the A form; an unknown CSIDL gives E_INVALIDARG
// (W) or E_FAIL (A). CSIDL_FLAG_DONT_VERIFY returns the path without looking at the folder.

#include "wintypes.h"

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_FLAG_DONT_VERIFY 0x4000
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

extern "C" {
// path receives at most MAX_PATH characters with the terminator; it is emptied on failure.
PLATFORM_API HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
PLATFORM_API HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
// Creates a folder and its missing parents, owner-only. ERROR_SUCCESS, ERROR_ALREADY_EXISTS when
// the folder was there, ERROR_FILE_EXISTS when a file is in the way, ERROR_BAD_PATHNAME for a
// relative path. The security attributes are not applied: folders are never world-writable.
PLATFORM_API int SHCreateDirectoryExW(HWND owner, LPCWSTR path, const SECURITY_ATTRIBUTES* attributes);
PLATFORM_API int SHCreateDirectoryExA(HWND owner, LPCSTR path, const SECURITY_ATTRIBUTES* attributes);
}

#ifdef UNICODE
#define SHGetFolderPath SHGetFolderPathW
#define SHCreateDirectoryEx SHCreateDirectoryExW
#else
#define SHGetFolderPath SHGetFolderPathA
#define SHCreateDirectoryEx SHCreateDirectoryExA
#endif
