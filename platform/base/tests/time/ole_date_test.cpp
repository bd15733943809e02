/*
 * Checks conversion between SYSTEMTIME fields and OLE dates, which are doubles counting days from
 * 1899-12-30 as day 0, and the parsing and writing of those dates as user-locale text. Before day
 * 0 the whole part counts days backward while the fraction still counts time forward within that
 * day, so -1.25 is 1899-12-29 06:00. Conversions to fields round to whole seconds and drop
 * milliseconds, and the accepted range runs from year 100 to 9999. ParseDateText leaves its output
 * untouched when it returns DISP_E_TYPEMISMATCH.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "time_test_support.h"
#include "utf.h"
#include "wintime.h"

using timetest::Fields;

namespace {

// One second as a fraction of a day. Cases add multiples of it to build times.
constexpr double kSecond = 1.0 / 86400.0;
const double k20240305 = 45356.0;
// 14:30 as a fraction of a day: 14.5 / 24.
const double k1430 = 14.5 / 24.0;

// Omits milliseconds, so comparisons see only whole-second fields.
std::string Text(const SYSTEMTIME& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return buffer;
}

}  // namespace

TEST(OleDate, SystemTimeRoundTrips) {
    struct Case {
        SYSTEMTIME fields;
        double date;
    };
    // Each case's fields must convert to the double, and the double must convert back to the same
    // fields. 0.25 is six hours. -1.75 is day -1 plus 0.75, which is 18:00 on 1899-12-29.
    const Case cases[] = {
        {Fields(1899, 12, 30), 0.0},
        {Fields(1899, 12, 31), 1.0},
        {Fields(1900, 1, 1), 2.0},
        {Fields(1899, 12, 30, 6), 0.25},
        {Fields(1899, 12, 29, 6), -1.25},  // the fraction counts forward before day 0
        {Fields(1899, 12, 29, 18), -1.75},
        {Fields(1800, 1, 1, 12), -36522.5},
        {Fields(2024, 3, 5, 14, 30), k20240305 + k1430},
        {Fields(100, 1, 1), -657434.0},
        {Fields(9999, 12, 31, 23, 59, 59), 2958465.0 + 86399 * kSecond},
    };
    for (const auto& c : cases) {
        SYSTEMTIME in = c.fields;
        double date = 0;
        ASSERT_TRUE(SystemTimeToVariantTime(&in, &date)) << Text(in);
        EXPECT_NEAR(date, c.date, 1e-9) << Text(in);
        SYSTEMTIME out{};
        // Converting the expected double rather than the computed one checks the reverse direction
        // independently of the forward result.
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &out));
        EXPECT_EQ(Text(out), Text(c.fields));
        EXPECT_EQ(out.wMilliseconds, 0);
    }
    SYSTEMTIME withMs = Fields(2024, 3, 5, 14, 30, 0, 999);
    double date = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&withMs, &date));
    EXPECT_NEAR(date, k20240305 + k1430, 1e-9);  // milliseconds are ignored
}

TEST(OleDate, WholeSecondsRoundHalfAwayFromZero) {
    struct Case {
        double date;
        const char* expected;
    };
    // 1.4999 s rounds down to 1 and 1.5001 s up to 2. 86399.6 s rounds to 86400, which becomes
    // midnight of the next day; the same rounding and carry apply to the fraction of a day before
    // day 0.
    const Case cases[] = {
        {k20240305 + 1.4999 * kSecond, "2024-03-05 00:00:01"},
        {k20240305 + 1.5001 * kSecond, "2024-03-05 00:00:02"},
        {k20240305 + 86399.6 * kSecond, "2024-03-06 00:00:00"},  // carries into the next day
        {-(1 + 21600.4 * kSecond), "1899-12-29 06:00:00"},
        {-(1 + 21600.6 * kSecond), "1899-12-29 06:00:01"},  // the fraction rounds up, also before day 0
        {-(1 + 86399.6 * kSecond), "1899-12-30 00:00:00"},  // and carries forward to day 0
        {0.4 * kSecond, "1899-12-30 00:00:00"},
    };
    for (const auto& c : cases) {
        SYSTEMTIME out{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &out));
        EXPECT_EQ(Text(out), c.expected) << c.date;
    }
}

TEST(OleDate, OutOfRangeIsRefused) {
    SYSTEMTIME out{};
    // 2958466 is one day past 9999-12-31 and -657435 one day before 100-01-01, per the round-trip
    // cases. NaN and infinity are refused as well.
    for (double bad : {2958466.0, -657435.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(VariantTimeToSystemTime(bad, &out)) << bad;
    // Years outside 100 to 9999 and impossible days or hours are refused going to a double.
    for (SYSTEMTIME bad : {Fields(99, 12, 31), Fields(10000, 1, 1), Fields(2023, 2, 29), Fields(2024, 1, 1, 24)}) {
        double date = 0;
        EXPECT_FALSE(SystemTimeToVariantTime(&bad, &date)) << Text(bad);
    }
}

TEST(OleDate, TextIsReadInTheUserLocaleForms) {
    struct Case {
        const char16_t* text;
        DWORD flags;
        double expected;
    };
    // Month/day/year with 12- or 24-hour times, a lower-case pm, year-first dates and surrounding
    // spaces are accepted. A year and month alone give the first of the month, four days before
    // 2024-03-05. The two-digit years 24 and 99 map to 2024 and 1999. Text holding only a time
    // yields a fraction of day 0, and the flags keep only the time or only the date part.
    const Case cases[] = {
        {u"3/5/2024", 0, k20240305},
        {u"3/5/2024 2:30:00 PM", 0, k20240305 + k1430},
        {u"03/05/2024 14:30:00", 0, k20240305 + k1430},
        {u"3/5/2024 2:30 pm", 0, k20240305 + k1430},
        {u"2024-03-05 14:30:00", 0, k20240305 + k1430},  // service times after their zone is cut
        {u"2024-03-05", 0, k20240305},
        {u"2024-03", 0, k20240305 - 4},  // the first of the month
        {u"  3/5/2024  ", 0, k20240305},
        {u"3/5/24", 0, k20240305},
        {u"3/5/99", 0, 36224.0},  // 1999-03-05
        {u"14:30", 0, k1430},
        {u"2:30 PM", 0, k1430},
        {u"2 PM", 0, 14.0 / 24},
        {u"12:00:00 AM", 0, 0.0},
        {u"12:15 PM", 0, (12.25) / 24},
        {u"3/5/2024 2:30:00 PM", VAR_TIMEVALUEONLY, k1430},
        {u"3/5/2024 2:30:00 PM", VAR_DATEVALUEONLY, k20240305},
        {u"12/29/1899 6:00:00 AM", 0, -1.25},
    };
    for (const auto& c : cases) {
        double date = -99;
        ASSERT_EQ(platform::ParseDateText(c.text, c.flags, date), S_OK) << platform::Utf16ToUtf8(c.text);
        EXPECT_NEAR(date, c.expected, 1e-9) << platform::Utf16ToUtf8(c.text);
    }
    // Rejected forms: empty or wordy text, a T separator, month 13, February 30, hour 25, trailing
    // text, a lone number, fractional seconds, a suffix after PM, 13 PM, a missing year and an
    // extra date part.
    const char16_t* junk[] = {u"",          u"hello",        u"2024-03-05T14:30:00", u"13/1/2024", u"2/30/2024",
                              u"25:00",     u"3/5/2024 xyz", u"5",                   u"14:30:00.987", u"1:00 PMX",
                              u"13:00 PM",  u"3/5",          u"3/5/2024/1"};
    for (const char16_t* text : junk) {
        double date = 7;
        EXPECT_EQ(platform::ParseDateText(text, 0, date), DISP_E_TYPEMISMATCH) << platform::Utf16ToUtf8(text);
        // On failure date keeps its earlier value 7.
        EXPECT_EQ(date, 7);
    }
}

TEST(OleDate, TextIsWrittenInTheUserLocaleForm) {
    struct Case {
        double date;
        DWORD flags;
        const char16_t* expected;
    };
    // A value on day 0 is written as its time alone, and one at exactly midnight as its date
    // alone. The flags force one part. 86399.9 s rounds up to the next midnight, so only 3/6/2024
    // is written.
    const Case cases[] = {
        {0.0, 0, u"12:00:00 AM"},  // day 0 shows only its time
        {k20240305, 0, u"3/5/2024"},  // midnight shows only the date
        {k20240305 + k1430, 0, u"3/5/2024 2:30:00 PM"},
        {k1430, 0, u"2:30:00 PM"},
        {-1.25, 0, u"12/29/1899 6:00:00 AM"},
        {1.0, 0, u"12/31/1899"},
        {k20240305 + 86399.9 * kSecond, 0, u"3/6/2024"},
        {k20240305 + k1430, VAR_TIMEVALUEONLY, u"2:30:00 PM"},
        {k20240305 + k1430, VAR_DATEVALUEONLY, u"3/5/2024"},
        {0.0, VAR_DATEVALUEONLY, u"12/30/1899"},
        {k20240305, VAR_TIMEVALUEONLY, u"12:00:00 AM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::FormatDateText(c.date, c.flags), c.expected) << c.date;
        // What is written reads back as the same date.
        double back = -99;
        // Writing and then reading back must give the value rounded to whole seconds, since the
        // text holds no fraction of a second.
        ASSERT_EQ(platform::ParseDateText(platform::FormatDateText(c.date, 0), 0, back), S_OK);
        EXPECT_NEAR(back, std::round(c.date * 86400) / 86400, 1e-9);
    }
    std::u16string text = u"unchanged";
    // 3e6 lies past the last valid day. The out-parameter form returns E_INVALIDARG and leaves
    // text as it was, while the returning form gives an empty string.
    EXPECT_EQ(platform::FormatDateText(3e6, 0, text), E_INVALIDARG);
    EXPECT_EQ(text, u"unchanged");
    EXPECT_EQ(platform::FormatDateText(3e6, 0), u"");
}
