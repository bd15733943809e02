#pragma once
// Helpers shared by the time tests: building times and pinning the zone and the clock.
#include <cstdlib>
#include <ctime>

#include "wintime.h"

namespace timetest {

inline SYSTEMTIME Fields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

inline ULONGLONG Ticks(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    const SYSTEMTIME t = Fields(year, month, day, hour, minute, second, ms);
    FILETIME f{};
    SystemTimeToFileTime(&t, &f);
    return platform::FileTimeToTicks(f);
}

// Pins TZ (and the wall clock to a moment of the given UTC ticks) for one test.
class PinnedZone {
public:
    PinnedZone(const char* zone, ULONGLONG now) {
        setenv("TZ", zone, 1);
        tzset();
        platform::SetClockForTesting([now] { return platform::TicksToFileTime(now); });
    }
    ~PinnedZone() {
        platform::ResetClockForTesting();
        setenv("TZ", "America/New_York", 1);
        tzset();
    }
    PinnedZone(const PinnedZone&) = delete;
    PinnedZone& operator=(const PinnedZone&) = delete;
};

}  // namespace timetest
