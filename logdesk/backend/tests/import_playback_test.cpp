/*
 * Tests the backend calls used by import playback against the fixture's fake service and database.
 * One test reads an item's audio bytes and covers an item with none. The other runs each call of
 * the edit dialog twice, first succeeding and then under a planned fault. It checks that the
 * application name given by the caller reaches the request, and that each failure uses the
 * caller's own words.
 */
#include "logdesk/backend/ImportPlayback.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "backend_calls_fixture.h"
#include "logdesk/backend/DayViewTitling.h"
#include "logdesk/backend/PickListWrites.h"
#include "logdesk/backend/ProductivityRecords.h"

namespace backendcalls {
namespace {

namespace calls = logdesk::backend;

using ImportPlaybackCallsTest = BackendCallsTest;

TEST_F(ImportPlaybackCallsTest, TheAudioComesAsSentAndNoneAsNothing) {
    // The second column is the audio length: 7000 should come back as 33 bytes of 0x5A, and 7001,
    // with length 0, as no bytes at all.
    backend->Db().Execute("INSERT INTO item_audio VALUES(7000, 33, NULL), (7001, 0, NULL)");
    EXPECT_EQ(calls::GetAudioFromFingerprints(7000), std::vector<unsigned char>(33, 0x5A));
    EXPECT_EQ(Member("NR_Get_Audio_From_Fingerprints", "sonitrakID"), "7000");
    EXPECT_TRUE(calls::GetAudioFromFingerprints(7001).empty());
    // The false flag means this failure is passed on rather than shown, so the expected text has
    // no trailing "\r\ngsoap error ".
    ExpectFailure("NR_Get_Audio_From_Fingerprints", [] { calls::GetAudioFromFingerprints(7000); }, false,
                  "NR_Get_Audio_From_Fingerprints failed");
}

// The edit's calls carry the application the dialog was opened for and fail in its own words.
TEST_F(ImportPlaybackCallsTest, TheEditsCallsCarryTheGivenApplicationAndWords) {
    backend->Db().Execute("INSERT OR REPLACE INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id) VALUES(7000, 1, 1)");
    logdesk::ProductivityRecord record;
    record.sonitrak_id = 7000;
    // Each case holds the request's operation name, whether its failure is shown at once, the
    // exact text expected, and the call itself. Shown failures add "\r\ngsoap error " to the
    // caller's words.
    const std::vector<std::tuple<const char*, bool, std::string, std::function<void()>>> cases = {
        {"GetAudioTrackMapIDForSonitrakID", false, "Track map read words",
         [] { calls::GetAudioTrackMapIdForSonitrakId(7000, "Track map read words"); }},
        {"SetAudioTrackMapIDForSonitrakID", false, "Track map write words",
         [] { calls::SetAudioTrackMapIdForSonitrakId(7000, 3, "Track map write words"); }},
        {"SetIsDRForSonitrakIDWithProductivity", true, "DR words\r\ngsoap error ",
         [] { calls::SetIsDRForSonitrakIdWithProductivity(7000, 1, 42, "ImportApp", "DR words"); }},
        {"retitle_sonitrak_id5", true, "Retitle words\r\ngsoap error ",
         [] { calls::RetitleSonitrakId5(7000, 2, logdesk::kSegmentProgrammingTitled, 42, "Retitle words"); }},
        {"insert_productivity_item5", true, "Record words\r\ngsoap error ",
         [&] { calls::InsertProductivityItem5(record, 42, 0, "ImportApp", "Record words"); }}};
    // The plain call must succeed before the same call is made to fail, so a case cannot pass only
    // because the call always throws.
    for (const auto& [operation, shown, words, call] : cases) {
        EXPECT_NO_THROW(call()) << operation;
        ExpectFailure(operation, call, shown, words);
    }
    // Read after the loop, this holds the last request sent for each operation.
    EXPECT_EQ(Member("SetIsDRForSonitrakIDWithProductivity", "application_name"), "ImportApp");
    EXPECT_EQ(Member("insert_productivity_item5", "application_name"), "ImportApp");
}

}  // namespace
}  // namespace backendcalls
