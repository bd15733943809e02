/*
 * Keeps one last-error code per thread, read and set through GetLastError and SetLastError.
 */
#include "winlasterror.h"

namespace {
thread_local DWORD last_error = 0;
}

extern "C" {
DWORD GetLastError() { return last_error; }
void SetLastError(DWORD error) { last_error = error; }
}
