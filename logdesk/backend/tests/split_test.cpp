/*
 * Tests the split calls, which cut an airplay to new start and end times, and the reads around a
 * split. The fixture gives item 5001 of title 4 a three-minute airplay and a fingerprint row on
 * station 101, with 5002 and 5003 as the only other items of that title. The Airplay helper builds
 * airplays as second offsets from 06:00:00. ReadSplitRows is also tested directly on a hand-made
 * answer, to show how the item id is taken from the data set.
 */
#include "logdesk/backend/Split.h"

#include <string>

#include <gmock/gmock.h>

#include "backend_calls_fixture.h"
#include "logdesk/backend/Call.h"

namespace backendcalls {
namespace {

namespace calls = logdesk::backend;
using logdesk::AirplayRow;
using ::testing::ElementsAre;

class SplitTest : public BackendCallsTest {
protected:
    // Item 5001 (title 4) airs 06:00:00-06:03:00 on station 101; items 5002 and 5003 alone share its title.
    void SetUp() override {
        BackendCallsTest::SetUp();
        backend->Db().ExecuteScript(R"SQL(
DELETE FROM sonitrak_ids WHERE title_id = 4;
INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id) VALUES(5001, 1, 4), (5002, 1, 4), (5003, 1, 4);
INSERT INTO airplays VALUES(101, '2024-03-05 06:00:00', '2024-03-05 06:03:00', 5001, 1, 4, 1);
INSERT INTO fingerprints VALUES(5001, 101, '2024-03-05 06:00:00', '2024-03-05 06:03:00');
)SQL");
    }
    // For example, Airplay(30, 150) runs from 06:00:30 to 06:02:30 on station 101 for item 5001.
    static AirplayRow Airplay(int startSecond, int endSecond) {
        const COleDateTime six(2024, 3, 5, 6, 0, 0);
        return AirplayRow(101, 5001, logdesk::kSegmentProgrammingTitled, 1, 4, six + COleDateTimeSpan(0, 0, 0, startSecond),
                          six + COleDateTimeSpan(0, 0, 0, endSecond));
    }
};

TEST_F(SplitTest, ASplitSendsBothTimesAndReadsTheItemApartFromTheCutOffRows) {
    // The old airplay 0 to 180 is cut to 30 to 150, and the two rows returned are the cut-off
    // ends. The first is 06:00:00 to 06:00:30 and stays with 5001. The second starts at 06:02:30
    // under another item with source 10.
    const calls::SplitResult split = calls::DiscoverySplit(Airplay(0, 180), Airplay(30, 150), 42, 7);
    EXPECT_EQ(split.stid, 5001);
    ASSERT_EQ(split.rows.size(), 2u);
    EXPECT_EQ(split.rows[0].start, COleDateTime(2024, 3, 5, 6, 0, 0));
    EXPECT_EQ(split.rows[0].end, COleDateTime(2024, 3, 5, 6, 0, 30));
    EXPECT_EQ(split.rows[1].start, COleDateTime(2024, 3, 5, 6, 2, 30));
    EXPECT_EQ(split.rows[1].station_id, 101);
    EXPECT_NE(split.rows[1].sonitrak_id, 5001);
    EXPECT_EQ(split.rows[1].source_id, 10);
    const auto member = [&](const char* name) { return Member("DiscoverySplit", name); };
    EXPECT_EQ(member("oldStartTimeString"), "03/05/2024 06:00:00");
    EXPECT_EQ(member("newStartTimeString"), "03/05/2024 06:00:30");
    EXPECT_EQ(member("newEndTimeString"), "03/05/2024 06:02:30");
    EXPECT_EQ(member("userID"), "42");
    EXPECT_EQ(member("verifyVerifierSequence"), "7");
    // The split is sent as done from the window source, with the user and the check sequence
    // given.
    EXPECT_EQ(member("sourceID"), std::to_string(logdesk::kSourceWindow));

    // The old method is the same request under its own operation; an airplay the service does not
    // hold fails with the split's own words, to be shown.
    try {
        calls::DiscoverySplitOldMethod(Airplay(0, 180), Airplay(30, 150), 42, 7);
        ADD_FAILURE() << "the fault was not reported";
    } catch (const calls::ShownCallError& error) {
        // ShownCallError carries only the split's words with a trailing "\r\n", with no gsoap text
        // added.
        EXPECT_STREQ(error.what(), "Error changing times of suspect in Airplay database table.\r\n");
    }
    // The request was still recorded under the old method's operation with the same times.
    EXPECT_EQ(Member("DiscoverySplitOldMethod", "newEndTimeString"), "03/05/2024 06:02:30");
}

TEST_F(SplitTest, AnAnswerWithoutTheItemsRowNamesNoItem) {
    const calls::SplitResult split = calls::ReadSplitRows(
        "<d><NewDataSet><Table><station_id>101</station_id><sonitrak_id>6001</sonitrak_id><main>0</main></Table>"
        "<Table><sonitrak_id>6002</sonitrak_id></Table></NewDataSet></d>");
    // Neither row sets main, so no item is named and stid stays 0, yet both rows are kept. Text
    // that is not a data set also gives stid 0.
    EXPECT_EQ(split.stid, 0);
    ASSERT_EQ(split.rows.size(), 2u);
    EXPECT_EQ(split.rows[1].sonitrak_id, 6002);
    EXPECT_EQ(calls::ReadSplitRows("<not a data set").stid, 0);
}

TEST_F(SplitTest, TheRelatedItemsAndTheFingerprintsBeforeASplit) {
    // The related items are the other items of title 4, in id order.
    EXPECT_THAT(calls::ReCrossCheckRelated2(5001, 42, 3), ElementsAre(5002, 5003));
    EXPECT_EQ(Member("ReCrossCheckRelated2", "application_name"), "LogdeskSoap");
    EXPECT_EQ(Member("ReCrossCheckRelated2", "verifyVerifierSequence"), "3");

    // Removing the fingerprint deletes 5001's rows from the fingerprints table.
    calls::RemoveFingerprintFromAllStations(5001);
    EXPECT_EQ(backend->Db().Query("SELECT COUNT(*) FROM fingerprints WHERE sonitrak_id = 5001").rows[0][0], "0");

    ExpectFailure("ReCrossCheckRelated2", [] { calls::ReCrossCheckRelated2(5001, 42, 3); }, true,
                  "Error setting items to be recrosschecked.\r\ngsoap error ");
    ExpectFailure("SonitrakFingerprint_RemoveFromAllStations", [] { calls::RemoveFingerprintFromAllStations(5001); }, true,
                  "Error clearing Sonitrak Fingerprint object\r\ngsoap error ");
}

}  // namespace
}  // namespace backendcalls
