#pragma once
// Modules, the command line, the user and computer, the Windows folders, environment variables
// and UUIDs.
//
// Rules of this platform:
// - An HMODULE is the dynamic loader's handle of a loaded object (dlopen); GetModuleHandle(NULL)
//   is the main program's, and a NULL module given to GetModuleFileName or GetProcAddress means
//   the main program too. GetModuleHandle does not add a reference; LoadLibrary does and
//   FreeLibrary drops one. GetProcAddress finds only what the module itself defines, not what
//   it merely links to. Module file names are absolute paths with "/"; the main program's is
//   /proc/self/exe resolved. Library names take "\" as "/" and are found the loader's way.
// - Functions that fill a caller's buffer with a name follow the platform: GetModuleFileName
//   truncates, terminates, returns the buffer size and sets ERROR_INSUFFICIENT_BUFFER; the
//   others fail with ERROR_INSUFFICIENT_BUFFER (ERROR_BUFFER_OVERFLOW for the computer name)
//   and report the size needed.
// - The computer name is the host name up to its first dot, in upper case, at most 15
//   characters. The Windows folder is PlatformFolder("windows"), the system folder
//   PlatformFolder("windows/system32").
// - UuidCreateSequential makes time-based (version 1) UUIDs, strictly increasing in time within
//   the process; the node is a random number chosen once per process (multicast bit set, no
//   network card address), so it answers RPC_S_UUID_LOCAL_ONLY. UuidCreate makes random
//   (version 4) UUIDs. UuidToString gives lower-case text without braces.

#include "wintypes.h"

using FARPROC = INT_PTR (*)();
using RPC_STATUS = LONG;
using RPC_CSTR = unsigned char*;
using RPC_WSTR = char16_t*;

#define RPC_S_OK 0L
#define RPC_S_OUT_OF_MEMORY 14L
#define RPC_S_INVALID_ARG 87L
#define RPC_S_UUID_LOCAL_ONLY 1824L
#define RPC_S_UUID_NO_ADDRESS 1739L

#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u
#define MAX_COMPUTERNAME_LENGTH 15
#define UNLEN 256

#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif

extern "C" {
PLATFORM_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size);
PLATFORM_API DWORD GetModuleFileNameA(HMODULE module, LPSTR file_name, DWORD size);
PLATFORM_API HMODULE GetModuleHandleW(LPCWSTR module_name);
PLATFORM_API HMODULE GetModuleHandleA(LPCSTR module_name);
PLATFORM_API HMODULE LoadLibraryW(LPCWSTR file_name);
PLATFORM_API HMODULE LoadLibraryA(LPCSTR file_name);
// The file handle must be NULL; the flags have no effect here.
PLATFORM_API HMODULE LoadLibraryExW(LPCWSTR file_name, HANDLE file, DWORD flags);
PLATFORM_API FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name);
PLATFORM_API BOOL FreeLibrary(HMODULE module);

// The process's command line, quoted the platform's way; the text lives as long as the process.
PLATFORM_API LPWSTR GetCommandLineW();
PLATFORM_API LPSTR GetCommandLineA();

// `size` is in characters (bytes for the A forms) and includes the terminator.
PLATFORM_API BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
PLATFORM_API BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
// `size` is in characters; on success it receives the length without the terminator.
PLATFORM_API BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);
PLATFORM_API BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);

// Return the length without the terminator, or the size needed with it when `size` is too
// small, or 0 on failure.
PLATFORM_API UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
PLATFORM_API UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
PLATFORM_API UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
PLATFORM_API DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
PLATFORM_API DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// A NULL value removes the variable.
PLATFORM_API BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
// Replaces each %NAME% of a defined variable (others stay as written); returns the size needed
// in characters including the terminator, or 0 on failure.
PLATFORM_API DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);

PLATFORM_API RPC_STATUS UuidCreate(UUID* uuid);
PLATFORM_API RPC_STATUS UuidCreateSequential(UUID* uuid);
PLATFORM_API RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text);
PLATFORM_API RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* text);
PLATFORM_API RPC_STATUS RpcStringFreeA(RPC_CSTR* text);
PLATFORM_API RPC_STATUS RpcStringFreeW(RPC_WSTR* text);
}

namespace platform {

// The module that contains `address` (code or data), or NULL when no loaded module does.
// COM modules use it to find their own file.
PLATFORM_API HMODULE ModuleFromAddress(const void* address);

// A program's first step: from now on a write to a connection its peer has closed or reset fails
// with an error, as it does on Windows, instead of raising SIGPIPE, which would end the process
// without a word. It covers every socket of the process (TLS libraries, HTTP clients and the
// display's connection write with plain write()). The platform's program start-up calls it;
// libraries never change their host's signals.
PLATFORM_API void TreatBrokenConnectionsAsErrors();

}  // namespace platform
