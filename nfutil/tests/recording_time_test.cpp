/*
 * Tests recording-time conversion and formatting, along with window placement text and storage.
 * LocalToUtc and UtcToLocal take ticks, with an optional zone or else the process's own.
 * DateTimeText formats ticks, with options to skip conversion or change the separator.
 * PlacementText and ParsePlacementText turn a WINDOWPLACEMENT into 11 space-separated numbers and
 * back. ReadPlacement reads such text from a PlacementStore's private profile, or from the default
 * profile when none is named.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "nfutil/recording_time.h"
#include "nfutil/window_placement.h"
#include "testsupport/temp_root.h"

namespace {

ULONGLONG Ticks(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    // Day of week is left 0, since SystemTimeToFileTime ignores it, and milliseconds are 0.
    SYSTEMTIME fields{year, month, 0, day, hour, minute, second, 0};
    FILETIME time{};
    EXPECT_TRUE(SystemTimeToFileTime(&fields, &time));
    return platform::FileTimeToTicks(time);
}

// One hour in 100-nanosecond ticks: 3600 s × 10,000,000 = 36,000,000,000.
constexpr ULONGLONG kHour = 36'000'000'000ULL;

// UTC-5 with daylight time from the second Sunday of March to the first Sunday of November.
TIME_ZONE_INFORMATION EasternZone() {
    TIME_ZONE_INFORMATION zone{};
    // Bias is in minutes added to local time to get UTC: 300 makes winter noon 17:00 UTC.
    // DaylightBias -60 gives 240 minutes, or 4 hours, in summer.
    zone.Bias = 300;
    // Year 0 selects the recurring form: month, day of week 0 (Sunday), wDay as the occurrence
    // within the month, and hour 2.
    zone.StandardDate = SYSTEMTIME{0, 11, 0, 1, 2, 0, 0, 0};
    zone.StandardBias = 0;
    zone.DaylightDate = SYSTEMTIME{0, 3, 0, 2, 2, 0, 0, 0};
    zone.DaylightBias = -60;
    return zone;
}

TEST(RecordingTime, ConvertsBetweenUtcAndLocalKeepingEveryTick) {
    const TIME_ZONE_INFORMATION zone = EasternZone();
    const ULONGLONG winter = Ticks(2026, 1, 15, 12, 0, 0);
    const ULONGLONG summer = Ticks(2026, 7, 15, 12, 0, 0);
    EXPECT_EQ(nfutil::LocalToUtc(winter, &zone), winter + 5 * kHour);
    EXPECT_EQ(nfutil::LocalToUtc(summer, &zone), summer + 4 * kHour);
    // The sub-millisecond digits survive both ways.
    EXPECT_EQ(nfutil::UtcToLocal(winter + 1234, &zone), winter - 5 * kHour + 1234);
    EXPECT_EQ(nfutil::LocalToUtc(summer + 1234, &zone), summer + 4 * kHour + 1234);
    // Without a zone: the process's (the tests run in New York).
    EXPECT_EQ(nfutil::UtcToLocal(nfutil::LocalToUtc(summer)), summer);
    // Zero is not shifted in either direction.
    EXPECT_EQ(nfutil::LocalToUtc(0, &zone), 0u);
    EXPECT_EQ(nfutil::UtcToLocal(0, &zone), 0u);
}

TEST(RecordingTime, DateTimeText) {
    const ULONGLONG local = Ticks(2026, 3, 4, 15, 6, 7);
    // Zero is shown as a dashed placeholder instead of a date.
    EXPECT_EQ(nfutil::DateTimeText(0), "---------  --------");
    // By default the time is converted to local. It is written as month/day/year without leading
    // zeros, two spaces, then a 12-hour clock.
    EXPECT_EQ(nfutil::DateTimeText(nfutil::LocalToUtc(local)), "3/4/2026  3:06:07 PM");
    nfutil::DateTimeTextOptions options;
    // alreadyLocal skips the conversion, so the local ticks are formatted as given.
    options.alreadyLocal = true;
    options.separator = " @ ";
    EXPECT_EQ(nfutil::DateTimeText(local, options), "3/4/2026 @ 3:06:07 PM");
    // A time the calendar cannot show is written as its number.
    EXPECT_EQ(nfutil::DateTimeText(0x8000000000000001ULL, options), "-9223372036854775807");
}

TEST(WindowPlacement, TextRoundTripAndBadTexts) {
    WINDOWPLACEMENT p{};
    p.length = 44;
    p.flags = 2;
    p.showCmd = 1;
    p.ptMinPosition = POINT{-1, -2};
    p.ptMaxPosition = POINT{3, 4};
    p.rcNormalPosition = RECT{10, 20, 330, 260};
    // Fields run length, flags, showCmd, the two points, then rcNormalPosition as bottom, left,
    // right, top, each followed by a space.
    EXPECT_EQ(nfutil::PlacementText(p), "44 2 1 -1 -2 3 4 260 10 330 20 ");
    // Passing false writes flags as 0.
    EXPECT_EQ(nfutil::PlacementText(p, false), "44 0 1 -1 -2 3 4 260 10 330 20 ");
    const auto back = nfutil::ParsePlacementText(nfutil::PlacementText(p));
    ASSERT_TRUE(back);
    // Parsing the text restores every byte of the original structure.
    EXPECT_EQ(std::memcmp(&*back, &p, sizeof p), 0);
    // Rejected: no fields, too few fields, a non-number and a value beyond 32 bits.
    for (const char* bad : {"", "44 0 1", "44 0 1 x 0 0 0 0 0 0 0", "44 0 1 0 0 0 0 0 0 0 99999999999"})
        EXPECT_FALSE(nfutil::ParsePlacementText(bad)) << bad;
    // Tabs separate fields, a leading "+" is accepted, and text after the eleventh number is
    // ignored.
    EXPECT_TRUE(nfutil::ParsePlacementText("44\t0 1 0 0 0 0 +5 0 0 0 trailing"));
}

TEST(WindowPlacement, OneDeliverableReadsTheOthersText) {
    testsupport::TempDir dir;
    const nfutil::PlacementStore netlisten = nfutil::NetlistenPlacementStore("netlisten");
    // The section comes back capitalized while the private profile keeps the name as given.
    EXPECT_EQ(netlisten.section, "Netlisten");
    EXPECT_EQ(netlisten.privateProfile, "netlisten.INI");
    EXPECT_FALSE(nfutil::FramestripPlacementStore().section.empty());

    WINDOWPLACEMENT p{};
    p.length = 44;
    p.showCmd = 1;
    p.rcNormalPosition = RECT{40, 30, 360, 270};
    const std::string text = nfutil::PlacementText(p, false);
    nfutil::PlacementStore store = nfutil::FramestripPlacementStore();
    // Writes the text to the default profile under the framestrip section.
    ASSERT_TRUE(WriteProfileStringA(store.section.c_str(), "WindowsPos", text.c_str()));
    nfutil::PlacementRect rect{1, 2, 3, 4};
    store.privateProfile = netlisten.privateProfile;  // nothing stored there yet
    // The named private profile has no entry, so the read fails and rect keeps its prior values.
    EXPECT_FALSE(nfutil::ReadPlacement(nullptr, "WindowsPos", store, &rect, false));
    EXPECT_EQ(rect.left, 1);
    // With no private profile named, ReadPlacement reads the default profile written above.
    store.privateProfile.clear();
    ASSERT_TRUE(nfutil::ReadPlacement(nullptr, "WindowsPos", store, &rect, false));
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    // Width and height are right minus left and bottom minus top: 360 - 40 = 320 and 270 - 30 =
    // 240.
    EXPECT_EQ(rect.width, 320);
    EXPECT_EQ(rect.height, 240);
}

}  // namespace
