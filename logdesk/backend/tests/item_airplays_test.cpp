/*
 * Tests the calls that read an item's airplays, its import details, its title and type, and its
 * source name. A fixture script seeds two airplays of one DR item, and an imported item with a
 * track map. Each read fills an output that the caller passes in. Fields the answer does not carry
 * keep the caller's values, and an unknown item gives false or an empty optional. A final test
 * checks that each failure is worded as its caller will present it.
 */
#include "logdesk/backend/ItemAirplays.h"

#include <string>

#include <gmock/gmock.h>

#include "backend_calls_fixture.h"

namespace backendcalls {
namespace {

namespace calls = logdesk::backend;
using logdesk::AirplayRow;

// The airplay rows are station, start, end, item, segment type, title and source id. The
// airplay_audio row marks the second airplay of 5001 with audio flag 0.
class ItemAirplaysTest : public BackendCallsTest {
protected:
    // Item 5001 (a spot of title 4, DR) played twice on station 101, the second time longer and
    // without audio; item 5002 was imported.
    void SetUp() override {
        BackendCallsTest::SetUp();
        backend->Db().ExecuteScript(R"SQL(
INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, IsDR) VALUES(5001, 17, 4, 1);
INSERT INTO airplays VALUES(101, '2024-03-05 06:00:00', '2024-03-05 06:00:30', 5001, 17, 4, 3);
INSERT INTO airplays VALUES(101, '2024-03-06 07:00:00', '2024-03-06 07:01:00', 5001, 17, 4, 3);
INSERT INTO airplay_audio VALUES(101, '2024-03-06 07:00:00', 0);
INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, source_type, audio_track_map_id)
  VALUES(5002, 1, 1, 'import', 12);
INSERT INTO imports VALUES(5002, '2024-02-01 08:00:00', 30);
)SQL");
    }
};

TEST_F(ItemAirplaysTest, TheAirplayToPlayIsReadOverTheGivenRow) {
    AirplayRow row;
    row.title_id = 77;  // not in this answer: stays
    bool audioExists = true;
    // The two airplays last 30 and 60 seconds, so the longest is the one of March 6 from 07:00:00
    // to 07:01:00. Its audio flag is 0, so audioExists becomes false.
    ASSERT_TRUE(calls::FetchLongestAirplay(5001, row, audioExists));
    EXPECT_EQ(row.start, COleDateTime(2024, 3, 6, 7, 0, 0));
    EXPECT_EQ(row.end, COleDateTime(2024, 3, 6, 7, 1, 0));
    EXPECT_EQ(row.station_id, 101);
    EXPECT_EQ(row.segment_type_id, 17);
    EXPECT_EQ(row.source_id, 3);
    EXPECT_EQ(row.format_id, 1);
    EXPECT_EQ(row.IsDR, 1);
    EXPECT_EQ(row.title_id, 77);
    EXPECT_FALSE(audioExists);

    // Since a time after the longest one, none; the title given replaces the one read.
    AirplayRow since = row;
    // Both airplays start before March 7, so nothing qualifies and the call returns false. From
    // March 5 both qualify.
    EXPECT_FALSE(calls::FetchLongestAirplaySince(COleDateTime(2024, 3, 7, 0, 0, 0), 5001, 9, since));
    ASSERT_TRUE(calls::FetchLongestAirplaySince(COleDateTime(2024, 3, 5, 0, 0, 0), 5001, 9, since));
    EXPECT_EQ(since.title_id, 9);
    // The since time is sent as text in MM/DD/YYYY HH:MM:SS form.
    EXPECT_EQ(Member("get_longest_airplay_of_sonitrak_id_since2", "since_string"), "03/05/2024 00:00:00");

    AirplayRow verifier;
    // Verifier 3 gets the March 5 airplay, not the longest one, so its start is 06:00:00.
    ASSERT_TRUE(calls::FetchVerifierAirplay(5001, 3, verifier));
    EXPECT_EQ(verifier.start, COleDateTime(2024, 3, 5, 6, 0, 0));
    EXPECT_EQ(Member("GetAirplayForVerifyVerifier", "verifierID"), "3");

    AirplayRow ofTitle;
    audioExists = true;
    ASSERT_TRUE(calls::FetchLongestAirplayOfTitle(4, logdesk::kSegmentSpotTitled, ofTitle, audioExists));
    EXPECT_EQ(ofTitle.sonitrak_id, 5001);
    EXPECT_FALSE(audioExists);
    // The request asks to include imports, sent as "1".
    EXPECT_EQ(Member("get_longest_airplay_of_title_id2", "imports"), "1");

    AirplayRow none;
    // An unknown item returns false and leaves the row as it was built, so its station stays 0.
    EXPECT_FALSE(calls::FetchLongestAirplay(9999, none, audioExists));
    EXPECT_EQ(none.station_id, 0);
}

