/*
 * Checks the back-end calls made at startup against the test back end: the reference lists come
 * back as records, and the login, user rights and version range are read. The productivity write
 * is checked for the members it sends. Where a test needs other data, it changes the back end's
 * tables through backend->Db() before the call. Member reads what a call sent under the named
 * operation. ExpectFailure checks a failing call for its wording and for how it is to be shown.
 */
#include "logdesk/backend/StartupLoads.h"

#include <string>

#include <gmock/gmock.h>

#include "backend_calls_fixture.h"
#include "logdesk/backend/ProductivityRecords.h"

namespace backendcalls {
namespace {

namespace calls = logdesk::backend;

// Converts a returned _bstr_t to UTF-8 through Wide and Utf16ToUtf8, so expectations such as
// "Montréal" can be written as UTF-8 literals.
std::string Narrowed(const _bstr_t& text) { return platform::Utf16ToUtf8(calls::Wide(text)); }

using StartupLoadsTest = BackendCallsTest;

TEST_F(StartupLoadsTest, TheReferenceDataComeBackAsRecords) {
    const auto stations = calls::GetAllStationsWithMarkets3();
    ASSERT_EQ(stations.size(), 3u);
    // The third of the three stations is the one with id 103; each of its fields, including both
    // markets, is compared.
    const logdesk::StationRecord& montreal = stations[2];
    EXPECT_EQ(montreal.station_id, 103);
    EXPECT_EQ(Narrowed(montreal.station), "CKCC-FM");
    EXPECT_EQ(Narrowed(montreal.market), "Montréal");
    EXPECT_EQ(montreal.mediaset_id, 1);
    EXPECT_EQ(montreal.processing_config_id, 9);
    EXPECT_EQ(Narrowed(montreal.format), "Country");
    EXPECT_EQ(Narrowed(montreal.original_market), "Montréal");

    // Formats and markets start with the entry for all; a media set stands for all only as -1.
    const auto formats = calls::GetAllFormats2();
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_TRUE(formats[0].isAll);
    EXPECT_EQ(Narrowed(formats[0].name), "ALL");
    EXPECT_EQ(Narrowed(formats[1].name), "Adult Contemporary");
    EXPECT_FALSE(formats[1].isAll);
    // The formats call sends the member subset as "2".
    EXPECT_EQ(Member("get_all_formats2", "subset"), "2");
    const auto markets = calls::GetAllMarkets();
    ASSERT_EQ(markets.size(), 3u);
    EXPECT_TRUE(markets[0].isAll);
    EXPECT_EQ(markets[2].id, 2);

    // With a row of id -1 added, the media sets count 3, and that row comes first and is the one
    // marked isAll.
    backend->Db().Execute("INSERT INTO mediasets VALUES(-1, 'All media')");
    const auto mediaSets = calls::GetMediaSets();
    ASSERT_EQ(mediaSets.size(), 3u);
    EXPECT_TRUE(mediaSets[0].isAll);
    EXPECT_EQ(Narrowed(mediaSets[0].name), "All media");
    EXPECT_FALSE(mediaSets[1].isAll);

    // The retention comes back as station id and value pairs in station order.
    EXPECT_THAT(calls::GetAudioRetentionForStations(),
                ::testing::ElementsAre(::testing::Pair(101, 72), ::testing::Pair(102, 48), ::testing::Pair(103, 96)));
}

TEST_F(StartupLoadsTest, TheLoginsStandingRightsAndVersionsAreRead) {
    EXPECT_EQ(calls::Verify(), 1);
    // Rights are bits of the peer's user row: programming titles, cleanup, verify spots.
    backend->Db().Execute("UPDATE users SET rights = 21 WHERE user_id = 1");
    const logdesk::UserRights rights = calls::GetUserInfo();
    EXPECT_EQ(rights.user_id, 1);
    EXPECT_TRUE(rights.EnableProgrammingTitleCreation);
    EXPECT_FALSE(rights.EnableSpotTitleCreation);
    EXPECT_TRUE(rights.EnableCleanupTitles);
    EXPECT_FALSE(rights.EnableVerifyMusic);
    EXPECT_TRUE(rights.EnableVerifySpots);
    EXPECT_FALSE(rights.EnableDayViewTitling);
    EXPECT_EQ(Narrowed(rights.firstname), "Demo");
    EXPECT_EQ(Member("get_user_info", "userName2"), "reviewer");

    const calls::VersionRange range = calls::GetApplicationVersion();
    EXPECT_EQ(range.minimum.GetText(), u"1.0.0.0");
    EXPECT_EQ(range.maximum.GetText(), u"99.0.0.0");
    EXPECT_EQ(Member("GetApplicationVersion", "applicationName"), "LogdeskSoap");
    // With no version rows, the call does not fail but returns a range whose minimum text is
    // empty.
    backend->Db().Execute("DELETE FROM application_versions");
    EXPECT_TRUE(calls::GetApplicationVersion().minimum.GetText().empty());
}

TEST_F(StartupLoadsTest, AFailedLoadSaysWhichAndHowItIsToBeShown) {
    // The third argument is false where the expected text joins words and error with "; ", and
    // true where it puts them on separate lines with "\r\n".
    ExpectFailure("get_all_stations_with_markets3", [] { calls::GetAllStationsWithMarkets3(); }, false,
                  "Could not retrieve all stations with markets (3); gsoap error");
    ExpectFailure("GetMediaSets", [] { calls::GetMediaSets(); }, false, "Could not retrieve media sets; gsoap error");
    ExpectFailure("GetApplicationVersion", [] { calls::GetApplicationVersion(); }, true,
                  "Could not retrieve application version\r\ngsoap error");
    ExpectFailure("get_user_info", [] { calls::GetUserInfo(); }, true, "Could not retrieve user info\r\ngsoap error");
    ExpectFailure("Verify", [] { calls::Verify(); }, true, "Verify failed\r\ngsoap error");
    // An empty record is enough here, since only the failure's text is checked.
    ExpectFailure("insert_productivity_item4", [] { calls::InsertProductivityItem4({}, 1, 0); }, true,
                  "Insert productivity item (4)\r\ngsoap error");
}

TEST_F(StartupLoadsTest, AProductivityRecordCarriesItsTimesUserAndSequence) {
    logdesk::ProductivityRecord record;
    record.sonitrak_id = 5001;
    record.new_segment_type_id = logdesk::kSegmentSpotTitled;
    record.old_segment_type_id = logdesk::kSegmentProgrammingTitled;
    record.change_info = 6;
    record.start_time = COleDateTime(2024, 3, 5, 14, 30, 0);
    record.new_audio_end = COleDateTime(2024, 3, 5, 14, 33, 15);
    // The user id 42 and the sequence 9 are the call's own arguments; the remaining members come
    // from the record.
    calls::InsertProductivityItem4(record, 42, 9);
    const auto member = [&](const char* name) { return Member("insert_productivity_item4", name); };
    EXPECT_EQ(member("user_id"), "42");
    EXPECT_EQ(member("VerifyVerifierSequence"), "9");
    EXPECT_EQ(member("sonitrak_id"), "5001");
    // kSegmentSpotTitled is sent as 17 and kSegmentProgrammingTitled as 1.
    EXPECT_EQ(member("new_segment_type_id"), "17");
    EXPECT_EQ(member("old_segment_type_id"), "1");
    EXPECT_EQ(member("change_info"), "6");
    // set_reviewed was never set on the record, and it is sent as 0.
    EXPECT_EQ(member("set_reviewed"), "0");
    EXPECT_EQ(member("application_name"), "LogdeskSoap");
    // Times are sent as month/day/year with a 24-hour clock: 14:30 stays 14:30:00.
    EXPECT_EQ(member("start_time_string"), "03/05/2024 14:30:00");
    EXPECT_EQ(member("new_audio_end_time_string"), "03/05/2024 14:33:15");
}

}  // namespace
}  // namespace backendcalls
