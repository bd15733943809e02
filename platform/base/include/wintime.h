#pragma once
// Time: FILETIME/SYSTEMTIME, the process time zone, the fixed user locale's date and time texts,
// steady tick counts and OLE automation dates.
//
// Choices this layer fixes once:
// - The wall clock can be replaced by tests (SetClockForTesting); GetSystemTimeAsFileTime,
//   GetSystemTime, GetLocalTime and COleDateTime::GetCurrentTime read it. Tick counts and the
//   performance counter come from a steady clock (never clock(), which is CPU time here) that
//   tests can also replace. The performance counter runs at 10 MHz.
// - The time zone is the process's TZ, read through the C library's zone data. Its rules are
//   given in the platform's form: the transitions of the current year as "n-th weekday of the
//   month, 5 = last" (wYear 0), local times, Bias = minutes to add to local standard time to
//   get UTC. SystemTimeToTzSpecificLocalTime applies a zone's rules to the year of the time
//   converted, as the platform does; FileTimeToLocalFileTime and GetLocalTime do the same with
//   the current zone, so a winter time converts with the winter bias even in summer (the
//   platform's FileTimeToLocalFileTime would apply the bias in force now).
// - Local to UTC (TzSpecificLocalTimeToSystemTime, LocalFileTimeToFileTime) is the negated-bias
//   conversion: the zone copied with Bias 0 and StandardBias/DaylightBias negated, converted
//   "UTC to local", then Bias added. Its answers around the changes (New York): a time in the
//   skipped hour (2:30 on the spring day) reads as daylight time (6:30 UTC); the repeated hour
//   (1:00-1:59 on the autumn day) reads as daylight time (its first pass), and so does 2:00-2:59
//   that day (an hour early).
// - FILETIME-level conversions keep every 100-ns tick; SYSTEMTIME ones keep milliseconds.
// - User locale texts are fixed US English: short date "M/d/yyyy", long date
//   "dddd, MMMM d, yyyy", time "h:mm:ss tt" with "AM"/"PM".
// - OLE DATE: days since 1899-12-30 as a double, the time of day as the fraction; before that
//   day the whole part counts back and the fraction still counts forward (-1.25 is 1899-12-29
//   06:00). Valid years are 100 to 9999. Conversions to calendar fields round to whole seconds,
//   a half second up (the fraction half away from zero). Milliseconds of a SYSTEMTIME are
//   ignored when it becomes a DATE.

#include <functional>
#include <string>
#include <string_view>

#include "wintypes.h"

using DATE = double;

struct TIME_ZONE_INFORMATION {
    LONG Bias;
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};
using PTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;

#define TIME_ZONE_ID_UNKNOWN 0u
#define TIME_ZONE_ID_STANDARD 1u
#define TIME_ZONE_ID_DAYLIGHT 2u
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define DATE_USE_ALT_CALENDAR 0x00000004
#define DATE_YEARMONTH 0x00000008
#define DATE_LTRREADING 0x00000010
#define DATE_RTLREADING 0x00000020

#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

#ifndef VAR_TIMEVALUEONLY
#define VAR_TIMEVALUEONLY (static_cast<DWORD>(0x00000001))
#endif
#ifndef VAR_DATEVALUEONLY
#define VAR_DATEVALUEONLY (static_cast<DWORD>(0x00000002))
#endif
#ifndef VAR_FOURDIGITYEARS
#define VAR_FOURDIGITYEARS (static_cast<DWORD>(0x00000040))
#endif

extern "C" {

PLATFORM_API void GetSystemTimeAsFileTime(LPFILETIME time);
PLATFORM_API void GetSystemTime(LPSYSTEMTIME time);
PLATFORM_API void GetLocalTime(LPSYSTEMTIME time);
PLATFORM_API BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
PLATFORM_API BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
PLATFORM_API BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
PLATFORM_API BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc);
PLATFORM_API LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

PLATFORM_API DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION zone);
// zone may be NULL: the current zone.
PLATFORM_API BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                                  LPSYSTEMTIME local);
PLATFORM_API BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                                  LPSYSTEMTIME utc);

// date/time NULL means now (local). A format picture replaces the flags' form. Returns the
// characters written including the NUL, the size needed when count is 0, or 0 (GetLastError).
PLATFORM_API int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR text,
                                int count);
PLATFORM_API int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR text,
                                int count);
PLATFORM_API int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR text,
                                int count);
PLATFORM_API int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR text,
                                int count);

PLATFORM_API DWORD GetTickCount();
PLATFORM_API ULONGLONG GetTickCount64();
PLATFORM_API BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
PLATFORM_API BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

PLATFORM_API INT SystemTimeToVariantTime(LPSYSTEMTIME systemTime, DOUBLE* date);
PLATFORM_API INT VariantTimeToSystemTime(DOUBLE date, LPSYSTEMTIME systemTime);

}  // extern "C"

namespace platform {

// Replaces the wall clock (UTC FILETIMEs) until reset.
PLATFORM_API void SetClockForTesting(std::function<FILETIME()> clock);
PLATFORM_API void ResetClockForTesting();
// Replaces the steady clock (milliseconds) behind GetTickCount(64) and the performance counter.
PLATFORM_API void SetSteadyClockForTesting(std::function<ULONGLONG()> milliseconds);
PLATFORM_API void ResetSteadyClockForTesting();
PLATFORM_API ULONGLONG SteadyMilliseconds();

inline ULONGLONG FileTimeToTicks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
inline FILETIME TicksToFileTime(ULONGLONG ticks) {
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// UTC <-> local on 100-ns ticks, keeping every tick. zone NULL: the current zone.
PLATFORM_API bool UtcToLocalTicks(const TIME_ZONE_INFORMATION* zone, ULONGLONG utc, ULONGLONG& local);
PLATFORM_API bool LocalToUtcTicks(const TIME_ZONE_INFORMATION* zone, ULONGLONG local, ULONGLONG& utc);

// The text forms behind VarDateFromStr and VarBstrFromDate with the user locale.
// Reads "M/d/yyyy", "M/d/yy", "M-d-yyyy", "yyyy-M-d", "yyyy/M/d", "yyyy-M" (day 1), each
// optionally followed by a time, or a time alone (on day 0): "h:mm[:ss] AM|PM" (also "A"/"P"
// and "h AM"), or "H:mm[:ss]". Two-digit years below 30 are 20xx, others 19xx. Text that is
// no date gives DISP_E_TYPEMISMATCH. VAR_TIMEVALUEONLY keeps only the time, VAR_DATEVALUEONLY
// only the date.
PLATFORM_API HRESULT ParseDateText(std::u16string_view text, DWORD flags, double& date);
// "M/d/yyyy h:mm:ss tt"; a date whose time is midnight shows only the date, a time on day 0 only
// the time (so 0 is "12:00:00 AM"); VAR_TIMEVALUEONLY and VAR_DATEVALUEONLY choose one part.
// A date outside years 100-9999 gives E_INVALIDARG (and the single-result form an empty text).
PLATFORM_API HRESULT FormatDateText(double date, DWORD flags, std::u16string& text);
PLATFORM_API std::u16string FormatDateText(double date, DWORD flags);

}  // namespace platform

#ifdef UNICODE
#define GetDateFormat GetDateFormatW
#define GetTimeFormat GetTimeFormatW
#else
#define GetDateFormat GetDateFormatA
#define GetTimeFormat GetTimeFormatA
#endif