TEST_F(ItemAirplaysTest, WhatTheServiceKnowsOfTheItem) {
    const auto import = calls::GetImportInfo(5002);
    ASSERT_TRUE(import.has_value());
    EXPECT_EQ(import->sonitrak_id, 5002);
    EXPECT_EQ(import->song_AudioTrackMapID, 12);
    // A _bstr_t field is read through a char16_t pointer to compare it as UTF-16 text.
    const auto text = [](const _bstr_t& field) { return std::u16string(static_cast<const char16_t*>(field)); };
    EXPECT_EQ(text(import->titler), u"Demo Reviewer");
    EXPECT_EQ(text(import->source_type), u"import");
    EXPECT_EQ(text(import->segment_type_text), u"1");
    EXPECT_EQ(text(import->song_titleName), u"Northern Lights");
    EXPECT_EQ(import->song_songID, 1);
    EXPECT_EQ(import->spot_accountID, 0);
    EXPECT_EQ(import->song_creation_date, COleDateTime(2024, 2, 1, 8, 0, 0));
    // 5001 has no imports row, so it has no import info.
    EXPECT_FALSE(calls::GetImportInfo(5001).has_value());

    logdesk::SegmentType type = logdesk::SegmentTypeOf(-1);
    int title = -1, isDR = -1;
    ASSERT_TRUE(calls::GetTitleIdAndType(5001, type, title, isDR));
    EXPECT_EQ(type, 17);
    EXPECT_EQ(title, 4);
    EXPECT_EQ(isDR, 1);
    type = logdesk::SegmentTypeOf(-1);
    title = isDR = -1;
    // A failed lookup leaves the outputs untouched, so the -1 sentinels survive.
    EXPECT_FALSE(calls::GetTitleIdAndType(9999, type, title, isDR));
    EXPECT_EQ(title, -1);

    std::u16string source, titler;
    ASSERT_TRUE(calls::GetSourceNameString(5002, source, titler));
    // The stored source type 'import' comes back as the display name "Imported".
    EXPECT_EQ(source, u"Imported");
    EXPECT_EQ(titler, u"Demo Reviewer");
    EXPECT_FALSE(calls::GetSourceNameString(9999, source, titler));
}

// Passed-on failures end with "; gsoap error", while shown ones join the words and "gsoap error "
// with "\r\n". The three calls here differ in this way.
TEST_F(ItemAirplaysTest, FailuresThrowInTheFormTheCallerShowsThem) {
    AirplayRow row;
    bool audioExists = false;
    ExpectFailure("get_longest_airplay_of_sonitrak_id", [&] { static_cast<void>(calls::FetchLongestAirplay(5001, row, audioExists)); }, false,
                  "Could not retrieve longest airplay of sonitrak ID; gsoap error");
    ExpectFailure("IsThisImportedFingerprint", [] { calls::GetImportInfo(5002); }, true,
                  "Error getting import information\r\ngsoap error ");
    ExpectFailure("GetSourceNameString2", [] {
        std::u16string source, titler;
        static_cast<void>(calls::GetSourceNameString(5002, source, titler));
    }, true, "Get source name string (2) failed\r\ngsoap error ");
}

}  // namespace
}  // namespace backendcalls
