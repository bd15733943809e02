/*
 * Tests the pick list write calls: an item's audio track map, its DR flag written with a
 * productivity record, counting a title's items, and moving them to another title. The fixture
 * gives title 4 one titled and one partly titled spot, and title 5 one titled spot. After each
 * write the test checks the stored value or a later read. It also checks the members of the
 * request sent and the failure text each caller expects.
 */
#include "logdesk/backend/PickListWrites.h"

#include <string>

#include <gmock/gmock.h>

#include "backend_calls_fixture.h"
#include "logdesk/model/DomainValues.h"

namespace backendcalls {
namespace {

namespace calls = logdesk::backend;
using logdesk::kSegmentSpotPartlyTitled;
using logdesk::kSegmentSpotTitled;

class PickListWritesTest : public BackendCallsTest {
protected:
    // Title 4 has a titled and a partly titled spot; title 5 one titled spot.
    void SetUp() override {
        BackendCallsTest::SetUp();
        // Any existing items of titles 4 and 5 are removed so the counts below are exact.
        backend->Db().Execute("DELETE FROM sonitrak_ids WHERE title_id IN (4, 5)");
        // Segment types are bound to the ? placeholders in order, one per inserted row.
        backend->Db().Execute("INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id) VALUES(5001, ?, 4), (5002, ?, 4), "
                              "(5003, ?, 5)",
                              {backend::Int(kSegmentSpotTitled), backend::Int(kSegmentSpotPartlyTitled),
                               backend::Int(kSegmentSpotTitled)});
    }
    // Returns the first column of the first row as text, or "NULL" for a null value.
    std::string Stored(const std::string& sql) { return backend->Db().Query(sql).rows.at(0).at(0).value_or("NULL"); }
};

TEST_F(PickListWritesTest, AnItemsTrackMapAndDRFlagAndATitlesItems) {
    calls::SetAudioTrackMapIdForSonitrakId(5001, 12);
    EXPECT_EQ(calls::GetAudioTrackMapIdForSonitrakId(5001), 12);

    // With no application name given, the request carries "LogdeskSoap".
    calls::SetIsDRForSonitrakIdWithProductivity(5001, 1, 42);
    EXPECT_EQ(Stored("SELECT IsDR FROM sonitrak_ids WHERE sonitrak_id = 5001"), "1");
    EXPECT_EQ(Member("SetIsDRForSonitrakIDWithProductivity", "user_id"), "42");
    EXPECT_EQ(Member("SetIsDRForSonitrakIDWithProductivity", "application_name"), "LogdeskSoap");
    // One moment for both ends of the record.
    EXPECT_EQ(Member("SetIsDRForSonitrakIDWithProductivity", "dtStartProcessStr"),
              Member("SetIsDRForSonitrakIDWithProductivity", "dtEndProcessStr"));

    // Both segment types are counted, so title 4's titled and partly titled spots make 2.
    EXPECT_EQ(calls::GetNumSonitrakIdsForTitleId(4, kSegmentSpotTitled, kSegmentSpotPartlyTitled), 2);
    calls::ChangeTitleForSonitrakId2(4, kSegmentSpotTitled, kSegmentSpotPartlyTitled, 5, true, false, 42);
    // Moving title 4's two items onto title 5, which already has one, gives 3.
    EXPECT_EQ(calls::GetNumSonitrakIdsForTitleId(5, kSegmentSpotTitled, kSegmentSpotPartlyTitled), 3);
    // Boolean arguments are sent as "true" and "false".
    EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "newspaper"), "true");
    EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "delete_title"), "false");
    EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "user_id"), "42");
}

// Shown failures end with "\r\ngsoap error ", and the track map failures, which are passed on, end
// with "; gsoap error ".
TEST_F(PickListWritesTest, AFailedCallSaysWhichInTheFormItsCallerNeeds) {
    ExpectFailure("SetIsDRForSonitrakIDWithProductivity", [] { calls::SetIsDRForSonitrakIdWithProductivity(5001, 1, 42); },
                  true, "Error setting DR data\r\ngsoap error ");
    ExpectFailure("get_num_sonitrak_ids_for_title_id", [] { calls::GetNumSonitrakIdsForTitleId(4, logdesk::kSegmentSpotTitled, logdesk::kSegmentSpotNotTitled); }, true,
                  "Error getting number of fingerprints for title\r\ngsoap error ");
    ExpectFailure("ChangeTitleForSonitrakID2", [] { calls::ChangeTitleForSonitrakId2(4, logdesk::kSegmentSpotTitled, logdesk::kSegmentSpotNotTitled, 5, false, false, 42); }, true,
                  "Change Title ID for Sonitrak ID failed\r\ngsoap error ");
    ExpectFailure("GetAudioTrackMapIDForSonitrakID", [] { calls::GetAudioTrackMapIdForSonitrakId(5001); }, false,
                  "Could not retrieve audio track map ID for sonitrak ID; gsoap error ");
    ExpectFailure("SetAudioTrackMapIDForSonitrakID", [] { calls::SetAudioTrackMapIdForSonitrakId(5001, 3); }, false,
                  "Set audio track map ID for sonitrak ID failed; gsoap error ");
}

}  // namespace
}  // namespace backendcalls
