/*
 * Tests the day view titling writes against the peer: retitling an item, inserting an airplay
 * entry, adding a fingerprint, and counting a title's newspaper spots. It also checks whether each
 * write's failure is shown at once or passed on.
 */
#include "logdesk/backend/DayViewTitling.h"

#include <string>

#include <gmock/gmock.h>

#include "backend_calls_fixture.h"

namespace backendcalls {
namespace {

namespace calls = logdesk::backend;

class DayViewTitlingTest : public BackendCallsTest {
protected:
    void SetUp() override {
        BackendCallsTest::SetUp();
        // Item 5001 starts with segment type 2 and no title, and has one airplay on station 102.
        backend->Db().Execute("INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id) VALUES(5001, 2, 0)");
        backend->Db().Execute("INSERT INTO airplays VALUES(102, '2024-03-05 07:00:00', '2024-03-05 07:00:30', 5001, 2, 0, 1)");
    }
    // Answers the first column of the first row, with a null shown as "NULL".
    std::string Stored(const std::string& sql) { return backend->Db().Query(sql).rows.at(0).at(0).value_or("NULL"); }
};

TEST_F(DayViewTitlingTest, TheWritesReachTheServiceAndTheirAnswersComeBack) {
    EXPECT_TRUE(calls::RetitleSonitrakId5(5001, 4, logdesk::kSegmentSpotTitled, 42));
    // Spot titling stores title 4 with segment type 17.
    EXPECT_EQ(Stored("SELECT title_id || '/' || segment_type_id FROM sonitrak_ids WHERE sonitrak_id = 5001"), "4/17");
    EXPECT_EQ(Member("retitle_sonitrak_id5", "user_id"), "42");
    EXPECT_EQ(Member("retitle_sonitrak_id5", "newFormatID"), "0");
    // An item the service does not know changes nothing, so the call answers false.
    EXPECT_FALSE(calls::RetitleSonitrakId5(9999, 4, logdesk::kSegmentSpotTitled, 42));  // the service changed nothing

    const COleDateTime start(2024, 3, 5, 6, 0, 0), end(2024, 3, 5, 6, 0, 30);
    const int stid = calls::InsertAirplayEntry2(101, logdesk::kSegmentSpotTitled, 4, start, end);
    EXPECT_GT(stid, 5001);
    // The inserted airplay keeps the given end and is stored under the window source.
    EXPECT_EQ(Stored("SELECT sonitrak_id || '/' || end_time || '/' || source_id FROM airplays WHERE station_id = 101 AND "
                     "start_time = '2024-03-05 06:00:00'"),
              std::to_string(stid) + "/2024-03-05 06:00:30/" + std::to_string(logdesk::kSourceWindow));

    // The fingerprint call answers 1, and its end is sent as month/day/year text.
    EXPECT_EQ(calls::AddFingerprint2(101, stid, 4, logdesk::kSegmentSpotTitled, 10, start, end), 1);
    EXPECT_EQ(Member("SonitrakFingerprint_Add2", "sourceID"), "10");
    EXPECT_EQ(Member("SonitrakFingerprint_Add2", "endStr"), "03/05/2024 06:00:30");

    // The spots table is created only if the peer's schema lacks it, then given three spots for
    // title 4.
    backend->Db().Execute("CREATE TABLE IF NOT EXISTS newspaper_spots(title_id INTEGER PRIMARY KEY, spots INTEGER NOT NULL)");
    backend->Db().Execute("INSERT INTO newspaper_spots VALUES(4, 3)");
    EXPECT_EQ(calls::GetNumNewspaperSpotsWithTitle(4), 3);
}

TEST_F(DayViewTitlingTest, AFailedWriteSaysWhichInTheFormItsCallerNeeds) {
    const COleDateTime at(2024, 3, 5, 6, 0, 0);
    // Retitling and fingerprinting are shown at once, while inserting an entry and counting spots
    // are passed on.
    ExpectFailure("retitle_sonitrak_id5", [] { calls::RetitleSonitrakId5(5001, 4, logdesk::kSegmentSpotTitled, 42); }, true,
                  "Error retitling sonitrak ID\r\ngsoap error ");
    ExpectFailure("SonitrakFingerprint_Add2", [&] { calls::AddFingerprint2(101, 5001, 4, logdesk::kSegmentSpotTitled, 10, at, at); }, true,
                  "Sonitrak Fingerprint Add (2) failed\r\ngsoap error ");
    ExpectFailure("InsertAirplayEntry2", [&] { calls::InsertAirplayEntry2(101, logdesk::kSegmentSpotTitled, 4, at, at); }, false,
                  "Could not insert airplay entry (2); gsoap error ");
    ExpectFailure("GetNumNewspaperSpotsWithTitle", [] { calls::GetNumNewspaperSpotsWithTitle(4); }, false,
                  "Could not retrieve number of newspaper spots with title; gsoap error ");
}

}  // namespace
}  // namespace backendcalls
