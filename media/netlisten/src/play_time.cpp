/*
 * Converts between OLE automation dates and local wall-clock FILETIME ticks. One direction goes
 * through SYSTEMTIME, the other through the C library's local time, and the current time is read
 * to the second.
 */
#include "play_time.h"

#include <cmath>
#include <ctime>

#include "oleauto.h"

namespace netlisten {

bool DateToLocalTicks(DATE date, LONGLONG& ticks) {
    ticks = 0;
    if (!std::isfinite(date)) return false;
    SYSTEMTIME fields{};
    if (!VariantTimeToSystemTime(date, &fields)) return false;
    FILETIME time{};
    if (!SystemTimeToFileTime(&fields, &time)) return false;
    ticks = static_cast<LONGLONG>(platform::FileTimeToTicks(time));
    return true;
}

TimeToDate LocalTicksToDate(LONGLONG ticks, DATE& date) {
    constexpr LONGLONG kSecondsFrom1601To1970 = 11'644'473'600LL;
    // This rounds to the nearest second and shifts to the Unix epoch, with 0 for anything at or
    // before 1970. For example, (11,644,473,601 seconds plus 6,000,000) ticks rounds to 2 seconds
    // after 1970.
    const LONGLONG seconds =
        ticks <= kSecondsFrom1601To1970 * kTicksPerSecond ? 0
                                                          : (ticks + kTicksPerSecond / 2) / kTicksPerSecond - kSecondsFrom1601To1970;
    if (seconds == 0) return TimeToDate::OutOfRange;
    // The fields of the UTC breakdown taken as local time: the wall-clock reading again.
    const std::time_t utc = static_cast<std::time_t>(seconds);
    std::tm fields{};
    if (!gmtime_r(&utc, &fields)) return TimeToDate::Lost;
    // -1 lets mktime decide for itself whether daylight saving applies to these wall-clock fields.
    fields.tm_isdst = -1;
    const std::time_t local = std::mktime(&fields);
    if (local == static_cast<std::time_t>(-1)) return TimeToDate::Lost;
    std::tm shown{};
    if (!localtime_r(&local, &shown)) return TimeToDate::Lost;
    SYSTEMTIME system{};
    system.wYear = static_cast<WORD>(shown.tm_year + 1900);
    system.wMonth = static_cast<WORD>(shown.tm_mon + 1);
    system.wDay = static_cast<WORD>(shown.tm_mday);
    system.wHour = static_cast<WORD>(shown.tm_hour);
    system.wMinute = static_cast<WORD>(shown.tm_min);
    system.wSecond = static_cast<WORD>(shown.tm_sec);
    double value = 0;
    if (!SystemTimeToVariantTime(&system, &value)) return TimeToDate::Lost;
    date = value;
    return TimeToDate::Ok;
}

DATE NowToTheSecond() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    now.wMilliseconds = 0;
    double date = 0;
    SystemTimeToVariantTime(&now, &date);
    return date;
}

}  // namespace netlisten
