// The day-view control's logic without a window: the day's segments, the service's times and
// reply, where the day lies in the window, and the sound made for each kind of segment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <gsm.h>
}

#include "airplay_client.h"
#include "airplay_reply.h"
#include "day_model.h"
#include "day_painter.h"
#include "gsm_recording.h"
#include "service_time.h"

namespace dayview {
namespace {

// A whole DATE value is a midnight (the ServiceTime cases give this one as 2025-12-09), and every
// time in these tests is an offset from it.
constexpr DATE kDay = 46000.0;  // a midnight
// One second as a fraction of a day, since DATE counts days; it builds times and also serves as
// the unit for tolerances.
constexpr DATE kSecond = 1.0 / 86400;

// For example, At(1, 5, 30) adds 3930 seconds, giving about kDay + 0.0454861.
DATE At(int hour, int minute, double second = 0) { return kDay + (hour * 3600 + minute * 60 + second) * kSecond; }

// Sets TZ for one test and puts it back.
class ZoneGuard {
public:
    // Records whether TZ was set, and its text, so the destructor restores exactly that state
    // rather than always leaving TZ set.
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
        setenv("TZ", zone, 1);
        // tzset makes the C library reread TZ; without it, local-time conversions could keep the
        // previous zone.
        tzset();
    }
    ~ZoneGuard() {
        if (had_) setenv("TZ", saved_.c_str(), 1); else unsetenv("TZ");
        tzset();
    }

private:
    // saved_ is meaningful only when had_ is true; had_ tells an unset TZ from one set to empty
    // text.
    std::string saved_;
    bool had_ = false;
};

// The items are out of order, overlapping, empty and straddling midnight; the expected list shows
// Set orders by start, drops zero-length items, clips to [kDay, kDay + 1) and fills uncovered
// stretches with gaps of stid 0, while overlapping items keep their own bounds.
TEST(DayModel, GapsFillWhatNoItemCoversAndItemsAreCutToTheDay) {
    DayModel day;
    day.Set(kDay, {
                      {At(1, 5), At(1, 10), 12, 17, 4},     // spot
                      {At(1, 0), At(1, 6), 11, 1, 1},       // starts first, overlaps the spot
                      {At(2, 0), At(2, 0), 13, 1, 1},       // empty: dropped
                      {kDay - 0.01, At(0, 1), 10, 1, 2},    // began the day before
                      {At(23, 59), kDay + 1.5, 14, 9, 0},   // runs into the next day
                  });
    struct Expected {
        DATE start, end;
        LONG stid;
        bool gap;
    };
    const std::vector<Expected> expected = {
        {kDay, At(0, 1), 10, false}, {At(0, 1), At(1, 0), 0, true},     {At(1, 0), At(1, 6), 11, false},
        {At(1, 5), At(1, 10), 12, false}, {At(1, 10), At(23, 59), 0, true}, {At(23, 59), kDay + 1, 14, false},
    };
    // Six segments: the four kept items plus two gaps.
    ASSERT_EQ(day.Segments().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(day.Segments()[i].start, expected[i].start);
        EXPECT_DOUBLE_EQ(day.Segments()[i].end, expected[i].end);
        EXPECT_EQ(day.Segments()[i].stid, expected[i].stid);
        EXPECT_EQ(day.Segments()[i].gap, expected[i].gap);
    }
    // ItemCount counts the four kept items, not the gaps or the dropped empty one.
    EXPECT_EQ(day.ItemCount(), 4u);

    // At 1:05:30 both 11 and 12 cover the time and At picks the later-starting 12; at 1:04 only 11
    // does; 0:30 finds the gap with stid 0.
    const std::pair<DATE, LONG> lookups[] = {
        {kDay, 10}, {At(0, 30), 0}, {At(1, 5, 30), 12}, {At(1, 4), 11}, {At(23, 59, 59), 14}};
    for (const auto& [when, stid] : lookups) {
        const DaySegment* s = day.At(when);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->stid, stid);
    }
    // The day is half-open, so one second before it and its exclusive end kDay + 1 both find
    // nothing.
    EXPECT_EQ(day.At(kDay - kSecond), nullptr);
    EXPECT_EQ(day.At(kDay + 1), nullptr);

