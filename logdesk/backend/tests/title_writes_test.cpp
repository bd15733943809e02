/*
 * Checks the back-end writes made while titling and reviewing an item, both their effect on the
 * test back end's tables and the members they send. The Checker and Times helpers give every test
 * the same reviewer and the same saved and current airplay of item 8001. Where a write reads the
 * item, it is taken from the saved airplay, while the station and new audio times come from the
 * current one. Failures are planned per operation with PlanFault. Three forms are checked: writes
 * that return the code, writes that throw ShownCallError with a line-broken text, and writes that
 * throw runtime_error with a "; " text.
 */
#include "logdesk/backend/TitleWrites.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "backend_calls_fixture.h"
#include "logdesk/backend/Call.h"
#include "logdesk/backend/ProductivityRecords.h"

namespace backendcalls {
namespace {

namespace lb = logdesk::backend;

// Adds item 8001 to sonitrak_ids before each test.
class TitleWritesTest : public BackendCallsTest {
protected:
    void SetUp() override {
        BackendCallsTest::SetUp();
        // INSERT OR REPLACE resets item 8001 to type 1, title 1 and reviewed 1 even if the row
        // already exists. This is why a review write starts from status 1.
        backend->Db().Execute(
            "INSERT OR REPLACE INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(8001, 1, 1, 1)");
    }
    // Returns the first column of the first row, or "NULL" for an SQL null. at() throws if the
    // query returns no rows.
    std::string Scalar(const std::string& sql) { return backend->Db().Query(sql).rows.at(0).at(0).value_or("NULL"); }

