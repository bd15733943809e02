#pragma once
// The calling thread's last Win32 error.
#include "wintypes.h"

extern "C" {
PLATFORM_API DWORD GetLastError();
PLATFORM_API void SetLastError(DWORD error);
}
