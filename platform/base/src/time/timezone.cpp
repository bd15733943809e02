// The process time zone in the platform's rule form, and conversions between UTC and local time.
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "calendar.h"
#include "utf.h"
#include "winlasterror.h"
#include "wintime.h"

namespace {

using platform::detail::kTicksPerDay;
using platform::detail::kTicksPerMillisecond;
using platform::detail::kTicksPerMinute;
using platform::detail::kTicksPerSecond;

// Two samples are the same regime when the offset and the daylight flag match; the name is not
// compared.
struct Sample {
    long offset = 0;  // seconds east of UTC
    int isDaylight = 0;
    std::string name;
};

// Uses the zone rules loaded by the last tzset, which CurrentZone calls before deriving. A null
// tm_zone gives an empty name.
Sample SampleAt(std::time_t t) {
    std::tm parts{};
    localtime_r(&t, &parts);
    return {parts.tm_gmtoff, parts.tm_isdst, parts.tm_zone ? parts.tm_zone : ""};
}

bool SameRegime(const Sample& a, const Sample& b) { return a.offset == b.offset && a.isDaylight == b.isDaylight; }

struct Transition {
    // The sample taken the second before `at`, and the sample at `at`.
    std::time_t at;  // first second of the new regime
    Sample before;
    Sample after;
};

// Every change of offset in the (UTC) year, found by daily samples and a bisection.
std::vector<Transition> TransitionsOf(std::int64_t year) {
    // UTC midnight of 1 January of this year and of the next, in Unix seconds, so DaysFromCivil
    // counts days from 1970 here.
    const std::time_t start = static_cast<std::time_t>(platform::detail::DaysFromCivil(year, 1, 1) * 86400);
    const std::time_t end = static_cast<std::time_t>(platform::detail::DaysFromCivil(year + 1, 1, 1) * 86400);
    std::vector<Transition> found;
    Sample previous = SampleAt(start);
    std::time_t previousAt = start;
    // Samples every UTC midnight up to and including `end`, so a change on the last day is caught
    // against next year's first midnight.
    for (std::time_t t = start + 86400; t <= end; t += 86400) {
        const Sample current = SampleAt(t);
        if (!SameRegime(current, previous)) {
            // Bisection keeps low in the old regime and high outside it. When they are one second
            // apart, high is the first second of the change, and the sample there becomes `after`.
            std::time_t low = previousAt, high = t;
            while (high - low > 1) {
                const std::time_t middle = low + (high - low) / 2;
                if (SameRegime(SampleAt(middle), previous)) low = middle;
                else high = middle;
            }
            found.push_back({high, previous, SampleAt(high)});
        }
        previous = current;
        previousAt = t;
    }
    return found;
}

// A local wall-clock time (seconds, read as UTC) as "n-th weekday of the month, 5 = last".
SYSTEMTIME RuleFromWallClock(std::int64_t wallSeconds) {
    // Floor division, so times before 1970 land on the earlier day. For example, -1 gives day -1
    // with secondOfDay 86399.
    const std::int64_t days = wallSeconds >= 0 ? wallSeconds / 86400 : -((-wallSeconds + 86399) / 86400);
    const std::int64_t secondOfDay = wallSeconds - days * 86400;
    std::int64_t year;
    int month, day;
    platform::detail::CivilFromDays(days, year, month, day);
    SYSTEMTIME rule{};
    rule.wMonth = static_cast<WORD>(month);
    rule.wDayOfWeek = static_cast<WORD>(platform::detail::DayOfWeek(days));
    // 5 means last: when day + 7 passes the month's end, no later weekday of the same name exists.
    // In a 31-day month, day 25 gives 32 > 31 and so 5; day 24 gives (24 - 1) / 7 + 1 = 4.
    rule.wDay = static_cast<WORD>(day + 7 > platform::detail::DaysInMonth(year, month) ? 5 : (day - 1) / 7 + 1);
    rule.wHour = static_cast<WORD>(secondOfDay / 3600);
    rule.wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    rule.wSecond = static_cast<WORD>(secondOfDay % 60);
    return rule;
}

void CopyName(WCHAR (&target)[32], const std::string& name) {
    const std::u16string wide = platform::Utf8ToUtf16(name);
    // Keeps at most 31 UTF-16 units so the terminator always fits the 32-element array.
    const std::size_t n = wide.size() < 31 ? wide.size() : 31;
    wide.copy(target, n);
    target[n] = 0;
}

TIME_ZONE_INFORMATION DeriveZone(std::int64_t year, std::time_t now) {
    TIME_ZONE_INFORMATION zone{};
    const Transition* spring = nullptr;
    const Transition* autumn = nullptr;
    const std::vector<Transition> transitions = TransitionsOf(year);
    for (const auto& t : transitions) {
        // The first rise in offset is taken as the start of daylight time and the first fall as
        // its end.
        if (!spring && t.after.offset > t.before.offset) spring = &t;
        if (!autumn && t.after.offset < t.before.offset) autumn = &t;
    }
    if (spring && autumn) {
        const long standard = autumn->after.offset;
        const long daylight = spring->after.offset;
        // Biases are minutes west, so their sign is the reverse of the offsets. With standard
        // offset 3600 and daylight offset 7200, Bias is -60 and DaylightBias is -60.
        zone.Bias = static_cast<LONG>(-standard / 60);
        zone.StandardBias = 0;
        zone.DaylightBias = static_cast<LONG>(-(daylight - standard) / 60);
        // Each change is given in the wall-clock time in force just before it.
        zone.DaylightDate = RuleFromWallClock(static_cast<std::int64_t>(spring->at) + spring->before.offset);
        zone.StandardDate = RuleFromWallClock(static_cast<std::int64_t>(autumn->at) + autumn->before.offset);
        CopyName(zone.StandardName, autumn->after.name);
        CopyName(zone.DaylightName, spring->after.name);
    } else {
        // Without both changes, the offset in force now is used and both dates stay zero, so
        // HasDaylightRules reports false.
        const Sample current = SampleAt(now);
        zone.Bias = static_cast<LONG>(-current.offset / 60);
        CopyName(zone.StandardName, current.name);
        CopyName(zone.DaylightName, current.name);
    }
    return zone;
}

struct CachedZone {
    bool filled = false;
    std::string tz;
    std::int64_t year = 0;
    TIME_ZONE_INFORMATION zone{};
};

// The zone for the current year; recomputed when TZ or the year changes.
TIME_ZONE_INFORMATION CurrentZone(std::int64_t nowTicks) {
    // Static state and the process-wide localtime state are guarded together, so tzset and the
    // derivation never overlap with another call.
    static std::mutex mutex;
    static CachedZone cache;
    const std::time_t now = static_cast<std::time_t>((nowTicks - platform::detail::kUnixEpochTicks) / kTicksPerSecond);
    std::int64_t year;
    int month, day;
    // Ticks count from 1601; subtracting kDays1601To1970 gives the Unix day number that
    // CivilFromDays takes here. The year is the UTC year.
    platform::detail::CivilFromDays(nowTicks / kTicksPerDay - platform::detail::kDays1601To1970, year, month, day);
    const char* tz = std::getenv("TZ");
    // The '=' prefix keeps an empty TZ apart from an unset TZ, so a change between the two
    // invalidates the cache.
    const std::string key = tz ? std::string("=") + tz : std::string();
    std::lock_guard lock(mutex);
    if (!cache.filled || cache.tz != key || cache.year != year) {
        tzset();
        cache.zone = DeriveZone(year, now);
        cache.tz = key;
        cache.year = year;
        cache.filled = true;
    }
    // Returned by value, so callers use a copy after the lock is released.
    return cache.zone;
}

std::int64_t NowTicks() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return static_cast<std::int64_t>(platform::FileTimeToTicks(now));
}

