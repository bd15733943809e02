/*
 * Tests the meta title calls: reading the items of a meta title, and retitling or untitling an
 * item together with the items titled from it. The fixture builds meta title 9 with two titles,
 * and songs 6000 and 6003, where 6003 is linked by titled_from to 6000. The tests check the
 * request members sent, the rows read back, and the titles stored after each write. They also
 * check which failures are passed on and which are shown at once.
 */
#include "logdesk/backend/MetaTitle.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "backend_calls_fixture.h"

namespace backendcalls {
namespace {

namespace calls = logdesk::backend;

class MetaTitleCallsTest : public BackendCallsTest {
protected:
    // Meta title 9: song 6000 (reviewed, one airplay) and song 6003 titled from it.
    void SetUp() override {
        BackendCallsTest::SetUp();
        backend->Db().ExecuteScript(R"SQL(
INSERT INTO titles VALUES(60, 1, 'Blue Water', 'River Choir', 9), (61, 1, 'Red Sand', 'River Choir', 9);
INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed, source_type) VALUES
 (6000, 1, 60, 1, 'detection'), (6003, 1, 60, 0, 'detection');
INSERT INTO airplays VALUES(101, '2024-03-05 10:00:00', '2024-03-05 10:03:20', 6000, 1, 60, 1),
 (101, '2024-03-06 10:00:00', '2024-03-06 10:03:00', 6003, 1, 60, 1);
INSERT INTO titled_from VALUES(6003, 6000);
)SQL");
    }
    // Returns the item's stored title_id as text, or "NULL" when the column is null. Throws if the
    // item has no row.
    std::string TitleOf(int stid) {
        return backend->Db().Query("SELECT title_id FROM sonitrak_ids WHERE sonitrak_id = " + std::to_string(stid))
            .rows.at(0).at(0).value_or("NULL");
    }
};

TEST_F(MetaTitleCallsTest, TheItemsAreReadWithTheVerifierColumnOnlyWhenAsked) {
    // With false the request sends verifier "0", and the rows carry no verifier value.
    const auto rows = calls::GetSonitrakIDsForMetaTitle(9, false);
    EXPECT_EQ(Member("GetSonitrakIDsForMetaTitle", "verifier"), "0");
    ASSERT_EQ(rows.size(), 2u);
    const auto first = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.sonitrak_id == 6000; });
    ASSERT_NE(first, rows.end());
    EXPECT_EQ(first->meta_title_id, 9);
    EXPECT_EQ(first->title_id, 60);
    EXPECT_EQ(first->titleParent, u"Blue Water");
    // 6000's only airplay runs from 10:00:00 to 10:03:20, which is 200 seconds.
    EXPECT_EQ(first->maxAirplaySeconds, 200);
    // The creation date read back equals the start of that airplay.
    EXPECT_EQ(first->creation_date, COleDateTime(2024, 3, 5, 10, 0, 0));
    EXPECT_FALSE(first->verifier.has_value());

    const auto verified = calls::GetSonitrakIDsForMetaTitle(9, true);
    EXPECT_EQ(Member("GetSonitrakIDsForMetaTitle", "verifier"), "1");
    const auto again = std::find_if(verified.begin(), verified.end(), [](const auto& row) { return row.sonitrak_id == 6000; });
    ASSERT_NE(again, verified.end());
    // With true, the verifier column is filled from the reviewer known to the fixture.
    EXPECT_EQ(again->verifier, u"Demo Reviewer");
}

TEST_F(MetaTitleCallsTest, RetitleAndUntitleReachTheItemsTitledFromTheItem) {
    const logdesk::AirplayRow audio(101, 6000, logdesk::kSegmentProgrammingTitled, 1, 60, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 10, 3, 20));
    // Process and audio times are sent as MM/DD/YYYY HH:MM:SS text. When no application name is
    // given, "LogdeskSoap" is sent.
    calls::RetitleSonitrakIDAndDescendants(6000, logdesk::kSegmentProgrammingTitled, 61, COleDateTime(2024, 3, 7, 8, 0, 0), COleDateTime(2024, 3, 7, 8, 1, 0),
                                           audio, 42);
    EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "dtStartProcess"), "03/07/2024 08:00:00");
    EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "dtEndProcess"), "03/07/2024 08:01:00");
    EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "audioStationID"), "101");
    EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "dtAudioEnd"), "03/05/2024 10:03:20");
    EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "application_name"), "LogdeskSoap");
    // 6003 is titled from 6000, so retitling 6000 moves both to title 61.
    EXPECT_EQ(std::tuple(TitleOf(6000), TitleOf(6003)), std::tuple("61", "61"));

    calls::UntitleSonitrakIDAndDescendants2(6000, 42);
    EXPECT_EQ(Member("UntitleSonitrakIDAndDescendants2", "user_id"), "42");
    // Untitling clears the title of both items to 0.
    EXPECT_EQ(std::tuple(TitleOf(6000), TitleOf(6003)), std::tuple("0", "0"));
}

TEST_F(MetaTitleCallsTest, ReadAndUntitleFailuresArePassedOnAndARetitleFailureIsShownAtOnce) {
    const std::vector<std::tuple<const char*, bool, std::string, std::function<void()>>> cases = {
        {"GetSonitrakIDsForMetaTitle", false, "Could not retrieve the items of the meta title",
         [] { calls::GetSonitrakIDsForMetaTitle(9, false); }},
        {"UntitleSonitrakIDAndDescendants2", false, "Untitling item failed",
         [] { calls::UntitleSonitrakIDAndDescendants2(6000, 42); }},
        {"RetitleSonitrakIDAndDescendants", true, "Re-titling item failed\r\ngsoap error ",
         [] { calls::RetitleSonitrakIDAndDescendants(6000, logdesk::kSegmentJunk, 0, {}, {}, {}, 42); }}};
    // Read and untitle failures carry only the caller's words. The retitle failure is shown, so
    // "\r\ngsoap error " is added.
    for (const auto& [operation, shown, words, call] : cases) ExpectFailure(operation, call, shown, words);
}

}  // namespace
}  // namespace backendcalls
