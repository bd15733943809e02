// FILETIME <-> SYSTEMTIME and comparison.
#include "calendar.h"
#include "winlasterror.h"
#include "wintime.h"

extern "C" {

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
    if (!fileTime || !systemTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ULONGLONG ticks = platform::FileTimeToTicks(*fileTime);
    // Tick counts above the largest int64 are refused before the signed conversion;
    // TicksToSystemTime also refuses years past 30827.
    if (ticks > 0x7FFFFFFFFFFFFFFFull ||
        !platform::detail::TicksToSystemTime(static_cast<std::int64_t>(ticks), *systemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
    std::int64_t ticks = 0;
    // SystemTimeToTicks performs the field checks; wDayOfWeek plays no part in the result.
    if (!systemTime || !fileTime || !platform::detail::SystemTimeToTicks(*systemTime, ticks)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = platform::TicksToFileTime(static_cast<ULONGLONG>(ticks));
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    const ULONGLONG ta = platform::FileTimeToTicks(*a);
    const ULONGLONG tb = platform::FileTimeToTicks(*b);
    // Compares the unsigned tick counts and returns -1, 0 or 1.
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

}  // extern "C"
