/*
 * Checks GetDateFormatW/A and GetTimeFormatW/A in the user locale, whose forms here are US-style:
 * M/d/yyyy dates and 12-hour times with AM/PM. Two helpers wrap the wide calls and turn a zero
 * return into "<failed>", so a failure shows up as a mismatched string. Cases cover the flag
 * forms, picture strings with quoted literals, buffer sizing, the codes left for GetLastError, and
 * a null SYSTEMTIME, which formats the local time of the injected clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "time_test_support.h"
#include "winlasterror.h"
#include "wintime.h"

using timetest::Fields;

namespace {

// buffer is zero-filled and holds 128 characters, so a successful result is read up to its NUL.
std::u16string Date(DWORD flags, const SYSTEMTIME& t, const char16_t* picture = nullptr) {
    char16_t buffer[128] = {};
    const int n = GetDateFormatW(LOCALE_USER_DEFAULT, flags, &t, picture, buffer, 128);
    return n > 0 ? std::u16string(buffer) : u"<failed>";
}

std::u16string Time(DWORD flags, const SYSTEMTIME& t, const char16_t* picture = nullptr) {
    char16_t buffer[128] = {};
    const int n = GetTimeFormatW(LOCALE_USER_DEFAULT, flags, &t, picture, buffer, 128);
    return n > 0 ? std::u16string(buffer) : u"<failed>";
}

}  // namespace

TEST(LocaleFormat, DatesInTheUserLocale) {
    const SYSTEMTIME t = Fields(2024, 3, 5, 14, 5, 9);
    struct Case {
        DWORD flags;
        const char16_t* picture;
        const char16_t* expected;
    };
    // With flags 0 and no picture the short date form is used. In pictures, text in single quotes
    // is literal, a doubled quote yields one apostrophe, and gg is the era.
    const Case cases[] = {
        {DATE_SHORTDATE, nullptr, u"3/5/2024"},
        {0, nullptr, u"3/5/2024"},
        {DATE_LONGDATE, nullptr, u"Tuesday, March 5, 2024"},
        {DATE_YEARMONTH, nullptr, u"March 2024"},
        {0, u"M/d/yyyy", u"3/5/2024"},
        {0, u"dd.MM.yy", u"05.03.24"},
        {0, u"ddd, MMM d 'at' yyyy", u"Tue, Mar 5 at 2024"},
        {0, u"'It''s' yyyy gg", u"It's 2024 A.D."},
    };
    for (const auto& c : cases) EXPECT_EQ(Date(c.flags, t, c.picture), c.expected);
}

TEST(LocaleFormat, TimesInTheUserLocale) {
    struct Case {
        SYSTEMTIME time;
        DWORD flags;
        const char16_t* picture;
        const char16_t* expected;
    };
    // Hour 0 is written as 12 AM and hour 12 as 12 PM. In a picture a single t gives only the
    // first letter of the marker.
    const Case cases[] = {
        {Fields(2024, 3, 5, 14, 5, 9), 0, nullptr, u"2:05:09 PM"},
        {Fields(2024, 3, 5, 0, 0, 0), 0, nullptr, u"12:00:00 AM"},
        {Fields(2024, 3, 5, 12, 30, 0), 0, nullptr, u"12:30:00 PM"},
        {Fields(2024, 3, 5, 14, 5, 9), TIME_NOSECONDS, nullptr, u"2:05 PM"},
        {Fields(2024, 3, 5, 14, 5, 9), TIME_NOMINUTESORSECONDS, nullptr, u"2 PM"},
        {Fields(2024, 3, 5, 14, 5, 9), TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT, nullptr, u"14:05:09"},
        {Fields(2024, 3, 5, 9, 5, 9), 0, u"HH:mm:ss", u"09:05:09"},
        {Fields(2024, 3, 5, 9, 5, 9), 0, u"hh 'o''clock' t", u"09 o'clock A"},
    };
    for (const auto& c : cases) EXPECT_EQ(Time(c.flags, c.time, c.picture), c.expected);
}

TEST(LocaleFormat, SizesAndErrors) {
    const SYSTEMTIME t = Fields(2024, 12, 25, 18, 45, 0);
    // A null buffer with size 0 asks for the length needed, and that length counts the terminating
    // NUL.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, nullptr, 0), 11);  // "12/25/2024" + NUL
    char16_t small[5];
    SetLastError(0);
    // Five characters cannot hold the 11 needed, so the call returns 0 and sets
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, small, 5), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    const SYSTEMTIME badDate = Fields(2023, 2, 29);
    // Validation of the fields is reported as ERROR_INVALID_PARAMETER even when the buffer is also
    // too small.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &badDate, nullptr, small, 5), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    const SYSTEMTIME badTime = Fields(2024, 1, 1, 24);
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &badTime, nullptr, small, 5), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A picture combined with a form flag, or two form flags together, is refused with
    // ERROR_INVALID_FLAGS rather than one of them being picked.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, u"yyyy", small, 5), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE | DATE_LONGDATE, &t, nullptr, small, 5), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));

    char narrow[32];
    // The narrow form returns the same count as the wide one: 10 characters plus the NUL.
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, narrow, 32), 11);
    EXPECT_STREQ(narrow, "6:45:00 PM");
    EXPECT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &t, nullptr, narrow, 32), 0);
    EXPECT_STREQ(narrow, "Wednesday, December 25, 2024");
}

TEST(LocaleFormat, NoDateMeansTheLocalDateNow) {
    timetest::PinnedZone pin("America/New_York", timetest::Ticks(2024, 1, 2, 3, 0, 0));  // Jan 1, 22:00 local
    char16_t buffer[32];
    // With no SYSTEMTIME the local time is formatted, not UTC, so the date is the day before the
    // UTC day.
    ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer, 32), 0);
    EXPECT_EQ(std::u16string(buffer), u"1/1/2024");
    ASSERT_GT(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, buffer, 32), 0);
    EXPECT_EQ(std::u16string(buffer), u"10:00:00 PM");
}
