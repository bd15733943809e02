#pragma once
// Data protection: CryptProtectData seals a secret with AES-256-GCM under a key kept in
// <platform root>/protect/master.key (32 random bytes, created on first use with mode 0600,
// owner only). A key file that is not a 32-byte regular file of this user readable by its owner
// only is refused (last error NTE_BAD_KEY) and never used or replaced.
//
// Sealed blob, version 1:
//   byte 0       format version (1)
//   bytes 1-12   random nonce, new for every call
//   bytes 13-16  length D of the description (UTF-8 bytes, little-endian)
//   D bytes      the description
//   N bytes      the sealed data, then the 16-byte authentication tag
// The header, the description and the optional entropy are authenticated with the data, so a
// changed byte, a cut blob or other entropy fails with ERROR_INVALID_DATA.
// Output buffers (the blob, the description) come from LocalAlloc; free them with LocalFree.
// Flags are accepted and change nothing: no prompt is ever shown, and the key belongs to the
// platform root whether or not CRYPTPROTECT_LOCAL_MACHINE is given.

#include "winmemory.h"
#include "wintypes.h"

struct DATA_BLOB {
    DWORD cbData;
    BYTE* pbData;
};
using PDATA_BLOB = DATA_BLOB*;
using CRYPT_INTEGER_BLOB = DATA_BLOB;
using CRYPTOAPI_BLOB = DATA_BLOB;

// Prompts are never shown here: nothing waits on a person.
struct CRYPTPROTECT_PROMPTSTRUCT {
    DWORD cbSize;
    DWORD dwPromptFlags;
    HWND hwndApp;
    LPCWSTR szPrompt;
};
using PCRYPTPROTECT_PROMPTSTRUCT = CRYPTPROTECT_PROMPTSTRUCT*;

#define CRYPTPROTECT_UI_FORBIDDEN 0x1u
#define CRYPTPROTECT_LOCAL_MACHINE 0x4u
#define CRYPTPROTECT_AUDIT 0x10u

#ifndef NTE_BAD_KEY
#define NTE_BAD_KEY PLATFORM_HR(0x80090003)
#endif
#ifndef NTE_BAD_DATA
#define NTE_BAD_DATA PLATFORM_HR(0x80090005)
#endif

extern "C" {
PLATFORM_API BOOL CryptProtectData(DATA_BLOB* dataIn, LPCWSTR description, DATA_BLOB* optionalEntropy, PVOID reserved,
                                   CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* dataOut);
PLATFORM_API BOOL CryptUnprotectData(DATA_BLOB* dataIn, LPWSTR* description, DATA_BLOB* optionalEntropy, PVOID reserved,
                                     CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* dataOut);
}
