/*
 * Tests the airplay list calls against the loopback back-end peer: the titler and verifier lookup,
 * the airplay counts for a title, airplay reads by item and by title with progress reporting, and
 * a retitle that creates a new item and moves an airplay to it. Each call's report of a planned
 * fault is checked too. CountingProgress records what the reads report, and the fixture seeds
 * title 50 with verified item 5000 and imported item 5002.
 */
#include "logdesk/backend/AirPlayList.h"
#include "logdesk/backend/DayAirplays.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "backend_calls_fixture.h"

namespace backendcalls {
namespace {

namespace calls = logdesk::backend;

// Counts what a long read reports.
struct CountingProgress : calls::RowProgress {
    // A range of -1 means SetProgressRange was never called.
    int range = -1, resets = 0, steps = 0;
    void SetProgressRange(int count) override { range = count; }
    void ResetProgress() override { ++resets; }
    void StepProgress() override { ++steps; }
};

class AirPlayListCallsTest : public BackendCallsTest {
protected:
    // Title 50: item 5000 verified with two airplays (the one at 09:00 without audio), item 5002
    // imported.
    void SetUp() override {
        BackendCallsTest::SetUp();
        // Station 103's audio row holds 0, so only station 101's airplay counts as having audio.
        backend->Db().ExecuteScript(R"SQL(
INSERT INTO titles VALUES(50, 1, 'Test Song', 'Test Artist', 7);
INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(5000, 1, 50, 1), (5002, 1, 50, 0);
INSERT INTO airplays VALUES(101, '2024-03-05 10:00:00', '2024-03-05 10:03:20', 5000, 1, 50, 1),
 (103, '2024-03-05 09:00:00', '2024-03-05 09:03:00', 5000, 1, 50, 1);
INSERT INTO airplay_audio VALUES(103, '2024-03-05 09:00:00', 0);
INSERT INTO imports VALUES(5002, '2024-02-01 08:00:00', 30);
)SQL");
    }
};

TEST_F(AirPlayListCallsTest, TheItemAndTitleListsAreReadRowByRowWithTheCountsAndNames) {
    std::u16string titler = u"kept", verifier = u"kept";
    calls::GetTitlerVerifierForSonitrakID(5000, titler, verifier);
    EXPECT_EQ(titler, u"Demo Reviewer");
    EXPECT_EQ(verifier, u"Demo Reviewer");
    titler = verifier = u"kept";
    // An unknown item answers no row, so both outputs keep what they held.
    calls::GetTitlerVerifierForSonitrakID(4999, titler, verifier);  // no such item: no row
    EXPECT_EQ(titler, u"kept");

    const auto counts = calls::GetCountAirplaysForTitle(50, logdesk::kSegmentProgrammingTitled);
    // One airplay with audio (station 101), one without (station 103), and one import (item 5002).
    EXPECT_EQ(std::tuple(counts.withAudio, counts.noAudio, counts.imports), std::tuple(1, 1, 1));

    CountingProgress progress;
    const auto byItem = calls::GetAllAirplaysForSonitrakId(5000, progress);
    EXPECT_EQ(Member("get_all_airplays_for_sonitrak_id_with_audio_indicator", "sonitrakID"), "5000");
    ASSERT_EQ(byItem.size(), 2u);
    // The range is set once to the row count and reset once, with one step per row.
    EXPECT_EQ(std::tuple(progress.range, progress.resets, progress.steps), std::tuple(2, 1, 2));
    for (const auto& row : byItem) {
        EXPECT_EQ(row.airplay.sonitrak_id, 5000);
        EXPECT_EQ(row.audioExists, row.airplay.station_id == 101) << row.airplay.station_id;
        EXPECT_EQ(row.creationDate, COleDateTime(0.0)) << "read in title mode only";
    }

    CountingProgress titleProgress;
    // With onlyWithAudio true, station 103's airplay is left out, leaving station 101's airplay
    // and the import.
    const auto byTitle = calls::GetAllAirplaysForTitle(50, logdesk::kSegmentProgrammingTitled, true, titleProgress);
    EXPECT_EQ(Member("get_all_airplays_for_title_with_audio_indicator3", "onlyWithAudio"), "1");
    EXPECT_EQ(Member("get_all_airplays_for_title_with_audio_indicator3", "imports"), "1");
    ASSERT_EQ(byTitle.size(), 2u);  // the airplay with audio and the import
    EXPECT_EQ(titleProgress.steps, 2);
    const auto import = std::find_if(byTitle.begin(), byTitle.end(), [](const auto& row) { return row.IsImport(); });
    ASSERT_NE(import, byTitle.end());
    EXPECT_EQ(import->airplay.sonitrak_id, 5002);
    EXPECT_EQ(import->creationDate, COleDateTime(2024, 2, 1, 8, 0, 0));
    // Without the audio filter, both airplays and the import come back.
    EXPECT_EQ(calls::GetAllAirplaysForTitle(50, logdesk::kSegmentProgrammingTitled, false, titleProgress).size(), 3u);
}

TEST_F(AirPlayListCallsTest, ARetitleMakesANewItemAndMovesAnAirplayToIt) {
    const int newStid = calls::CreateNewSTIDForRetitles(logdesk::kSegmentProgrammingTitled, 51, 5000, 42);
    // The new item id must exceed every seeded id, the largest being 5002.
    EXPECT_GT(newStid, 5002);
    EXPECT_EQ(Member("CreateNewSTIDForRetitles", "old_sonitrak_id"), "5000");
    EXPECT_EQ(Member("CreateNewSTIDForRetitles", "application_name"), "LogdeskSoap");

    const logdesk::AirplayRow airplay(103, 5000, logdesk::kSegmentProgrammingTitled, 1, 50, COleDateTime(2024, 3, 5, 9, 0, 0), COleDateTime(2024, 3, 5, 9, 3, 0));
    calls::ChangeAirplaySTID(airplay, newStid, 42);
    // Times are sent as month/day/year with a 24-hour clock.
    EXPECT_EQ(Member("ChangeAirplaySTID", "dtStartTimeStr"), "03/05/2024 09:00:00");
    EXPECT_EQ(Member("ChangeAirplaySTID", "user_id"), "42");
    EXPECT_EQ(backend->Db().Query("SELECT sonitrak_id FROM airplays WHERE station_id = 103").rows.at(0).at(0),
              std::to_string(newStid));
    // The day list shows the moved airplay under its new item's title, as the real service does.
    const auto day = calls::FetchDayAirplays(103, COleDateTime(2024, 3, 5, 0, 0, 0), COleDateTime(2024, 3, 6, 0, 0, 0));
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(std::tuple(day[0].sonitrak_id, day[0].title_id, day[0].segment_type_id),
              std::tuple(newStid, 51, logdesk::kSegmentProgrammingTitled));
}

TEST_F(AirPlayListCallsTest, FailuresAreReadsPassedOnAndRetitlesShownAtOnce) {
    CountingProgress progress;
    const logdesk::AirplayRow airplay(103, 5000, logdesk::kSegmentProgrammingTitled, 1, 50, COleDateTime(2024, 3, 5, 9, 0, 0), COleDateTime(2024, 3, 5, 9, 3, 0));
    // Each case gives the operation to fault, whether the failure is shown at once, the start of
    // its text, and the call.
    const std::vector<std::tuple<const char*, bool, std::string, std::function<void()>>> cases = {
        {"GetTitlerVerifierForSonitrakID", false, "Could not retrieve titler and verifier for sonitrak ID",
         [] { std::u16string a, b; calls::GetTitlerVerifierForSonitrakID(5000, a, b); }},
        {"GetCountAirplaysForTitle", false, "Could not retrieve airplay counts for title",
         [] { calls::GetCountAirplaysForTitle(50, logdesk::kSegmentProgrammingTitled); }},
        {"get_all_airplays_for_sonitrak_id_with_audio_indicator", false,
         "get_all_airplays_for_sonitrak_id_with_audio_indicator failed",
         [&] { calls::GetAllAirplaysForSonitrakId(5000, progress); }},
        {"get_all_airplays_for_title_with_audio_indicator3", false, "get_all_airplays_for_title_with_audio_indicator3 failed",
         [&] { calls::GetAllAirplaysForTitle(50, logdesk::kSegmentProgrammingTitled, true, progress); }},
        {"CreateNewSTIDForRetitles", true, "Create new sonitrak ID for retitles failed.\r\ngsoap error ",
         [] { calls::CreateNewSTIDForRetitles(logdesk::kSegmentProgrammingTitled, 51, 5000, 42); }},
        {"ChangeAirplaySTID", true, "Change airplay STID failed.\r\ngsoap error ",
         [&] { calls::ChangeAirplaySTID(airplay, 6000, 42); }}};
    for (const auto& [operation, shown, words, call] : cases) ExpectFailure(operation, call, shown, words);
    // Both read cases share `progress`, and neither may set its range once the call fails.
    EXPECT_EQ(progress.range, -1) << "nothing counted for a failed read";
}

}  // namespace
}  // namespace backendcalls
