#pragma once
// The registry: the HKEY API over one SQLite database per hive.
//
// Storage. PlatformFolder("registry") holds "machine.db" (HKEY_LOCAL_MACHINE) and "user.db"
// (HKEY_CURRENT_USER; HKEY_USERS\.DEFAULT is the same hive), each owner-only. The databases run
// in WAL mode with a busy time-out, and every write is one transaction, so several processes can
// read and write the same hive at once. A hive file that is not a registry database, or is
// damaged, makes every call on that hive fail with ERROR_REGISTRY_CORRUPT; the file is never
// rewritten or removed (what was written before stays there to be rescued). Failing disk access
// gives ERROR_REGISTRY_IO_FAILED, a read-only hive ERROR_ACCESS_DENIED on writes, and a hive that
// another process keeps locked for the whole 30 s a call waits ERROR_SHARING_VIOLATION.
//
// Names. Key names are "\"-separated, case-insensitive and case-preserving; value names are
// case-insensitive; the default value has the empty name (NULL or ""). Subkeys enumerate in
// case-insensitive name order, values in the order they were first written. Key classes and
// security attributes are accepted and not kept; REG_OPTION_VOLATILE keys persist like the
// others.
//
// HKEY_CLASSES_ROOT is the merged view of HKCU\Software\Classes over HKLM\Software\Classes:
//   - a key exists when either side has it; subkeys and values are the union of both sides, and
//     where both have a value of one name the user's wins;
//   - RegCreateKeyEx of a key that neither side has creates it under HKLM\Software\Classes;
//   - values are written to the user's key when the user's side has the key (so the value the
//     merged view shows next is the one written), otherwise to the machine's key;
//   - deleting a value, a key or a tree through HKCR removes it from both sides, so it is gone
//     from the merged view.
//
// Handles are objects allocated here (opaque pointers), usable from any thread until
// RegCloseKey; RegCloseKey on a predefined key is a successful no-op. A handle names its key by
// path: once another caller deletes the key, calls on the handle give ERROR_KEY_DELETED.
//
// Data. Values keep their exact bytes and type. RegQueryValueExW and RegEnumValueW never return
// an unterminated string: REG_SZ and REG_EXPAND_SZ data stored without a terminating NUL (or with
// an odd byte count) are returned padded and terminated, REG_MULTI_SZ ends with two NULs, and the
// reported size includes what was added; when that does not fit the call gives ERROR_MORE_DATA
// with the size needed. REG_EXPAND_SZ is returned unexpanded (only RegGetValueW expands, as the
// platform does). RegSetValueExW sizes are bytes, terminator included. The A forms convert the
// string types with UTF-8 (the narrow code page here) and report sizes in UTF-8 bytes.

#include <optional>
#include <string>
#include <string_view>

#include "wintypes.h"

using REGSAM = DWORD;
using LSTATUS = LONG;

// Predefined keys, sign-extended as on 64-bit Windows.
#define PLATFORM_PREDEFINED_HKEY(v) (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(v)))))
#define HKEY_CLASSES_ROOT PLATFORM_PREDEFINED_HKEY(0x80000000u)
#define HKEY_CURRENT_USER PLATFORM_PREDEFINED_HKEY(0x80000001u)
#define HKEY_LOCAL_MACHINE PLATFORM_PREDEFINED_HKEY(0x80000002u)
#define HKEY_USERS PLATFORM_PREDEFINED_HKEY(0x80000003u)

// Standard and generic access rights (shared with the security functions).
#ifndef DELETE
#define DELETE 0x00010000u
#endif
#ifndef READ_CONTROL
#define READ_CONTROL 0x00020000u
#endif
#ifndef WRITE_DAC
#define WRITE_DAC 0x00040000u
#endif
#ifndef WRITE_OWNER
#define WRITE_OWNER 0x00080000u
#endif
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000u
#endif
#ifndef STANDARD_RIGHTS_READ
#define STANDARD_RIGHTS_READ READ_CONTROL
#endif
#ifndef STANDARD_RIGHTS_WRITE
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#endif
#ifndef STANDARD_RIGHTS_REQUIRED
#define STANDARD_RIGHTS_REQUIRED 0x000F0000u
#endif
#ifndef MAXIMUM_ALLOWED
#define MAXIMUM_ALLOWED 0x02000000u
#endif
#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000u
#endif
#ifndef GENERIC_WRITE
#define GENERIC_WRITE 0x40000000u
#endif
#ifndef GENERIC_EXECUTE
#define GENERIC_EXECUTE 0x20000000u
#endif
#ifndef GENERIC_ALL
#define GENERIC_ALL 0x10000000u
#endif

// Key access rights.
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_WOW64_RES 0x0300u
#define KEY_READ 0x00020019u
#define KEY_EXECUTE 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_ALL_ACCESS 0x000F003Fu

// Value types.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_RESOURCE_LIST 8u
#define REG_QWORD 11u
#define REG_QWORD_LITTLE_ENDIAN 11u

// RegCreateKeyEx options and dispositions.
#define REG_OPTION_RESERVED 0x0000u
#define REG_OPTION_NON_VOLATILE 0x0000u
#define REG_OPTION_VOLATILE 0x0001u
#define REG_OPTION_CREATE_LINK 0x0002u
#define REG_OPTION_BACKUP_RESTORE 0x0004u
#define REG_OPTION_OPEN_LINK 0x0008u
#define REG_CREATED_NEW_KEY 0x0001u
#define REG_OPENED_EXISTING_KEY 0x0002u