    DayModel empty;
    empty.Set(kDay, {});
    ASSERT_EQ(empty.Segments().size(), 1u);
    EXPECT_TRUE(empty.Segments()[0].gap);
    EXPECT_EQ(empty.Segments()[0].segmentType, 2);
}

TEST(ServiceTime, ZonedTimesBecomeLocalWallClockTime) {
    // A POSIX TZ rule: five hours behind UTC, with daylight time from March's second Sunday to
    // November's first.
    ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
    // Every zoned form converts to Eastern wall time, e.g. 20:30+01:00 is 19:30Z, which is 14:30
    // EST; in July 14:30-04:00 is also 14:30 local. An offset without a colon, a space for T,
    // month 13, or a dot without digits is rejected.
    const struct {
        const char* text;
        std::optional<DATE> expected;
    } cases[] = {
        {"2025-12-09T14:30:00-05:00", 46000.0 + 14.5 / 24},  // 2025-12-09 is 46000
        {"2025-12-09T14:30:00", 46000.0 + 14.5 / 24},        // no zone: local already
        {"2025-12-09T19:30:00Z", 46000.0 + 14.5 / 24},
        {"2025-12-09T20:30:00+01:00", 46000.0 + 14.5 / 24},
        {"2025-12-09T14:30:00.987-05:00", 46000.0 + (14.5 * 3600 + 0.987) / 86400},
        {"2025-07-09T14:30:00-04:00", 45847.0 + 14.5 / 24},  // summer time
        {"2025-12-09T14:30:00-0500", std::nullopt},
        {"2025-12-09 14:30:00", std::nullopt},
        {"2025-13-09T14:30:00", std::nullopt},
        {"2025-12-09T14:30:00.", std::nullopt},
        {"garbage", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = ParseServiceTime(c.text);
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            // Half a millisecond, so the .987 fraction must survive to the millisecond.
            EXPECT_NEAR(*read, *c.expected, 0.0005 * kSecond);
        }
    }
    EXPECT_EQ(RequestTimeText(At(6, 5, 9)), "12/09/2025 06:05:09");
    EXPECT_EQ(DateText(At(6, 5, 9.25)), "2025-12-09 06:05:09.250");
}

// Wraps rows in an envelope shaped like the service's reply: a diffgram dataset inside the result
// element, after an inline schema element the parser has to tolerate.
std::string Reply(const std::string& rows) {
    return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:ns1=\"urn:x\"><SOAP-ENV:Body><ns1:get_airplay_with_titles2Response>"
           "<ns1:get_airplay_with_titles2Result><xsd:schema xmlns:xsd=\"x\"/><diffgr:diffgram xmlns:diffgr=\"d\">"
           "<NewDataSet xmlns=\"\">" + rows + "</NewDataSet></diffgr:diffgram></ns1:get_airplay_with_titles2Result>"
           "</ns1:get_airplay_with_titles2Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TEST(AirplayReply, RowsKeepDefaultsForWhatIsMissingOrUnreadable) {
    // Under UTC the +00:00 row and the zone-less row both land exactly on At() values.
    ZoneGuard zone("UTC0");
    const auto reply = ParseAirplayReply(Reply(
        "<Table><start_time>2025-12-09T06:00:00+00:00</start_time><end_time>2025-12-09T06:03:00+00:00</end_time>"
        "<sonitrak_id>1001</sonitrak_id><segment_type_id>17</segment_type_id><title_id>4</title_id></Table>"
        "<Table><start_time>2025-12-09T05:00:00</start_time><end_time>2025-12-09T05:01:00</end_time>"
        "<sonitrak_id>abc</sonitrak_id></Table>"
        "<Table><start_time>yesterday</start_time><end_time>2025-12-09T05:01:00</end_time></Table>"
        "<Table><end_time>2025-12-09T05:01:00</end_time><sonitrak_id>9</sonitrak_id></Table>"));
    ASSERT_TRUE(reply.ok) << reply.error;
    ASSERT_EQ(reply.items.size(), 2u);  // rows without a readable start are left out
    EXPECT_DOUBLE_EQ(reply.items[0].start, At(6, 0));
    EXPECT_DOUBLE_EQ(reply.items[0].end, At(6, 3));
    EXPECT_EQ(reply.items[0].stid, 1001);
    EXPECT_EQ(reply.items[0].segmentType, 17);
    EXPECT_EQ(reply.items[0].titleId, 4);
    EXPECT_EQ(reply.items[1].stid, 0);         // not a number
    EXPECT_EQ(reply.items[1].segmentType, 2);  // missing: the default
    EXPECT_EQ(reply.items[1].titleId, 0);

    // A response element with no result in it is a success with no items, not an error.
    const auto empty = ParseAirplayReply(
        "<Envelope><Body><get_airplay_with_titles2Response/></Body></Envelope>");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.items.empty());
}