    // A verifier check's write about item 8001, its airplay moved by a minute on station 101.
    static lb::Reviewer Checker() { return {42, true, 77}; }
    // The saved airplay is on station 101 from 9:00 to 9:03. The current copy differs only in
    // station 102 and a start of 9:01, so its end stays 9:03.
    static lb::ReviewTimes Times() {
        lb::ReviewTimes times;
        // The process start and end times, 14:00 and 14:05, are sent as the start and end time
        // strings.
        times.start = COleDateTime(2024, 3, 5, 14, 0, 0).m_dt;
        times.end = COleDateTime(2024, 3, 5, 14, 5, 0).m_dt;
        times.saved = logdesk::AirplayRow(101, 8001, logdesk::kSegmentProgrammingTitled, 1, 1, COleDateTime(2024, 3, 4, 9, 0, 0), COleDateTime(2024, 3, 4, 9, 3, 0));
        times.current = times.saved;
        times.current.station_id = 102;
        times.current.start = COleDateTime(2024, 3, 4, 9, 1, 0);
        return times;
    }
};

TEST_F(TitleWritesTest, AReviewedStateGoesWithItsReviewerSessionAndTimesAndTheChangedItemsComeBack) {
    // The reviewer {42, true, 77} is sent as user_id 42, verifyVerifier 1 and sequence 77. The
    // returned triple shows item 8001 going from status 1 (set in SetUp) to 3.
    const std::vector<logdesk::StatusTriple> triples = lb::SetReviewed3(Checker(), Times(), 8001, 3, true);
    ASSERT_EQ(triples.size(), 1u);
    EXPECT_EQ(triples[0].stid, 8001);
    EXPECT_EQ(triples[0].oldStatus, 1);
    EXPECT_EQ(triples[0].newStatus, 3);
    EXPECT_EQ(Scalar("SELECT reviewed FROM sonitrak_ids WHERE sonitrak_id = 8001"), "3");
    const std::vector<std::pair<std::string, std::string>> sent = {
        {"sonitrak_id", "8001"}, {"reviewed", "3"}, {"productivity", "1"}, {"user_id", "42"}, {"verifyVerifier", "1"},
        {"verifyVerifierSequence", "77"}, {"auto_verify", "1"}, {"application_name", "LogdeskSoap"},
        {"audioStationID", "102"}, {"start_time_string", "03/05/2024 14:00:00"},
        {"end_time_string", "03/05/2024 14:05:00"}, {"oldAudioStartTimeString", "03/04/2024 09:00:00"},
        {"newAudioStartTimeString", "03/04/2024 09:01:00"}, {"newAudioEndTimeString", "03/04/2024 09:03:00"}};
    // The member name is streamed into a failing expectation, so the report shows which member
    // differed.
    for (const auto& [member, value] : sent) EXPECT_EQ(Member("SetReviewed3", member), value) << member;

    // The one-number form carries the same members, its state always 0 and no auto-verify.
    lb::SetReviewed4(Checker(), Times(), 8001, false);
    // SetReviewed4 sends reviewed 0 and productivity 0 here. auto_verify is absent, which Member
    // shows as "(none)".
    EXPECT_EQ(Member("SetReviewed4", "reviewed"), "0");
    EXPECT_EQ(Member("SetReviewed4", "productivity"), "0");
    EXPECT_EQ(Member("SetReviewed4", "verifyVerifierSequence"), "77");
    EXPECT_EQ(Member("SetReviewed4", "oldAudioEndTimeString"), "03/04/2024 09:03:00");
    EXPECT_EQ(Member("SetReviewed4", "auto_verify"), "(none)");
}

TEST_F(TitleWritesTest, TheTypeAndTitleChangeIsMadeOnTheSavedItemWithTheCurrentStation) {
    // The fields given are the new type, title 4, format 9, changed item 8002 and a
    // title-info-changed flag. A return of 0 means the write went through.
    EXPECT_EQ(lb::ChangeStidTypeTitle(Checker(), Times(), {logdesk::kSegmentSpotTitled, 4, 9, 8002, true}), 0);
    // The item's row now holds type 17 and title 4, read as one "type/title" string.
    EXPECT_EQ(Scalar("SELECT segment_type_id || '/' || title_id FROM sonitrak_ids WHERE sonitrak_id = 8001"), "17/4");
    const std::vector<std::pair<std::string, std::string>> sent = {
        {"sonitrak_id", "8001"}, {"new_format_id", "9"}, {"changed_sonitrak_id", "8002"}, {"titleInfoChanged", "1"},
        {"station_id", "102"}, {"user_id", "42"}, {"verifyVerifierSequence", "77"},
        {"dtStartProcessStr", "03/05/2024 14:00:00"}, {"old_audio_start_time_str", "03/04/2024 09:00:00"},
        {"new_audio_start_time_str", "03/04/2024 09:01:00"}};
    for (const auto& [member, value] : sent) EXPECT_EQ(Member("ChangeSTIDTypeTitle", member), value) << member;
}

TEST_F(TitleWritesTest, AProductivityRecordWithReviewedStatesCarriesThem) {
    logdesk::ProductivityRecord record;
    record.sonitrak_id = 8001;
    record.set_reviewed = 1;
    record.change_info = logdesk::kChangeTitle;
    record.old_review_status = 1;
    record.new_review_status = 3;
    record.start_time = COleDateTime(2024, 3, 5, 14, 0, 0);
    // The user 42 and sequence 77 are arguments. Review states and times come from the record.
    lb::InsertProductivityItem5(record, 42, 77);
    const std::vector<std::pair<std::string, std::string>> sent = {
        {"set_reviewed", "1"}, {"old_review_status", "1"}, {"new_review_status", "3"}, {"VerifyVerifierSequence", "77"},
        {"user_id", "42"}, {"start_time_string", "03/05/2024 14:00:00"}, {"old_audio_start_time_string", "12/30/1899 00:00:00"}};
    for (const auto& [member, value] : sent) EXPECT_EQ(Member("insert_productivity_item5", member), value) << member;
    // The back end's productivity table gains exactly one row for item 8001 with change_info 4.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM productivity WHERE sonitrak_id = 8001 AND change_info = 4"), "1");
}

// The two writes whose callers word a failure themselves: 0 when they went through, the gSOAP
// code when not.
TEST_F(TitleWritesTest, WritesTheCallerWordsAnswerTheirCode) {
    const std::vector<std::pair<std::string, std::function<int()>>> writes = {
        {"ChangeSTIDTypeTitle", [] { return lb::ChangeStidTypeTitle(Checker(), Times(), {}); }},
        {"UnverifyAndAddProductivity", [] { return lb::UnverifyAndAddProductivity(1, logdesk::kSegmentProgrammingTitled, 42); }}};
    // Each write is first run without a fault and must answer 0. With a fault planned for its
    // operation, it must answer nonzero instead of throwing.
    for (const auto& [operation, write] : writes) {
        EXPECT_EQ(write(), 0) << operation;
        backend->PlanFault(operation, "refused");
        EXPECT_NE(write(), 0) << operation;
    }
    EXPECT_EQ(Member("UnverifyAndAddProductivity", "segmentType2"), "0");
}

// The writes whose failure is shown at once: its words, the code and the endpoint on lines of
// their own.
TEST_F(TitleWritesTest, WritesShownAtOnceThrowTheShownForm) {
    const std::vector<std::tuple<std::string, std::string, std::function<void()>>> writes = {
        {"DeleteAirplays", "Error removing airplays.", [] { lb::DeleteAirplays({Times().saved}, 42); }},
        {"ChangeNFArtistTitleForHLArtistTitle", "Error changing music title.",
         [] { lb::ChangeMusicTitle(true, 3, 2, false, 42); }},
        {"insert_productivity_item5", "Insert productivity item (5)",
         [] { lb::InsertProductivityItem5({}, 42, 0); }}};
    // Each write must first go through without throwing. With a fault planned, it must throw
    // ShownCallError.
    for (const auto& [operation, words, write] : writes) {
        EXPECT_NO_THROW(write()) << operation;
        backend->PlanFault(operation, "refused");
        try {
            write();
            ADD_FAILURE() << operation << " reported no failure";
        } catch (const lb::ShownCallError& error) {
            // rfind with position 0 only matches at the start, so this checks that the text begins
            // with the words, a line break and "gsoap error ".
            EXPECT_EQ(std::string(error.what()).rfind(words + "\r\ngsoap error ", 0), 0u) << error.what();
        }
    }
    // The airplays travel as escaped XML carrying the saved airplay's station and start. That
    // start uses a month/day/year, 12-hour form, not the zero-padded strings of the other members.
    EXPECT_EQ(Member("DeleteAirplays", "xmlData"), "&lt;AIRPLAY station_id=\"101\" start_time=\"3/4/2024 9:00:00 AM\" /&gt;");
    EXPECT_EQ(Member("ChangeNFArtistTitleForHLArtistTitle", "oldSongID"), "0");
}

TEST_F(TitleWritesTest, WritesThatThrowNameTheirRequest) {
    const std::vector<std::pair<std::string, std::function<void()>>> writes = {
        {"SetReviewed3", [] { lb::SetReviewed3(Checker(), Times(), 8001, 1, true); }},
        {"SetReviewed4", [] { lb::SetReviewed4(Checker(), Times(), 8001, true); }},
        {"ReCrossCheckSonitrakID", [] { lb::ReCrossCheckSonitrakId(8001, Checker()); }}};
    const std::vector<std::string> words = {"Set reviewed (3) failed", "Set reviewed (4) failed",
                                            "ReCrossCheck sonitrak ID failed"};
    // The index pairs each write with its expected words.
    for (std::size_t i = 0; i < writes.size(); ++i) {
        backend->PlanFault(writes[i].first, "refused");
        try {
            writes[i].second();
            ADD_FAILURE() << writes[i].first << " reported no failure";
        } catch (const std::runtime_error& error) {
            // Unlike the shown form, these texts join the words and "gsoap error " with "; ".
            EXPECT_EQ(std::string(error.what()).rfind(words[i] + "; gsoap error ", 0), 0u) << error.what();
        }
    }
    // Untitling that goes through leaves the item without its title.
    lb::ReCrossCheckSonitrakId(8001, Checker());
    // A ReCrossCheck that goes through sets the item's title_id to 0 and sends the reviewer's
    // sequence 77.
    EXPECT_EQ(Scalar("SELECT title_id FROM sonitrak_ids WHERE sonitrak_id = 8001"), "0");
    EXPECT_EQ(Member("ReCrossCheckSonitrakID", "verifyVerifierSequence"), "77");
}

}  // namespace
}  // namespace backendcalls
