/*
 * Tests the day airplay reads. ReadDayAirplays is checked directly on a data set text. Through the
 * peer, the tests check FetchDayAirplays with its start bounds, the earliest and last start times
 * of a station, and the text each failing read throws.
 */
#include "logdesk/backend/DayAirplays.h"

#include <string>

#include <gmock/gmock.h>

#include "backend_calls_fixture.h"

namespace backendcalls {
namespace {

namespace calls = logdesk::backend;
using logdesk::AirplayRow;

TEST(DayAirplaysReply, ReadsTheDataSet) {
    const char* dataSet =
        "<d><NewDataSet>"
        "<Table><start_time>2024-03-05T06:00:00-05:00</start_time><end_time>2024-03-05T06:03:20.5-05:00</end_time>"
        "<sonitrak_id>1001</sonitrak_id><segment_type_id>17</segment_type_id><title_id>4</title_id><source_id>3</source_id></Table>"
        "<Table><start_time>garbage</start_time><sonitrak_id>abc</sonitrak_id></Table>"
        "</NewDataSet></d>";
    // The first row is complete. The second has an unreadable start, no end, and a non-numeric id,
    // so it shows the defaults.
    const std::vector<AirplayRow> rows = calls::ReadDayAirplays(101, dataSet);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].start, COleDateTime(2024, 3, 5, 6, 0, 0));
    // The fractional .5 second is dropped and the -05:00 offset is not applied: 06:00 stays 06:00.
    EXPECT_EQ(rows[0].end, COleDateTime(2024, 3, 5, 6, 3, 20));
    EXPECT_EQ(rows[0].sonitrak_id, 1001);
    EXPECT_EQ(rows[0].segment_type_id, 17);
    EXPECT_EQ(rows[0].title_id, 4);
    EXPECT_EQ(rows[0].source_id, 3);
    EXPECT_EQ(rows[1].start.GetStatus(), COleDateTime::invalid);  // unreadable
    EXPECT_EQ(rows[1].end.GetStatus(), COleDateTime::valid);      // missing: the default
    EXPECT_EQ(rows[1].sonitrak_id, 0);                            // not a number
    EXPECT_EQ(rows[1].segment_type_id, 2);
    EXPECT_EQ(rows[1].source_id, 1);
    // Text that is not XML gives no rows instead of an error.
    EXPECT_TRUE(calls::ReadDayAirplays(101, "<not xml").empty());
}

class DayAirplaysTest : public BackendCallsTest {
protected:
    // A station whose airplays are the ones a test adds.
    void SetUp() override {
        BackendCallsTest::SetUp();
        backend->Db().Execute("DELETE FROM airplays WHERE station_id = 101");
        // Four airplays straddle the 06:00 to 10:00 window: one second before, exactly at the
        // start, inside, and one second after the end.
        for (const char* start : {"2024-03-05 05:59:59", "2024-03-05 06:00:00", "2024-03-05 09:30:00", "2024-03-05 10:00:01"})
            backend->Db().Execute("INSERT INTO airplays VALUES(101, ?, ?, 5001, 17, 4, 3)",
                                  {backend::Text(start), backend::Text(start)});
    }
};

TEST_F(DayAirplaysTest, TheDayIsTheStationsAirplaysStartingWithinTheTimes) {
    const auto rows =
        calls::FetchDayAirplays(101, COleDateTime(2024, 3, 5, 6, 0, 0), COleDateTime(2024, 3, 5, 10, 0, 0));
    // 05:59:59 and 10:00:01 fall outside, and the airplay at exactly 06:00:00 is kept, so the
    // lower bound is inclusive.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].start, COleDateTime(2024, 3, 5, 6, 0, 0));
    EXPECT_EQ(rows[1].start, COleDateTime(2024, 3, 5, 9, 30, 0));
    EXPECT_EQ(rows[1].station_id, 101);
    EXPECT_EQ(rows[1].sonitrak_id, 5001);
    EXPECT_EQ(rows[1].title_id, 4);
    EXPECT_EQ(Member("get_airplay_with_titles2", "start_no_earlier_than_2_string"), "03/05/2024 06:00:00");
    EXPECT_EQ(Member("get_airplay_with_titles2", "start_no_later_than_3_string"), "03/05/2024 10:00:00");

    // The earliest and last starts cover all four airplays, not just the window.
    EXPECT_EQ(calls::GetEarliestStartTimeForStation(101), COleDateTime(2024, 3, 5, 5, 59, 59));
    EXPECT_EQ(calls::GetLastStartTimeForStation(101), COleDateTime(2024, 3, 5, 10, 0, 1));
}

TEST_F(DayAirplaysTest, AFailedReadThrowsWithItsOwnWords) {
    // All three reads pass their failure on to the caller with their own words.
    ExpectFailure("get_airplay_with_titles2", [] { calls::FetchDayAirplays(101, COleDateTime(0.0), COleDateTime(1.0)); },
                  false, "get_airplay_with_titles2 failed; gsoap error");
    ExpectFailure("GetEarliestStartTimeForStation", [] { calls::GetEarliestStartTimeForStation(101); }, false,
                  "Could not retrieve earliest start time for station; gsoap error");
    ExpectFailure("GetLastStartTimeForStation", [] { calls::GetLastStartTimeForStation(101); }, false,
                  "Could not retrieve last start time for station; gsoap error");
}

}  // namespace
}  // namespace backendcalls
