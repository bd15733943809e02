/*
 * Checks the platform time layer's wall and steady clocks and its FILETIME/SYSTEMTIME conversions.
 * Each injection test installs a replacement clock, reads it back through the Windows-style calls,
 * then resets it and checks that the real clock is read again. Round trips span 1601-01-01 to
 * 30827-12-31, and invalid fields must fail with ERROR_INVALID_PARAMETER.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "time_test_support.h"
#include "winlasterror.h"
#include "wintime.h"

using timetest::Fields;
using timetest::Ticks;

TEST(Clock, WallClockCanBeInjectedAndReset) {
    // Ticks builds the value through SystemTimeToFileTime, so the 125 ms become 1,250,000 ticks of
    // 100 ns.
    const ULONGLONG pinned = Ticks(2024, 3, 5, 14, 30, 7, 125);
    platform::SetClockForTesting([pinned] { return platform::TicksToFileTime(pinned); });
    FILETIME now{};
    // The injected lambda is what GetSystemTimeAsFileTime now returns, so the tick count must
    // match exactly.
    GetSystemTimeAsFileTime(&now);
    EXPECT_EQ(platform::FileTimeToTicks(now), pinned);
    SYSTEMTIME utc{};
    // GetSystemTime reads the same injected clock and splits it into fields, including the
    // weekday, which counts Sunday as 0.
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wYear, 2024);
    EXPECT_EQ(utc.wHour, 14);
    EXPECT_EQ(utc.wMilliseconds, 125);
    EXPECT_EQ(utc.wDayOfWeek, 2);  // Tuesday

    platform::ResetClockForTesting();
    GetSystemTimeAsFileTime(&now);
    // Subtracting the 1970-01-01 tick count (the value Ticks(1970, 1, 1) is checked to equal
    // below) and dividing by 10,000,000 ticks per second gives Unix seconds. Being within 5 s of
    // time() shows the real clock is back.
    const long long seconds = static_cast<long long>((platform::FileTimeToTicks(now) - 116444736000000000ull) / 10'000'000);
    EXPECT_LE(std::llabs(seconds - static_cast<long long>(std::time(nullptr))), 5);
}

TEST(Clock, SteadyClockDrivesTickCountsAndCanBeInjected) {
    // 0xFFFFFFFF + 10 = 4,294,967,305 ms. GetTickCount keeps only the low 32 bits, which leaves 9.
    ULONGLONG fake = 0xFFFFFFFFull + 10;  // past the 32-bit wrap
    // The lambda captures by reference, so later changes to fake reach the clock without injecting
    // it again.
    platform::SetSteadyClockForTesting([&fake] { return fake; });
    EXPECT_EQ(GetTickCount64(), fake);
    EXPECT_EQ(GetTickCount(), 9u);
    LARGE_INTEGER counter{}, frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    // The performance counter follows the same steady clock. counter / frequency in whole seconds
    // must equal 4,294,967,305 ms / 1000 = 4,294,967.
    EXPECT_EQ(counter.QuadPart / frequency.QuadPart, static_cast<LONGLONG>(fake / 1000));
    fake += 1500;
    EXPECT_EQ(GetTickCount64(), 0xFFFFFFFFull + 1510);
    platform::ResetSteadyClockForTesting();

    const ULONGLONG first = GetTickCount64();
    LARGE_INTEGER a{}, b{};
    QueryPerformanceCounter(&a);
    QueryPerformanceCounter(&b);
    // After the reset only monotonic order can be checked, since the real clock's values are not
    // known.
    EXPECT_GE(GetTickCount64(), first);
    EXPECT_GE(b.QuadPart, a.QuadPart);
}

TEST(Clock, FileTimeAndSystemTimeRoundTrip) {
    const SYSTEMTIME cases[] = {
        Fields(1601, 1, 1),
        Fields(1970, 1, 1),
        Fields(2000, 2, 29, 23, 59, 59, 999),
        Fields(2024, 12, 31, 12, 0, 0, 1),
        Fields(30827, 12, 31, 23, 59, 59, 999),
    };
    for (const auto& c : cases) {
        FILETIME f{};
        ASSERT_TRUE(SystemTimeToFileTime(&c, &f)) << c.wYear;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&f, &back));
        EXPECT_EQ(back.wYear, c.wYear);
        EXPECT_EQ(back.wMonth, c.wMonth);
        EXPECT_EQ(back.wDay, c.wDay);
        EXPECT_EQ(back.wHour, c.wHour);
        EXPECT_EQ(back.wMinute, c.wMinute);
        EXPECT_EQ(back.wSecond, c.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.wMilliseconds);
    }
    EXPECT_EQ(Ticks(1970, 1, 1), 116444736000000000ull);

    const SYSTEMTIME invalid[] = {Fields(1600, 12, 31), Fields(2023, 2, 29), Fields(2024, 13, 1),
                                  Fields(2024, 1, 1, 24), Fields(2024, 1, 1, 0, 0, 0, 1000)};
    for (const auto& c : invalid) {
        FILETIME f{};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&c, &f));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    const FILETIME tooLarge = platform::TicksToFileTime(0x8000000000000000ull);
    SYSTEMTIME out{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &out));

    const FILETIME early = platform::TicksToFileTime(5), late = platform::TicksToFileTime(6);
    EXPECT_EQ(CompareFileTime(&early, &late), -1);
    EXPECT_EQ(CompareFileTime(&late, &early), 1);
    EXPECT_EQ(CompareFileTime(&late, &late), 0);
}
