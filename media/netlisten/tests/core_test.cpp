/*
 * Tests the station list builder, the browser proxy list parser and the play-time conversions by
 * calling them directly, with no player or peer. Each test checks exact outputs, including the
 * edges: fields with no NUL, lists with no proxy, NaN and out-of-range dates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "browser_proxy.h"
#include "play_time.h"
#include "station_list.h"

namespace {

using namespace netlisten;

TEST(StationList, ActiveRecordsWithTextsReadOnlyWithinTheirFields) {
    ChannelInfo current[2]{};
    current[0].active = 1;
    std::memcpy(current[0].callLetters, "KABC", 5);
    // The bytes after the NUL must not reach the list.
    std::memcpy(current[0].name, "Radio 07\0trailing", 17);
    // Inactive, so its call letters are never read.
    current[1].active = 0;
    std::memcpy(current[1].callLetters, "KOFF", 5);
    std::string list;
    AppendActiveStations(list, current, 2);
    EXPECT_EQ(list, std::string("KABC\0Radio 07\0", 14));

    ChannelInfoPre29 old[2]{};
    old[0].active = 5;  // any non-zero byte
    std::memcpy(old[0].callLetters, "KLONGCAL", 8);  // fills the field, no NUL
    std::memcpy(old[0].name, "Radio 42", 8);
    old[1].active = 1;
    // A std::string built from a char pointer stops at the first NUL, so list starts as the single
    // byte "A" and the new entries are appended after it.
    list = "A\0";
    AppendActiveStations(list, old, 2);
    // old[0] adds 8 + 1 + 8 + 1 = 18 bytes. old[1] is active but has all-zero fields, so it adds
    // two empty texts: two NUL bytes.
    EXPECT_EQ(list, std::string("A" "KLONGCAL\0Radio 42\0" "\0\0", 1 + 18 + 2));
}

TEST(BrowserProxy, ListsTable) {
    struct Case {
        const char16_t* list;
        bool used;
        const char16_t* host;
        const char16_t* port;  // nullptr: none
    };
    const Case cases[] = {
        {u"http=web:80 https=web:443", false, u"", nullptr},
        {u"", false, u"", nullptr},
        {u"http=web:80 socks=sox.example:1080 ftp=f:21", true, u"sox.example", u"1080"},
        {u"plain.example:8080", true, u"plain.example", u"8080"},
        {u"plain.example other.example:3128", true, u"plain.example", nullptr},
        {u"socks=bare", true, u"bare", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list, c.list + std::char_traits<char16_t>::length(c.list)));
        const BrowserProxy proxy = ParseBrowserProxyList(c.list);
        EXPECT_EQ(proxy.used, c.used);
        EXPECT_EQ(proxy.host, c.host);
        // Checks that the port is absent, not merely empty.
        EXPECT_EQ(proxy.port.has_value(), c.port != nullptr);
        if (c.port && proxy.port) {
            EXPECT_EQ(*proxy.port, c.port);
        }
    }
}

TEST(PlayTime, MemoryDurationAndDates) {
    EXPECT_EQ(MemoryDurationSeconds(32), 0);
    EXPECT_EQ(MemoryDurationSeconds(18190), 9);  // 551 whole frames
    // One byte fewer gives the same 9 seconds.
    EXPECT_EQ(MemoryDurationSeconds(18189), 9);

    LONGLONG ticks = 0;
    // NaN and a far out-of-range date are both rejected.
    EXPECT_FALSE(DateToLocalTicks(std::numeric_limits<double>::quiet_NaN(), ticks));
    EXPECT_FALSE(DateToLocalTicks(1e12, ticks));
    ASSERT_TRUE(DateToLocalTicks(46000.25, ticks));  // 2025-12-09 06:00 as a wall-clock reading
    DATE back = 0;
    // The round trip must give back the same date exactly.
    ASSERT_EQ(LocalTicksToDate(ticks, back), TimeToDate::Ok);
    EXPECT_DOUBLE_EQ(back, 46000.25);
    // Half a second rounds up to the next second.
    ASSERT_EQ(LocalTicksToDate(ticks + kTicksPerSecond / 2, back), TimeToDate::Ok);
    EXPECT_NEAR(back, 46000.25 + 1.0 / 86400, 1e-9);
    EXPECT_EQ(LocalTicksToDate(0, back), TimeToDate::OutOfRange);
    EXPECT_EQ(LocalTicksToDate(116444736000000000LL, back), TimeToDate::OutOfRange);  // 1970-01-01 00:00
}

}  // namespace
