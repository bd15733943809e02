/*
 * Checks COleDateTime and COleDateTimeSpan: their valid, null and invalid statuses, strftime-style
 * and locale formatting, field getters and setters, comparison, arithmetic and parsing. A date
 * holds an OLE date double in m_dt together with a status. Null and invalid values format as empty
 * text and as an error text, and both carry through arithmetic. Comparison and arithmetic treat
 * values around day 0 as points on one continuous time line rather than as raw doubles, and
 * equality tolerates less than half a second of difference. The current time and the FILETIME
 * constructor convert to the pinned local zone.
 */
#include <gtest/gtest.h>

#include "oledatetime.h"
#include "time_test_support.h"
#include "utf.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;
// A strftime-style picture: two-digit month and day, four-digit year and 24-hour time.
const char16_t kRequestForm[] = u"%m/%d/%Y %H:%M:%S";

// A default-constructed date whose only change is its status. It tests how each status formats and
// propagates.
COleDateTime WithStatus(COleDateTime::DateTimeStatus status) {
    COleDateTime date;
    date.SetStatus(status);
    return date;
}

}  // namespace

TEST(OleDateTime, RequestFormAndStatuses) {
    EXPECT_EQ(WithStatus(COleDateTime::null).Format(kRequestForm), u"");
    EXPECT_EQ(WithStatus(COleDateTime::invalid).Format(kRequestForm), u"Invalid DateTime");
    EXPECT_EQ(COleDateTime(0.0).Format(kRequestForm), u"12/30/1899 00:00:00");
    EXPECT_EQ(COleDateTime(2024, 3, 5, 14, 30, 7).Format(kRequestForm), u"03/05/2024 14:30:07");
    EXPECT_EQ(COleDateTime(2024, 3, 5, 14, 30, 7).Format("%m/%d/%Y %H:%M:%S"), u"03/05/2024 14:30:07");
    // 1e7 days lies past year 9999, so a date built from it is invalid.
    EXPECT_EQ(COleDateTime(1e7).Format(kRequestForm), u"Invalid DateTime");

    // Format() is the user-locale text.
    EXPECT_EQ(COleDateTime(2024, 3, 5, 14, 30, 7).Format(), u"3/5/2024 2:30:07 PM");
    // With no picture the locale text is used, and a time on day 0 is written as its time alone.
    EXPECT_EQ(COleDateTime(0.0).Format(), u"12:00:00 AM");
    EXPECT_EQ(COleDateTime(2024, 3, 5, 14, 30, 7).Format(VAR_DATEVALUEONLY), u"3/5/2024");
    EXPECT_EQ(WithStatus(COleDateTime::null).Format(), u"");
    EXPECT_EQ(WithStatus(COleDateTime::invalid).Format(), u"Invalid DateTime");
}

TEST(OleDateTime, StrftimeCodes) {
    const COleDateTime date(2024, 3, 5, 14, 30, 7);
    EXPECT_EQ(date.Format(u"%a %A %b %B %d %H %I %j %m %M %p %S %y %Y %%"),
              u"Tue Tuesday Mar March 05 14 02 065 03 30 PM 07 24 2024 %");
    // %w counts Sunday as 0. %U numbers weeks starting on Sunday and %W weeks starting on Monday.
    // With 2024-01-01 a Monday, day index 64 gives (64 + 7 - 2) / 7 = 9 and (64 + 7 - 1) / 7 = 10.
    // %c, %x and %X use two-digit years and 24-hour time. An unknown code such as %q is copied
    // through.
    EXPECT_EQ(date.Format(u"%w %U %W|%c|%x|%X|%q"), u"2 09 10|03/05/24 14:30:07|03/05/24|14:30:07|%q");
    // Hour 0 is written as 12 with AM.
    EXPECT_EQ(COleDateTime(2024, 1, 1, 0, 5, 0).Format(u"%I:%M %p"), u"12:05 AM");
}

