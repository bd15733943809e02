/*
 * Tests the review query calls: recording a reviewer's setup, reading the items to review with
 * progress reported, finding one item, and the failure text of a query. The fixture removes all
 * items and airplays, and AddSong inserts a song with a chosen number of airplays. A RowProgress
 * subclass counts range, step and reset calls. This shows how a read drives the wait box,
 * including that nothing steps when the query fails.
 */
#include "logdesk/backend/ReviewQueries.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "backend_calls_fixture.h"
#include "logdesk/session/ServiceErrors.h"

namespace backendcalls {
namespace {

using logdesk::ReviewChoice;
using logdesk::ReviewRow;

// Counts what a read reports, as the wait box would show it.
struct CountingProgress : logdesk::backend::RowProgress {
    // -1 marks that the read never set a range.
    int range = -1;
    int steps = 0;
    int resets = 0;
    void SetProgressRange(int count) override { range = count; }
    void ResetProgress() override { ++resets; }
    void StepProgress() override { ++steps; }
};

class ReviewQueriesTest : public BackendCallsTest {
protected:
    // Only the items a test adds are there to review.
    void SetUp() override {
        BackendCallsTest::SetUp();
        backend->Db().Execute("DELETE FROM airplays");
        backend->Db().Execute("DELETE FROM sonitrak_ids");
    }
    // INSERT OR REPLACE lets the same item be added again with new values. The airplays are added
    // on top of any already there.
    void AddSong(int stid, int titleId, int timesReviewed, int airplays) {
        backend->Db().Execute(
            "INSERT OR REPLACE INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed, num_times_reviewed) "
            "VALUES(?, 1, ?, 0, ?)",
            {backend::Int(stid), backend::Int(titleId), backend::Int(timesReviewed)});
        for (int i = 0; i < airplays; ++i) {
            // Airplay i falls on January i+1, at an hour of 1 followed by the last digit of stid.
            // For example, 7001 with i = 0 gives 2020-01-01 11:00:00 to 11:03:00. A single-digit
            // day only holds for at most 9 airplays.
            const std::string day = "2020-01-0" + std::to_string(i + 1) + " 1" + std::to_string(stid % 10) + ":";
            backend->Db().Execute("INSERT INTO airplays VALUES(101, ?, ?, ?, 1, ?, 1)",
                                  {backend::Text(day + "00:00"), backend::Text(day + "03:00"), backend::Int(stid),
                                   backend::Int(titleId)});
        }
    }
    // Every filter is set to all, with room for 100 rows.
    static ReviewChoice AllMusic() {
        ReviewChoice choice;
        choice.segmentType = logdesk::kSegmentProgrammingTitled;
        choice.format.isAll = true;
        choice.market.isAll = true;
        choice.mediaSet.isAll = true;
        choice.maxRows = 100;
        return choice;
    }
};

TEST_F(ReviewQueriesTest, TheSetupIsRecordedWithEveryChoiceTheReviewerMade) {
    ReviewChoice choice = AllMusic();
    choice.format.isAll = false;
    choice.format.id = 7;
    choice.multimode = true;
    choice.verifyAI = true;
    logdesk::backend::InsertReviewSessions(choice, 42);
    // The setup's fields are sent as request members. A market choice of all still sends market_id
    // "0", and booleans go as "true" or "false".
    EXPECT_EQ(Member("InsertReviewSessions2", "user_id"), "42");
    EXPECT_EQ(Member("InsertReviewSessions2", "allFormats"), "false");
    EXPECT_EQ(Member("InsertReviewSessions2", "format_id"), "7");
    EXPECT_EQ(Member("InsertReviewSessions2", "allMarkets"), "true");
    EXPECT_EQ(Member("InsertReviewSessions2", "market_id"), "0");
    EXPECT_EQ(Member("InsertReviewSessions2", "multimode"), "true");
    EXPECT_EQ(Member("InsertReviewSessions2", "verifyAI"), "true");
    EXPECT_EQ(Member("InsertReviewSessions2", "maxNumberToReview"), "100");
    EXPECT_EQ(Member("InsertReviewSessions2", "username"), "reviewer");
}

TEST_F(ReviewQueriesTest, TheItemsToReviewComeBackAsRecordsAndEveryRowIsCounted) {
    AddSong(7001, 1, 2, 3);
    AddSong(7002, 2, 0, 1);
    CountingProgress progress;
    // Two items give a range of 2, one step per row, and one reset.
    const std::vector<ReviewRow> rows = logdesk::backend::GetSonitrakIdsForReview7(AllMusic(), 1, progress);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(progress.range, 2);
    EXPECT_EQ(progress.steps, 2);
    EXPECT_EQ(progress.resets, 1);
    std::vector<int> stids;
    for (const ReviewRow& row : rows) {
        stids.push_back(row.sonitrak_id);
        EXPECT_EQ(row.segment_type_id, 1);
        // AddSong was given titles 1 and 2 for 7001 and 7002, so each title is its item id minus
        // 7000.
        EXPECT_EQ(row.title_id, row.sonitrak_id - 7000);
    }
    EXPECT_THAT(stids, ::testing::UnorderedElementsAre(7001, 7002));
    // A setup over all media sets sends mediaSetID "-1".
    EXPECT_EQ(Member("get_sonitrakids_for_review7", "mediaSetID"), "-1");
}

TEST_F(ReviewQueriesTest, OneItemIsFoundByItsIdentifierAndAnUnknownOneGivesNone) {
    AddSong(7001, 1, 4, 1);
    // The result is a list, empty for an unknown item, and not an optional.
    const auto found = logdesk::backend::GetOneSonitrakIdForReview2(7001);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sonitrak_id, 7001);
    EXPECT_EQ(found[0].num_times_reviewed, 4);
    EXPECT_TRUE(logdesk::backend::GetOneSonitrakIdForReview2(9999).empty());
}

TEST_F(ReviewQueriesTest, AFailedQueryThrowsWithItsOwnWords) {
    backend->PlanFault("get_songs_in_format_for_review5", "database is down");
    CountingProgress progress;
    try {
        logdesk::backend::GetSongsInFormatForReview5(AllMusic(), 1, progress);
        FAIL() << "the fault was not reported";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Could not retrieve songs in format for review (5)"), std::string::npos) << text;
    }
    // The fault comes before any row, so progress never steps.
    EXPECT_EQ(progress.steps, 0);
}

}  // namespace
}  // namespace backendcalls