TEST(AirplayReply, FaultsAndWrongRepliesSayWhatWentWrong) {
    // SOAP 1.2 Reason/Text and SOAP 1.1 faultstring both surface, whatever the namespace prefix; a
    // cut-off document and an empty one both count as not XML.
    const struct {
        const char* xml;
        const char* error;
    } cases[] = {
        {"<e:Envelope xmlns:e=\"s\"><e:Body><e:Fault><e:Code/><e:Reason><e:Text>Invalid user name or password</e:Text>"
         "</e:Reason></e:Fault></e:Body></e:Envelope>",
         "The service answered: Invalid user name or password"},
        {"<Envelope><Body><Fault><faultstring>Not a time: x</faultstring></Fault></Body></Envelope>",
         "The service answered: Not a time: x"},
        {"<html>Bad gateway</html>", "The service's reply is not a SOAP envelope."},
        {"<Envelope><Body><VerifyResponse/></Body></Envelope>", "The service's reply is not an airplay list."},
        {"<Envelope/>", "The service's reply has no body."},
        {"<Envelope><Body>", "The service's reply is not XML."},
        {"", "The service's reply is not XML."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const auto reply = ParseAirplayReply(c.xml);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.error, c.error);
        EXPECT_TRUE(reply.items.empty());
    }
}

TEST(AirplayClient, RequestEscapesItsTextsAndAsksForTheDay) {
    // The username and password hold XML-special characters, so the body shows how they are
    // escaped.
    ServiceAccount account{"http://127.0.0.1:1", "a<b", "p&\"'>", "", 1000, 1000};
    const std::string body = AirplayRequestBody(account, 101, At(0, 0), At(0, 0) + 1);
    EXPECT_NE(body.find("<ns1:username>a&lt;b</ns1:username>"), std::string::npos);
    // Only &, < and > are escaped; quotes stay as they are inside element text.
    EXPECT_NE(body.find("<ns1:password>p&amp;\"'&gt;</ns1:password>"), std::string::npos) << body;
    EXPECT_NE(body.find("<ns1:station_id>101</ns1:station_id>"), std::string::npos);
    // The request spans from the day's midnight to the next, in RequestTimeText form.
    EXPECT_NE(body.find("<ns1:start_no_earlier_than_2_string>12/09/2025 00:00:00<"), std::string::npos);
    EXPECT_NE(body.find("<ns1:start_no_later_than_3_string>12/10/2025 00:00:00<"), std::string::npos);

    // Only the web's own schemes are followed.
    account.site = "file:///etc";
    // The file: site must fail, and the error text must not echo the password, checked by
    // searching for its "p&".
    const auto reply = FetchAirplays(account, 101, At(0, 0), At(0, 0) + 1);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error.find("p&"), std::string::npos);
}