bool HasDaylightRules(const TIME_ZONE_INFORMATION& zone) {
    // A zero month in either date means fixed-offset rules.
    return zone.DaylightDate.wMonth != 0 && zone.StandardDate.wMonth != 0;
}

bool ValidRule(const SYSTEMTIME& rule) {
    if (rule.wMonth < 1 || rule.wMonth > 12 || rule.wHour > 23 || rule.wMinute > 59 || rule.wSecond > 59 ||
        rule.wMilliseconds > 999)
        return false;
    // A nonzero year makes the rule one absolute date. Otherwise wDay is the week, 1 to 5, of
    // wDayOfWeek in the month.
    if (rule.wYear != 0) return rule.wDay >= 1 && rule.wDay <= platform::detail::DaysInMonth(rule.wYear, rule.wMonth);
    return rule.wDay >= 1 && rule.wDay <= 5 && rule.wDayOfWeek <= 6;
}

// The local ticks of a change in the given year.
std::int64_t ChangeTicks(const SYSTEMTIME& rule, std::int64_t year) {
    std::int64_t day = rule.wDay;
    if (rule.wYear != 0) {
        year = rule.wYear;
    } else {
        const int first = platform::detail::DayOfWeek(platform::detail::DaysFromCivil(year, rule.wMonth, 1));
        // Finds the first matching weekday, moves on wDay - 1 weeks, then steps back until the day
        // fits the month. With first = 3, weekday 0 and wDay 5: 1 + 4 + 28 = 33, which becomes 26
        // in a 31-day month.
        day = 1 + (rule.wDayOfWeek - first + 7) % 7 + (rule.wDay - 1) * 7;
        while (day > platform::detail::DaysInMonth(year, rule.wMonth)) day -= 7;
    }
    const std::int64_t days =
        platform::detail::DaysFromCivil(year, rule.wMonth, static_cast<int>(day)) + platform::detail::kDays1601To1970;
    // The result is in ticks since 1601 of the local wall time at the change.
    return days * kTicksPerDay + rule.wHour * 60 * kTicksPerMinute + rule.wMinute * kTicksPerMinute +
           rule.wSecond * kTicksPerSecond + rule.wMilliseconds * kTicksPerMillisecond;
}

