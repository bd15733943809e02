#pragma once
// The Win32 error code that stands for a POSIX errno value, for calls that fail in the C library.
#include "wintypes.h"

namespace platform::detail {
DWORD Win32ErrorFromErrno(int error);
}