TEST(DayLayout, PointsAndTimesMapBothWays) {
    const DayLayout layout(24 + 360, 240);  // 10-px rows, one pixel per ten seconds
    // The first 24 pixels hold labels, leaving 360 pixels for 3600 seconds per row.
    EXPECT_FALSE(layout.TimeAt(kDay, 10, 5));   // over the labels
    EXPECT_FALSE(layout.TimeAt(kDay, 400, 5));  // outside
    // y = 240 is just past the 24th 10-pixel row.
    EXPECT_FALSE(layout.TimeAt(kDay, 30, 240));
    // Pixel 180 covers 1800 to 1810 seconds into row 14, and TimeAt returns its middle, 14:30:05.
    const auto t = layout.TimeAt(kDay, 24 + 180, 10 * 14 + 3);
    ASSERT_TRUE(t);
    EXPECT_NEAR(*t, At(14, 30, 5), 0.001 * kSecond);
    int row = 0, x = 0;
    // PlaceOf inverts it: 14:30:05 gives row 14 and x = 24 + 180.
    ASSERT_TRUE(layout.PlaceOf(kDay, At(14, 30, 5), row, x));
    EXPECT_EQ(row, 14);
    EXPECT_EQ(x, 24 + 180);
    // Neither the exclusive end of the day nor a time before it has a place.
    EXPECT_FALSE(layout.PlaceOf(kDay, kDay + 1, row, x));
    EXPECT_FALSE(layout.PlaceOf(kDay, kDay - kSecond, row, x));
}

// Zero crossings per second of decoded audio: a tone's frequency times two, noise far more.
double CrossingsPerSecond(const std::string& frames, std::size_t fromFrame, std::size_t count) {
    // Frames before fromFrame are decoded and thrown away so the GSM decoder's state is what it
    // would be when playing from the start.
    gsm decoder = gsm_create();
    std::vector<gsm_signal> pcm;
    // A trailing partial frame is never read; each frame decodes to 160 samples.
    for (std::size_t f = 0; f < fromFrame + count && (f + 1) * kFrameBytes <= frames.size(); ++f) {
        gsm_signal block[160];
        gsm_frame frame;
        std::memcpy(frame, frames.data() + f * kFrameBytes, kFrameBytes);
        gsm_decode(decoder, frame, block);
        if (f >= fromFrame) pcm.insert(pcm.end(), block, block + 160);
    }
    gsm_destroy(decoder);
    int crossings = 0;
    // Counts sign changes between neighbouring samples; zero counts as non-negative.
    for (std::size_t i = 1; i < pcm.size(); ++i) crossings += (pcm[i - 1] < 0) != (pcm[i] < 0);
    // Treats 8820 samples as one second, so the count is divided by the seconds decoded.
    return crossings / (pcm.size() / 8820.0);
}

TEST(Recording, EachKindSoundsItsOwnWayAndGapsAreNoise) {
    DayModel day;
    // Two seconds each of type 1, type 17 and type 9, with an uncovered stretch from 4 to 6
    // seconds becoming a gap.
    day.Set(kDay, {{At(1, 0), At(1, 0, 2), 1, 1, 1}, {At(1, 0, 2), At(1, 0, 4), 2, 17, 4}, {At(1, 0, 6), At(1, 0, 8), 3, 9, 0}});
    const std::string frames = MakeRecording(day, At(1, 0), At(1, 0, 8));
    ASSERT_EQ(frames.size() % kFrameBytes, 0u);
    // Eight seconds of audio round up to whole frames.
    EXPECT_EQ(frames.size() / kFrameBytes, static_cast<std::size_t>(std::ceil(8 / kFrameSeconds)));
    const std::size_t perSecond = static_cast<std::size_t>(1 / kFrameSeconds);
    const struct {
        const char* what;
        double fromSecond, low, high;
    } cases[] = {
        {"music", 0.5, 2 * 430, 2 * 452}, {"spot", 2.5, 2 * 650, 2 * 673},
        {"gap", 4.5, 2000, 8820},        {"junk", 6.5, 2 * 212, 2 * 229},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Measures one second starting half a second into each span, so the edges between spans
        // stay out of it.
        const double rate = CrossingsPerSecond(frames, static_cast<std::size_t>(c.fromSecond * perSecond), perSecond);
        EXPECT_GE(rate, c.low);
        EXPECT_LE(rate, c.high);
    }
    // An empty time range gives no frames at all.
    EXPECT_TRUE(MakeRecording(day, At(1, 0), At(1, 0)).empty());
}

}  // namespace
}  // namespace dayview