bool UtcToLocal(const TIME_ZONE_INFORMATION& zone, std::int64_t utc, std::int64_t& local) {
    // Bias values are minutes west, so local = utc - bias.
    std::int64_t bias = zone.Bias + zone.StandardBias;
    if (HasDaylightRules(zone)) {
        if (!ValidRule(zone.DaylightDate) || !ValidRule(zone.StandardDate)) return false;
        // The rules of the year the time falls in (read in local standard time).
        std::int64_t year;
        int month, day;
        const std::int64_t standardLocal = utc - zone.Bias * kTicksPerMinute;
        // Times before 1601 in local standard time cannot be split into a year, so they fail.
        if (standardLocal < 0) return false;
        platform::detail::CivilFromDays(standardLocal / kTicksPerDay - platform::detail::kDays1601To1970, year, month,
                                        day);
        // The start is given in standard wall-clock time and the end in daylight wall-clock time,
        // so each is shifted by its own bias to become a UTC instant.
        const std::int64_t start = ChangeTicks(zone.DaylightDate, year) + (zone.Bias + zone.StandardBias) * kTicksPerMinute;
        const std::int64_t end = ChangeTicks(zone.StandardDate, year) + (zone.Bias + zone.DaylightBias) * kTicksPerMinute;
        // When the end comes before the start in the year, daylight time spans the new year and
        // holds outside [end, start).
        const bool daylight = start < end ? (utc >= start && utc < end) : !(utc >= end && utc < start);
        if (daylight) bias = zone.Bias + zone.DaylightBias;
    }
    local = utc - bias * kTicksPerMinute;
    return local >= 0;
}

// Reuses UtcToLocal with Bias 0 and negated extra biases, so local time is tested against the
// rules directly and shifted back by the extra bias alone; Bias is added afterwards. In daylight
// time this gives utc = local + (Bias + DaylightBias) minutes.
bool LocalToUtc(const TIME_ZONE_INFORMATION& zone, std::int64_t local, std::int64_t& utc) {
    TIME_ZONE_INFORMATION negated = zone;
    negated.Bias = 0;
    negated.StandardBias = -zone.StandardBias;
    negated.DaylightBias = -zone.DaylightBias;
    std::int64_t shifted = 0;
    if (!UtcToLocal(negated, local, shifted)) return false;
    utc = shifted + static_cast<std::int64_t>(zone.Bias) * kTicksPerMinute;
    return utc >= 0;
}