TEST(OleDateTime, FieldsAndSetters) {
    COleDateTime date(2024, 3, 5, 14, 30, 7);
    EXPECT_EQ(date.GetYear(), 2024);
    EXPECT_EQ(date.GetMonth(), 3);
    EXPECT_EQ(date.GetDay(), 5);
    EXPECT_EQ(date.GetHour(), 14);
    EXPECT_EQ(date.GetMinute(), 30);
    EXPECT_EQ(date.GetSecond(), 7);
    EXPECT_EQ(date.GetDayOfWeek(), 3);  // Sunday is 1
    EXPECT_EQ(date.GetDayOfYear(), 65);

    // 59.6 s rounds to 60, so the fields carry over to minute 1, second 0.
    const COleDateTime almost(45356.0 + 59.6 * kSecond);
    EXPECT_EQ(almost.GetMinute(), 1);
    EXPECT_EQ(almost.GetSecond(), 0);

    // SetDate returns 0 on success and leaves the time at midnight.
    EXPECT_EQ(date.SetDate(2024, 2, 29), 0);
    EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(date.GetHour(), 0);
    // An impossible date returns 1 and marks the date invalid, after which the getters return -1.
    EXPECT_EQ(date.SetDate(2023, 2, 29), 1);
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(date.GetYear(), -1);
    // SetTime sets only a time on day 0, so 06:00 gives m_dt 0.25 exactly. Hour 24 is refused.
    EXPECT_EQ(date.SetTime(6, 0, 0), 0);
    EXPECT_DOUBLE_EQ(date.m_dt, 0.25);
    EXPECT_EQ(date.SetTime(24, 0, 0), 1);
    // Year 99 lies below the year-100 limit.
    EXPECT_EQ(date.SetDateTime(99, 1, 1, 0, 0, 0), 1);

    SYSTEMTIME fields{};
    ASSERT_TRUE(COleDateTime(2024, 3, 5, 14, 30, 7).GetAsSystemTime(fields));
    // GetAsSystemTime counts weekdays from Sunday as 0, so Tuesday is 2 here while GetDayOfWeek
    // gave 3.
    EXPECT_EQ(fields.wDayOfWeek, 2);
    // A null date yields no fields.
    EXPECT_FALSE(WithStatus(COleDateTime::null).GetAsSystemTime(fields));
}

TEST(OleDateTime, EqualityMeansUnderHalfASecondApart) {
    const COleDateTime base(2024, 3, 5, 14, 30, 0);
    // Within 0.49 s either way counts as equal. 0.51 s later is unequal and orders after.
    EXPECT_TRUE(base == COleDateTime(base.m_dt + 0.49 * kSecond));
    EXPECT_TRUE(base == COleDateTime(base.m_dt - 0.49 * kSecond));
    EXPECT_FALSE(base == COleDateTime(base.m_dt + 0.51 * kSecond));
    EXPECT_TRUE(base != COleDateTime(base.m_dt + 0.51 * kSecond));
    EXPECT_TRUE(base < COleDateTime(base.m_dt + 0.51 * kSecond));
    EXPECT_TRUE(base <= COleDateTime(base.m_dt + 0.49 * kSecond));
    // The same instant written both ways around day 0, and order across day 0.
    EXPECT_TRUE(COleDateTime(-0.25) == COleDateTime(0.25));
    // As raw doubles -1.75 is below -1.25, but -1.75 is 18:00 and -1.25 is 06:00 of the same day
    // 1899-12-29, so -1.75 compares later.
    EXPECT_TRUE(COleDateTime(-1.75) > COleDateTime(-1.25));
    EXPECT_TRUE(COleDateTime(-1.25) < COleDateTime(0.0));
    // Status matters.
    COleDateTime invalidZero(0.0);
    invalidZero.SetStatus(COleDateTime::invalid);
    // Equal doubles with differing statuses are not equal.
    EXPECT_FALSE(invalidZero == COleDateTime(0.0));
}

