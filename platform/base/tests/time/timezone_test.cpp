/*
 * Checks the time-zone layer against TZ-named zones: the Windows-form rules from
 * GetTimeZoneInformation, UTC-to-local and local-to-UTC conversion across daylight-saving changes,
 * tick-exact FILETIME conversion and GetLocalTime. Each test holds a PinnedZone. It sets TZ and
 * the injected wall clock for its scope, and on exit resets the clock and sets TZ back to
 * America/New_York. Results are compared with fixed expected text and, hour by hour through 2024,
 * with the offsets from localtime_r.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "time_test_support.h"
#include "wintime.h"

using timetest::Fields;
using timetest::PinnedZone;
using timetest::Ticks;

namespace {

// 3600 s times 10,000,000 ticks per second.
constexpr ULONGLONG kTicksPerHour = 36'000'000'000ull;

// Includes milliseconds, so the conversions are checked down to the millisecond.
std::string Text(const SYSTEMTIME& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    return buffer;
}

}  // namespace

TEST(TimeZone, NewYorkRulesInThePlatformForm) {
    PinnedZone pin("America/New_York", Ticks(2024, 7, 15, 12));
    TIME_ZONE_INFORMATION zone{};
    // The clock is pinned in July, so the current period is daylight time.
    EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_DAYLIGHT);
    // Bias is in minutes with UTC = local + bias, so 300 means five hours behind UTC. Daylight
    // time adds -60 to it.
    EXPECT_EQ(zone.Bias, 300);
    EXPECT_EQ(zone.StandardBias, 0);
    EXPECT_EQ(zone.DaylightBias, -60);
    // Second Sunday of March at 2:00, first Sunday of November at 2:00.
    EXPECT_EQ(zone.DaylightDate.wYear, 0);
    EXPECT_EQ(zone.DaylightDate.wMonth, 3);
    EXPECT_EQ(zone.DaylightDate.wDayOfWeek, 0);
    EXPECT_EQ(zone.DaylightDate.wDay, 2);
    EXPECT_EQ(zone.DaylightDate.wHour, 2);
    EXPECT_EQ(zone.StandardDate.wMonth, 11);
    EXPECT_EQ(zone.StandardDate.wDayOfWeek, 0);
    EXPECT_EQ(zone.StandardDate.wDay, 1);
    EXPECT_EQ(zone.StandardDate.wHour, 2);
    EXPECT_EQ(std::u16string(zone.StandardName), u"EST");
    EXPECT_EQ(std::u16string(zone.DaylightName), u"EDT");
}

TEST(TimeZone, OtherZonesLastWeekdayAndSouthernAndNone) {
    {
        PinnedZone pin("Europe/Berlin", Ticks(2024, 1, 10));
        TIME_ZONE_INFORMATION zone{};
        EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_STANDARD);
        // -60 means one hour ahead of UTC. In January the current period is standard time.
        EXPECT_EQ(zone.Bias, -60);
        EXPECT_EQ(zone.DaylightDate.wMonth, 3);
        EXPECT_EQ(zone.DaylightDate.wDay, 5);  // last Sunday
        EXPECT_EQ(zone.DaylightDate.wHour, 2);
        EXPECT_EQ(zone.StandardDate.wMonth, 10);
        EXPECT_EQ(zone.StandardDate.wDay, 5);
        // Berlin's return to standard time takes place at 3:00 rather than 2:00.
        EXPECT_EQ(zone.StandardDate.wHour, 3);
    }
    {
        PinnedZone pin("Australia/Sydney", Ticks(2024, 1, 10));
        TIME_ZONE_INFORMATION zone{};
        // In the southern zone January falls in daylight time, so daylight starts in October and
        // ends in April.
        EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_DAYLIGHT);
        EXPECT_EQ(zone.Bias, -600);
        EXPECT_EQ(zone.DaylightDate.wMonth, 10);
        EXPECT_EQ(zone.StandardDate.wMonth, 4);
        EXPECT_EQ(zone.StandardDate.wHour, 3);
    }
    {
        PinnedZone pin("Asia/Tokyo", Ticks(2024, 1, 10));
        TIME_ZONE_INFORMATION zone{};
        // A zone with no daylight changes reports TIME_ZONE_ID_UNKNOWN and a zero transition
        // month.
        EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_UNKNOWN);
        EXPECT_EQ(zone.Bias, -540);
        EXPECT_EQ(zone.DaylightDate.wMonth, 0);
    }
}

// The rules, applied hour by hour through the year, agree with the C library's zone data.
TEST(TimeZone, RulesAgreeWithTheZoneDataAllYear) {
    // 2024 is a leap year, so 366 days of hourly steps cover the whole year: 8784 instants per
    // zone.
    for (const char* name : {"America/New_York", "Europe/Berlin", "Australia/Sydney"}) {
        PinnedZone pin(name, Ticks(2024, 5, 1));
        const std::time_t start = 1704067200;  // 2024-01-01 00:00 UTC
        for (std::time_t t = start; t < start + 366 * 86400; t += 3600) {
            std::tm parts{};
            localtime_r(&t, &parts);
            // Unix seconds become ticks by scaling by 10,000,000 and adding the 1970 tick count.
            const ULONGLONG utc = 116444736000000000ull + static_cast<ULONGLONG>(t) * 10'000'000ull;
            ULONGLONG local = 0;
            // A null zone means the zone currently set by TZ.
            ASSERT_TRUE(platform::UtcToLocalTicks(nullptr, utc, local));
            // tm_gmtoff is local minus UTC in seconds, which has the same sign as local - utc.
            ASSERT_EQ(static_cast<long long>(local - utc) / 10'000'000, parts.tm_gmtoff) << name << " at " << t;
        }
    }
}

TEST(TimeZone, UtcToLocalAcrossTheChanges) {
    PinnedZone pin("America/New_York", Ticks(2024, 6, 1));
    struct Case {
        SYSTEMTIME utc;
        const char* local;
    };
    // At 06:59:59 UTC on 2024-03-10 it is still standard time (-5 h), and one second later 07:00
    // is daylight time (-4 h), so local 2:00 to 2:59 never appears. On 2024-11-03, 05:59:59 UTC is
    // 01:59:59 daylight time and 06:00 is 01:00 standard time, so that hour repeats.
    const Case cases[] = {
        {Fields(2024, 1, 15, 12), "2024-01-15 07:00:00.000"},
        {Fields(2024, 7, 15, 12, 0, 0, 250), "2024-07-15 08:00:00.250"},
        {Fields(2024, 3, 10, 6, 59, 59), "2024-03-10 01:59:59.000"},
        {Fields(2024, 3, 10, 7), "2024-03-10 03:00:00.000"},
        {Fields(2024, 11, 3, 5, 59, 59), "2024-11-03 01:59:59.000"},
        {Fields(2024, 11, 3, 6), "2024-11-03 01:00:00.000"},
        {Fields(2023, 3, 12, 7), "2023-03-12 03:00:00.000"},  // the rules applied to another year
    };
    // Each case runs once with the fetched zone and once with a null zone, and the two must agree.
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    for (const auto& c : cases) {
        SYSTEMTIME local{};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&zone, &c.utc, &local));
        EXPECT_EQ(Text(local), c.local) << Text(c.utc);
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &c.utc, &local));
        EXPECT_EQ(Text(local), c.local) << Text(c.utc);
    }
}

TEST(TimeZone, LocalToUtcGivesThePlatformsAnswersInSkippedAndRepeatedHours) {
    PinnedZone pin("America/New_York", Ticks(2024, 6, 1));
    struct Case {
        SYSTEMTIME local;
        const char* utc;
    };
    const Case cases[] = {
        {Fields(2024, 1, 15, 7), "2024-01-15 12:00:00.000"},   // standard: +5 h
        {Fields(2024, 7, 15, 8), "2024-07-15 12:00:00.000"},   // daylight: +4 h
        {Fields(2024, 3, 10, 1, 59), "2024-03-10 06:59:00.000"},
        {Fields(2024, 3, 10, 2, 30), "2024-03-10 06:30:00.000"},  // skipped hour reads as daylight
        {Fields(2024, 3, 10, 3), "2024-03-10 07:00:00.000"},
        {Fields(2024, 11, 3, 1, 30), "2024-11-03 05:30:00.000"},  // repeated hour: its first pass
        {Fields(2024, 11, 3, 2, 30), "2024-11-03 06:30:00.000"},  // still daylight until 3:00
        {Fields(2024, 11, 3, 3), "2024-11-03 08:00:00.000"},
    };
    for (const auto& c : cases) {
        SYSTEMTIME utc{};
        // A null zone uses the pinned TZ zone. The expected answers below fix how skipped and
        // repeated local times are resolved.
        ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &c.local, &utc));
        EXPECT_EQ(Text(utc), c.utc) << Text(c.local);
    }
}

TEST(TimeZone, FileTimeConversionsKeepEveryTick) {
    PinnedZone pin("America/New_York", Ticks(2024, 6, 1));
    // 1234 ticks is 123.4 µs, and it must survive both directions unchanged.
    const ULONGLONG utc = Ticks(2024, 7, 15, 12) + 1234;  // 12:00:00.0001234
    ULONGLONG local = 0;
    ASSERT_TRUE(platform::UtcToLocalTicks(nullptr, utc, local));
    // July is daylight time, so local is exactly four hours of ticks behind.
    EXPECT_EQ(local, utc - 4 * kTicksPerHour);
    ULONGLONG back = 0;
    ASSERT_TRUE(platform::LocalToUtcTicks(nullptr, local, back));
    EXPECT_EQ(back, utc);

    const FILETIME winterUtc = platform::TicksToFileTime(Ticks(2024, 1, 15, 12) + 1);
    FILETIME winterLocal{}, again{};
    // In January the offset is five hours, and the single extra tick is kept both ways.
    ASSERT_TRUE(FileTimeToLocalFileTime(&winterUtc, &winterLocal));
    EXPECT_EQ(platform::FileTimeToTicks(winterLocal), Ticks(2024, 1, 15, 7) + 1);
    ASSERT_TRUE(LocalFileTimeToFileTime(&winterLocal, &again));
    EXPECT_EQ(CompareFileTime(&again, &winterUtc), 0);
}

TEST(TimeZone, GetLocalTimeReadsTheInjectedClock) {
    PinnedZone pin("America/New_York", Ticks(2024, 7, 15, 12, 0, 0, 750));
    SYSTEMTIME local{};
    GetLocalTime(&local);
    // GetLocalTime converts the injected UTC time to the zone and keeps its milliseconds.
    EXPECT_EQ(Text(local), "2024-07-15 08:00:00.750");
    EXPECT_EQ(local.wDayOfWeek, 1);  // Monday
}