TIME_ZONE_INFORMATION ZoneOrCurrent(const TIME_ZONE_INFORMATION* zone) {
    // A null zone means the zone derived for the current time.
    return zone ? *zone : CurrentZone(NowTicks());
}

using Converter = bool (*)(const TIME_ZONE_INFORMATION&, std::int64_t, std::int64_t&);

BOOL ConvertSystemTime(Converter convert, const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* in, LPSYSTEMTIME out) {
    std::int64_t ticks = 0, converted = 0;
    // Any failure gives ERROR_INVALID_PARAMETER: a null pointer, a date that will not convert to
    // ticks, a conversion failure, or a result that cannot be expressed as a SYSTEMTIME.
    if (!in || !out || !platform::detail::SystemTimeToTicks(*in, ticks) || !convert(ZoneOrCurrent(zone), ticks, converted) ||
        !platform::detail::TicksToSystemTime(converted, *out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL ConvertFileTime(Converter convert, const FILETIME* in, LPFILETIME out) {
    std::int64_t converted = 0;
    // Takes no zone argument: the current zone is always used. Ticks above the signed maximum are
    // refused before the cast.
    const ULONGLONG ticks = in ? platform::FileTimeToTicks(*in) : 0;
    if (!in || !out || ticks > 0x7FFFFFFFFFFFFFFFull ||
        !convert(CurrentZone(NowTicks()), static_cast<std::int64_t>(ticks), converted)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = platform::TicksToFileTime(static_cast<ULONGLONG>(converted));
    return TRUE;
}

}  // namespace

namespace platform {

bool UtcToLocalTicks(const TIME_ZONE_INFORMATION* zone, ULONGLONG utc, ULONGLONG& local) {
    std::int64_t converted = 0;
    // Ticks above the signed maximum are refused before the signed cast.
    if (utc > 0x7FFFFFFFFFFFFFFFull || !UtcToLocal(ZoneOrCurrent(zone), static_cast<std::int64_t>(utc), converted))
        return false;
    local = static_cast<ULONGLONG>(converted);
    return true;
}

bool LocalToUtcTicks(const TIME_ZONE_INFORMATION* zone, ULONGLONG local, ULONGLONG& utc) {
    std::int64_t converted = 0;
    if (local > 0x7FFFFFFFFFFFFFFFull || !LocalToUtc(ZoneOrCurrent(zone), static_cast<std::int64_t>(local), converted))
        return false;
    utc = static_cast<ULONGLONG>(converted);
    return true;
}

}  // namespace platform

extern "C" {

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION zone) {
    if (!zone) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    const std::int64_t now = NowTicks();
    *zone = CurrentZone(now);
    // Fixed-offset zones report neither standard nor daylight time.
    if (!HasDaylightRules(*zone)) return TIME_ZONE_ID_UNKNOWN;
    std::int64_t local = 0;
    UtcToLocal(*zone, now, local);
    // The applied bias equals Bias only in standard time, because DeriveZone sets StandardBias to
    // 0.
    return now - local == zone->Bias * kTicksPerMinute ? TIME_ZONE_ID_STANDARD : TIME_ZONE_ID_DAYLIGHT;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc, LPSYSTEMTIME local) {
    return ConvertSystemTime(UtcToLocal, zone, utc, local);
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local, LPSYSTEMTIME utc) {
    return ConvertSystemTime(LocalToUtc, zone, local, utc);
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) { return ConvertFileTime(UtcToLocal, utc, local); }

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc) { return ConvertFileTime(LocalToUtc, local, utc); }

void GetLocalTime(LPSYSTEMTIME time) {
    if (!time) return;
    const std::int64_t now = NowTicks();
    std::int64_t local = now;
    // Uses the zone cached for the current UTC year.
    UtcToLocal(CurrentZone(now), now, local);
    platform::detail::TicksToSystemTime(local, *time);
}

}  // extern "C"