TEST(OleDateTime, ArithmeticWithSpans) {
    const COleDateTime start(2024, 3, 5, 14, 30, 0);
    // The span arguments are days, hours, minutes and seconds. Adding 1 day 2:03:04 to 14:30:00
    // gives 16:33:04 the next day, which is 86400 + 7200 + 180 + 4 = 93784 seconds.
    const COleDateTime later = start + COleDateTimeSpan(1, 2, 3, 4);
    EXPECT_EQ(later.Format(kRequestForm), u"03/06/2024 16:33:04");
    EXPECT_EQ((later - COleDateTimeSpan(1, 2, 3, 4)).Format(kRequestForm), u"03/05/2024 14:30:00");
    const COleDateTimeSpan between = later - start;
    EXPECT_EQ(between.GetDays(), 1);
    EXPECT_EQ(between.GetHours(), 2);
    EXPECT_EQ(between.GetMinutes(), 3);
    EXPECT_EQ(between.GetSeconds(), 4);
    EXPECT_EQ(between.GetTotalSeconds(), 93784.0);

    // Across day 0 the time line is continuous.
    const COleDateTime evening(1899, 12, 29, 18, 0, 0);
    EXPECT_DOUBLE_EQ(evening.m_dt, -1.75);
    // Adding 12 hours to -1.75 (1899-12-29 18:00) lands on 0.25. The raw sum -1.25 would be 06:00
    // of the 29th.
    EXPECT_EQ((evening + COleDateTimeSpan(0, 12, 0, 0)).Format(kRequestForm), u"12/30/1899 06:00:00");
    // The difference is 0.5 days, whereas the raw doubles differ by 2.0.
    EXPECT_DOUBLE_EQ((COleDateTime(1899, 12, 30, 6, 0, 0) - evening).GetTotalDays(), 0.5);
    // 0.5 is 1899-12-30 12:00, and one day earlier is noon on the 29th.
    EXPECT_EQ((COleDateTime(0.5) - COleDateTimeSpan(1.0)).Format(kRequestForm), u"12/29/1899 12:00:00");

    COleDateTime moving = start;
    moving += COleDateTimeSpan(0, 0, 0, 30);
    moving -= COleDateTimeSpan(0, 0, 1, 0);
    // Adding 30 s and then taking away 1 min from 14:30:00 gives 14:29:30.
    EXPECT_EQ(moving.Format(kRequestForm), u"03/05/2024 14:29:30");

    // Statuses carry through; results past year 9999 are invalid.
    EXPECT_EQ((WithStatus(COleDateTime::null) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
    EXPECT_EQ((WithStatus(COleDateTime::invalid) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    EXPECT_EQ((start + nullSpan).GetStatus(), COleDateTime::null);
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((WithStatus(COleDateTime::invalid) - start).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ((WithStatus(COleDateTime::null) - start).GetStatus(), COleDateTimeSpan::null);
}

TEST(OleDateTime, ParseDateTime) {
    COleDateTime date;
    EXPECT_TRUE(date.ParseDateTime(u"2024-03-05 14:30:00"));
    EXPECT_EQ(date.Format(kRequestForm), u"03/05/2024 14:30:00");
    // The narrow overload with VAR_TIMEVALUEONLY keeps only the time, placed on 1899-12-30.
    EXPECT_TRUE(date.ParseDateTime("3/5/2024 2:30:00 PM", VAR_TIMEVALUEONLY));
    EXPECT_EQ(date.Format(kRequestForm), u"12/30/1899 14:30:00");
    // A failed parse returns false, marks the date invalid and zeroes m_dt. A null narrow pointer
    // also fails.
    EXPECT_FALSE(date.ParseDateTime(u"no date here"));
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(date.m_dt, 0.0);
    EXPECT_FALSE(date.ParseDateTime(static_cast<const char*>(nullptr)));
}

TEST(OleDateTime, CurrentTimeAndFileTimesAreLocal) {
    timetest::PinnedZone pin("America/New_York", timetest::Ticks(2024, 7, 15, 12, 0, 0, 750));
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // 12:00:00.750 UTC in July is 08:00:00.750 in New York. The current time keeps whole seconds
    // only, so m_dt equals that of 08:00:00 exactly, with the 750 ms dropped rather than rounded
    // up.
    EXPECT_EQ(now.Format(kRequestForm), u"07/15/2024 08:00:00");
    EXPECT_EQ(now.m_dt, COleDateTime(2024, 7, 15, 8, 0, 0).m_dt);  // whole seconds

    const FILETIME winter = platform::TicksToFileTime(timetest::Ticks(2024, 1, 15, 12, 0, 0));
    // A FILETIME is taken as UTC and converted to local time, so 12:00 UTC in January becomes
    // 07:00, five hours behind.
    EXPECT_EQ(COleDateTime(winter).Format(kRequestForm), u"01/15/2024 07:00:00");
}

TEST(OleDateTimeSpan, ValidityBoundsAndStatus) {
    struct Case {
        double days;
        COleDateTimeSpan::DateTimeSpanStatus status;
    };
    // Spans up to 3615897 days in either direction are valid. Anything past that, even by a
    // fraction of a day, is invalid, and sums or differences that leave the range become invalid
    // too.
    const Case cases[] = {
        {0, COleDateTimeSpan::valid},
        {3615897.0, COleDateTimeSpan::valid},
        {-3615897.0, COleDateTimeSpan::valid},
        {3615897.001, COleDateTimeSpan::invalid},
        {-3615898.0, COleDateTimeSpan::invalid},
    };
    for (const auto& c : cases) EXPECT_EQ(COleDateTimeSpan(c.days).GetStatus(), c.status) << c.days;
    EXPECT_EQ((COleDateTimeSpan(3615897.0) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ((COleDateTimeSpan(-3615897.0) - COleDateTimeSpan(1.0)).GetStatus(), COleDateTimeSpan::invalid);

    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    COleDateTimeSpan invalidSpan(1e9);
    // For spans, null wins over invalid. Null plus anything is null, invalid plus valid is
    // invalid, and negating an invalid span keeps it invalid.
    EXPECT_EQ((nullSpan + COleDateTimeSpan(1.0)).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((invalidSpan + COleDateTimeSpan(1.0)).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ((nullSpan + invalidSpan).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((-invalidSpan).GetStatus(), COleDateTimeSpan::invalid);
}

TEST(OleDateTimeSpan, PartsAndFormat) {
    EXPECT_EQ(COleDateTimeSpan(0, 0, 5, 7).Format(u"%M:%S"), u"05:07");
    // 90.6 s rounds to 91, which is written as 01:31.
    EXPECT_EQ(COleDateTimeSpan(90.6 / 86400).Format("%M:%S"), u"01:31");  // seconds round half away from zero
    // %D writes the day count unpadded, and %% writes a percent sign.
    EXPECT_EQ(COleDateTimeSpan(2, 3, 4, 5).Format(u"%D %H:%M:%S %%"), u"2 03:04:05 %");
    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    // A null span formats as empty text and an invalid one as its own error text.
    EXPECT_EQ(nullSpan.Format(u"%M:%S"), u"");
    EXPECT_EQ(COleDateTimeSpan(1e9).Format(u"%M:%S"), u"Invalid DateTimeSpan");

    // A difference of dates a minute apart is exactly 60 seconds, not 59.999...
    const COleDateTime a(2024, 3, 5, 14, 30, 0), b(2024, 3, 5, 14, 31, 0);
    // Subtracting dates a minute apart yields exactly 60 s, even though the difference of their
    // doubles is not exact.
    EXPECT_EQ((b - a).GetTotalSeconds(), 60.0);
    EXPECT_EQ((b - a).GetMinutes(), 1);
    // In a negative span each part carries the sign, so -60 s is minute -1 and second 0.
    EXPECT_EQ((a - b).GetSeconds(), 0);
    EXPECT_EQ((a - b).GetMinutes(), -1);
    EXPECT_EQ(COleDateTimeSpan(0, 1, 30, 0).GetTotalMinutes(), 90.0);
    EXPECT_EQ(COleDateTimeSpan(0, 1, 30, 0).GetTotalHours(), 1.5);
    EXPECT_TRUE(COleDateTimeSpan(1.0) < COleDateTimeSpan(2.0));
    // A whole-day span built from parts equals the same span built from a double.
    EXPECT_TRUE(COleDateTimeSpan(1.0) == COleDateTimeSpan(1, 0, 0, 0));
}