// RegGetValue type restrictions and flags.
#define RRF_RT_REG_NONE 0x00000001u
#define RRF_RT_REG_SZ 0x00000002u
#define RRF_RT_REG_EXPAND_SZ 0x00000004u
#define RRF_RT_REG_BINARY 0x00000008u
#define RRF_RT_REG_DWORD 0x00000010u
#define RRF_RT_REG_MULTI_SZ 0x00000020u
#define RRF_RT_REG_QWORD 0x00000040u
#define RRF_RT_DWORD (RRF_RT_REG_BINARY | RRF_RT_REG_DWORD)
#define RRF_RT_QWORD (RRF_RT_REG_BINARY | RRF_RT_REG_QWORD)
#define RRF_RT_ANY 0x0000FFFFu
#define RRF_SUBKEY_WOW6464KEY 0x00010000u
#define RRF_SUBKEY_WOW6432KEY 0x00020000u
#define RRF_NOEXPAND 0x10000000u
#define RRF_ZEROONFAILURE 0x20000000u

// Registry-specific Win32 errors not in the shared table.
#ifndef ERROR_DATATYPE_MISMATCH
#define ERROR_DATATYPE_MISMATCH 1629L
#endif
#ifndef ERROR_UNSUPPORTED_TYPE
#define ERROR_UNSUPPORTED_TYPE 1630L
#endif

extern "C" {

PLATFORM_API LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
PLATFORM_API LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
PLATFORM_API LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                                     REGSAM samDesired, const SECURITY_ATTRIBUTES* lpSecurityAttributes,
                                     PHKEY phkResult, LPDWORD lpdwDisposition);
PLATFORM_API LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                                     REGSAM samDesired, const SECURITY_ATTRIBUTES* lpSecurityAttributes,
                                     PHKEY phkResult, LPDWORD lpdwDisposition);
PLATFORM_API LSTATUS RegCloseKey(HKEY hKey);

PLATFORM_API LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                      LPBYTE lpData, LPDWORD lpcbData);
PLATFORM_API LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                      LPBYTE lpData, LPDWORD lpcbData);
PLATFORM_API LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                                    const BYTE* lpData, DWORD cbData);
PLATFORM_API LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                                    const BYTE* lpData, DWORD cbData);
// Reads a value of hKey\lpSubKey (NULL: hKey itself) restricted to the RRF_RT_* types in dwFlags;
// REG_EXPAND_SZ is expanded from the environment unless RRF_NOEXPAND is given.
PLATFORM_API LSTATUS RegGetValueW(HKEY hKey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType,
                                  PVOID pvData, LPDWORD pcbData);
PLATFORM_API LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
PLATFORM_API LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some, as on the platform).
PLATFORM_API LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
PLATFORM_API LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
// Deletes a key with everything under it; with lpSubKey NULL, empties hKey's own key.
PLATFORM_API LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey);

PLATFORM_API LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                                   LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
PLATFORM_API LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                                   LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
PLATFORM_API LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
PLATFORM_API LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                      LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                      LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                      LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime);

// The old default-value forms. RegOpenKeyW with a NULL or empty subkey on a predefined key gives
// that key back; on any other key it opens a new handle (so closing it leaves hKey open).
// RegQueryValueW of a key whose default value was never set gives an empty string.
PLATFORM_API LSTATUS RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult);
PLATFORM_API LSTATUS RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult);
PLATFORM_API LSTATUS RegSetValueW(HKEY hKey, LPCWSTR lpSubKey, DWORD dwType, LPCWSTR lpData, DWORD cbData);
PLATFORM_API LSTATUS RegQueryValueW(HKEY hKey, LPCWSTR lpSubKey, LPWSTR lpData, PLONG lpcbData);

}  // extern "C"

#ifdef UNICODE
#define RegOpenKeyEx RegOpenKeyExW
#define RegCreateKeyEx RegCreateKeyExW
#define RegQueryValueEx RegQueryValueExW
#define RegSetValueEx RegSetValueExW
#define RegDeleteValue RegDeleteValueW
#define RegDeleteKey RegDeleteKeyW
#define RegEnumKeyEx RegEnumKeyExW
#else
#define RegOpenKeyEx RegOpenKeyExA
#define RegCreateKeyEx RegCreateKeyExA
#define RegQueryValueEx RegQueryValueExA
#define RegSetValueEx RegSetValueExA
#define RegDeleteValue RegDeleteValueA
#define RegDeleteKey RegDeleteKeyA
#define RegEnumKeyEx RegEnumKeyExA
#endif

namespace platform {

// A REG_SZ or REG_EXPAND_SZ value (unexpanded) of root\subKey, without its terminator; nullopt
// when the key or value is missing or has another type.
PLATFORM_API std::optional<std::u16string> RegistryReadString(HKEY root, std::u16string_view subKey,
                                                              std::u16string_view valueName);

// Creates root\subKey as needed and sets a REG_SZ value; returns the Win32 error code.
PLATFORM_API LONG RegistryWriteString(HKEY root, std::u16string_view subKey, std::u16string_view valueName,
                                      std::u16string_view value);

// How long a call waits for another process's lock on a hive, in milliseconds; 0 restores the
// 30 s. Tests shorten it.
PLATFORM_API void SetRegistryLockWaitForTesting(int milliseconds);

// Told, on the waiting thread, each time a registry call finds a hive locked by another process
// and starts to wait for it (up to waitMs); null tells nobody. A command-line tool says with it
// that it is waiting, rather than seeming to hang.
using RegistryWaitNotice = void (*)(const char* hiveFile, int waitMs);
PLATFORM_API void SetRegistryWaitNotice(RegistryWaitNotice notice);

}  // namespace platform
