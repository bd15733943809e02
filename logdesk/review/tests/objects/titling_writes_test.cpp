// Titling's writes without the main window, against the back-end peer: each carries the reviewer
// who makes it and the verify-the-verifier review it belongs to, which an empty reviewer would hide.
#include "logdesk/review/TitlingWrites.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "window_less_writes_fixture.h"

namespace objecttest {
namespace {

class TitlingWritesTest : public WindowLessWritesTest {
protected:
    logdesk::TitlingWrites writes{host};
};

// Each write reaches the back end under the reviewer's id and, where the call carries one, the
// sequence of the verify-the-verifier review; a reviewed state 3 written in such a review says so.
TEST_F(TitlingWritesTest, EachWriteCarriesTheReviewerAndTheVerifierReview) {
    using Members = std::vector<std::pair<const char*, std::string>>;
    struct Case {
        const char* operation;
        std::function<void()> write;
        Members members;
    };
    logdesk::ProductivityRecord record;
    record.sonitrak_id = 9004;
    record.new_segment_type_id = record.old_segment_type_id = logdesk::kSegmentProgrammingTitled;
    record.new_title_id = 6;
    record.old_title_id = 2;
    const DATE start = COleDateTime::GetCurrentTime().m_dt;
    const Case cases[] = {
        {"ChangeSTIDTypeTitle",
         [&] {
             EXPECT_EQ(writes.SendChangeSTIDTypeTitle(logdesk::kSegmentProgrammingTitled, 6, 0, 0, false, start, start), 0);
         },
         {{"sonitrak_id", "9004"}, {"new_title_id", "6"}, {"user_id", "42"}, {"verifyVerifierSequence", "7"}}},
        {"insert_productivity_item5", [&] { writes.InsertProductivityItem5(record); },
         {{"sonitrak_id", "9004"}, {"user_id", "42"}, {"VerifyVerifierSequence", "7"}}},
        {"SetIsDRForSonitrakIDWithProductivity", [&] { writes.SetIsDR(9004, 1); },
         {{"sonitrakID", "9004"}, {"isDR", "1"}, {"user_id", "42"}}},
        {"SetReviewed3",
         [&] {
             std::vector<logdesk::StatusTriple> triples;
             writes.SendSetReviewed3(9004, logdesk::kReviewedByVerifier, true, triples, start, start);
         },
         {{"sonitrak_id", "9004"},
          {"reviewed", std::to_string(logdesk::kReviewedByVerifier)},
          {"user_id", "42"},
          {"verifyVerifier", "1"},
          {"verifyVerifierSequence", "7"}}},
        {"SetReviewed4", [&] { writes.SendSetReviewed4(9004, true, start, start); },
         {{"sonitrak_id", "9004"}, {"productivity", "1"}, {"user_id", "42"}, {"verifyVerifier", "1"},
          {"verifyVerifierSequence", "7"}}},
        {"insert_productivity_item4", [&] { writes.InsertProductivityItem4(record); },
         {{"sonitrak_id", "9004"}, {"set_reviewed", "0"}, {"user_id", "42"}, {"VerifyVerifierSequence", "7"}}},
        {"DeleteAirplays", [&] { EXPECT_TRUE(writes.RemoveAirplays({host.current})); }, {{"user_id", "42"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        backend->ClearRequests();
        c.write();
        for (const auto& [member, expected] : c.members) EXPECT_EQ(Member(c.operation, member), expected) << member;
    }
    EXPECT_TRUE(boxes.empty());
}

// The day view's writes for an item it knows: the DR flag and the audio track map reach that item
// on the back end, and the map reads back as written.
TEST_F(TitlingWritesTest, TheDRFlagAndTrackMapOfAKnownItemReachIt) {
    backend->Db().Execute(
        "INSERT OR REPLACE INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(9004, 17, 4, 1)");
    constexpr int kTrackMap = 5;
    writes.SetIsDR(9004, 1);
    writes.SendAudioTrackMapId(9004, kTrackMap);
    EXPECT_EQ(Member("SetAudioTrackMapIDForSonitrakID", "sonitrakID"), "9004");
    EXPECT_EQ(writes.FetchAudioTrackMapId(9004), kTrackMap);
    const auto stored = backend->Db().Query("SELECT IsDR, audio_track_map_id FROM sonitrak_ids WHERE sonitrak_id = 9004");
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.rows[0][0].value_or(""), "1");
    EXPECT_EQ(stored.rows[0][1].value_or(""), std::to_string(kTrackMap));
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace objecttest
