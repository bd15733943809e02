/*
 * Tests the review batch calls: listing titles to review, locking a title's items for one
 * reviewer, junk packets, and checking a verifier's work. The fixture clears all items and
 * airplays, and each test adds only what it needs. Some steps depend on the one before, such as a
 * lock that holds until UnlockTitle, or a check sequence from InsVerifyVerifier that is later
 * given an end time. The last test faults each operation in turn. It checks that the error text
 * starts with that operation's name.
 */
#include "logdesk/backend/ReviewBatches.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend_calls_fixture.h"

namespace backendcalls {
namespace {

namespace lb = logdesk::backend;

class ReviewBatchesTest : public BackendCallsTest {
protected:
    // Only the items a test adds are there to review.
    void SetUp() override {
        BackendCallsTest::SetUp();
        backend->Db().Execute("DELETE FROM airplays");
        backend->Db().Execute("DELETE FROM sonitrak_ids");
    }
    // Adds an item with one airplay ending 09:03:00 that starts at minute stid % 3. For example,
    // 8001 starts at 09:00:00 and 8002 at 09:01:00.
    void AddItem(int stid, int segmentType, int titleId, int reviewed, int station = 101) {
        backend->Db().Execute("INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(?, ?, ?, ?)",
                              {backend::Int(stid), backend::Int(segmentType), backend::Int(titleId), backend::Int(reviewed)});
        backend->Db().Execute("INSERT INTO airplays VALUES(?, ?, '2024-03-04 09:03:00', ?, ?, ?, 1)",
                              {backend::Int(station), backend::Text("2024-03-04 09:0" + std::to_string(stid % 3) + ":00"),
                               backend::Int(stid), backend::Int(segmentType), backend::Int(titleId)});
    }
    // A music setup over all formats and, by default, all media sets, where the media set id is
    // -1. With false it asks for media set 1 only. Each setup reads at most 10 rows.
    static logdesk::ReviewChoice Music(bool allMediaSets = true) {
        logdesk::ReviewChoice choice;
        choice.segmentType = logdesk::kSegmentProgrammingTitled;
        choice.format = {0, {}, true};
        choice.mediaSet = allMediaSets ? logdesk::ChoiceEntry{-1, {}, true} : logdesk::ChoiceEntry{1, {}, false};
        choice.maxRows = 10;
        return choice;
    }
};

TEST_F(ReviewBatchesTest, TitlesComeInTheAskedOrderAndATitleLockedByAnotherReviewerHasNoItems) {
    AddItem(8001, 1, 1, 0);
    AddItem(8002, 1, 3, 0);
    AddItem(8003, 1, 3, 0);
    logdesk::ReviewChoice choice = Music();
    // By default titles come in ascending order. newestFirst reverses it and is sent as "true".
    EXPECT_EQ(lb::GetTitlesToReview6(choice, 1), (std::vector<int>{1, 3}));
    choice.newestFirst = true;
    EXPECT_EQ(lb::GetTitlesToReview6(choice, 1), (std::vector<int>{3, 1}));
    EXPECT_EQ(Member("GetTitlesToReview6", "newestTitlesFirst"), "true");

    // Reviewer 1 locks title 3 and gets both its items. Each row counts the 2 items titled with it
    // and the item's one airplay.
    const std::vector<logdesk::ReviewRow> rows = lb::GetSonitrakIdsForTitleLock(choice, 1, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title_id, 3);
    EXPECT_EQ(rows[0].numStidsTitled, 2);
    EXPECT_EQ(rows[0].numAirplays, 1);
    EXPECT_EQ(Member("GetSonitrakIDsForTitleLock6", "lockTitle"), "1");
    // Reviewer 1 holds the lock now: another reviewer gets nothing until it is given back, and a
    // setup of one media set asks by it.
    EXPECT_TRUE(lb::GetSonitrakIdsForTitleLock(Music(false), 2, 3).empty());
    EXPECT_EQ(Member("GetSonitrakIDsForTitleLockMediaSet3", "mediaSetID"), "1");
    lb::UnlockTitle(3, logdesk::kSegmentProgrammingTitled, 1);
    // Once reviewer 1 releases title 3, reviewer 2 gets its items.
    EXPECT_EQ(lb::GetSonitrakIdsForTitleLock(choice, 2, 3).size(), 2u);
}

TEST_F(ReviewBatchesTest, AJunkPacketKeepsTheLastPacketIdItWasGivenAndAnEmptyOneTheOldId) {
    AddItem(8001, logdesk::kSegmentJunk, 0, 0);
    AddItem(8002, logdesk::kSegmentJunk, 0, 0);
    backend->Db().Execute("INSERT INTO junk_packets VALUES(8001, 55), (8002, 56)");
    // The returned packet id is the one of the last row read: 8002's packet, 56.
    const lb::JunkPacket packet = lb::NextJunkMultiModeStids2(Music(), 1, 0);
    ASSERT_EQ(packet.rows.size(), 2u);
    EXPECT_EQ(packet.packetId, 56);
    EXPECT_EQ(packet.rows[1].sonitrak_id, 8002);
    EXPECT_EQ(packet.rows[1].segment_type_id, logdesk::kSegmentJunk);
    EXPECT_EQ(Member("NextJunkMultiModeSTIDs2", "mediaset_id"), "-1");
    // No junk is left after the first call, so the packet is empty and keeps the id passed in,
    // 9000.
    const lb::JunkPacket none = lb::NextJunkMultiModeStids2(Music(), 1, 9000);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.packetId, 9000);
    // Packet ids are sent joined with commas, and clearOthers is sent as "true".
    lb::ClearJunkMultiModeStids2(1, 56, {55, 56});
    EXPECT_EQ(Member("ClearJunkMultiModeSTIDs2", "allPacketIDsStr"), "55,56");
    EXPECT_EQ(Member("ClearJunkMultiModeSTIDs2", "clearOthers"), "true");
}

TEST_F(ReviewBatchesTest, AVerifiersWorkComesBackReviewedWithItsAirplayAndACheckHasASequence) {
    // Only reviewer 1 stays enabled among the existing users. User 4 has a login and user 5 has an
    // empty one.
    backend->Db().Execute("UPDATE users SET enabled = 0 WHERE user_id <> 1");
    backend->Db().Execute("INSERT INTO users(user_id, login, password) VALUES(4, 'ben', 'x'), (5, '', 'x')");
    AddItem(8001, 1, 1, 1);
    AddItem(8002, logdesk::kSegmentJunk, 0, 1);
    backend->Db().Execute("INSERT INTO verified_by VALUES(8001, 4), (8002, 4)");
    const std::vector<lb::Verifier> verifiers = lb::GetVerifierToVerify2(Music(), 1);
    ASSERT_EQ(verifiers.size(), 2u);
    EXPECT_EQ(verifiers[0].userId, 4);
    EXPECT_EQ(verifiers[0].loginName, u"ben");
    EXPECT_EQ(verifiers[1].loginName, u"");

    logdesk::ReviewChoice choice = Music(false);
    // The verifier's titled item comes back marked as heard, with its airplay's station and its
    // 09:00:00 start. maxRows is sent as given.
    const std::vector<logdesk::ReviewRow> titled = lb::GetListToVerifyVerifiers3(choice, 4, 25);
    ASSERT_EQ(titled.size(), 1u);
    EXPECT_EQ(titled[0].sonitrak_id, 8001);
    EXPECT_EQ(titled[0].reviewed, logdesk::kReviewedHeard);
    EXPECT_EQ(titled[0].station_id, 101);
    EXPECT_EQ(titled[0].start_time, COleDateTime(2024, 3, 4, 9, 0, 0));
    EXPECT_EQ(Member("GetListTitledToVerifyVerifiers3", "maxRows"), "25");
    // A junk setup asks for what the verifier junked.
    choice.segmentType = logdesk::kSegmentJunkReview;
    const std::vector<logdesk::ReviewRow> junked = lb::GetListToVerifyVerifiers3(choice, 4, 25);
    ASSERT_EQ(junked.size(), 1u);
    EXPECT_EQ(junked[0].sonitrak_id, 8002);
    EXPECT_EQ(junked[0].segment_type_id, logdesk::kSegmentJunkReview);

    // Opening a check returns its sequence. Ending it with true stores reviewer 1, verifier 4 and
    // completed 1 on that row.
    const int sequence = lb::InsVerifyVerifier(choice, 1, 4);
    EXPECT_GT(sequence, 0);
    lb::UpdVerifyVerifierEndTime(sequence, true);
    EXPECT_EQ(backend->Db().Query("SELECT reviewer || '/' || reviewed || '/' || completed FROM verify_verifier WHERE sequence = ?",
                                  {backend::Int(sequence)}).rows.at(0).at(0).value_or(""),
              "1/4/1");
}

TEST_F(ReviewBatchesTest, AFailedCallThrowsWithTheNameOfItsRequest) {
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"GetTitlesToReview6", [] { lb::GetTitlesToReview6(Music(), 1); }},
        {"GetSonitrakIDsForTitleLock6", [] { lb::GetSonitrakIdsForTitleLock(Music(), 1, 1); }},
        {"UnlockTitle", [] { lb::UnlockTitle(1, logdesk::kSegmentProgrammingTitled, 1); }},
        {"NextJunkMultiModeSTIDs2", [] { lb::NextJunkMultiModeStids2(Music(), 1, 0); }},
        {"ClearJunkMultiModeSTIDs2", [] { lb::ClearJunkMultiModeStids2(1, 0, {}); }},
        {"GetVerifierToVerify2", [] { lb::GetVerifierToVerify2(Music(), 1); }},
        {"INS_VerifyVerifier", [] { lb::InsVerifyVerifier(Music(), 1, 4); }},
        {"upd_VerifyVerifier_endTime", [] { lb::UpdVerifyVerifierEndTime(1, false); }}};
    // Each operation is faulted in turn. rfind at position 0 checks that the message starts with
    // "<operation> failed; gsoap error ".
    for (const auto& [operation, call] : calls) {
        backend->PlanFault(operation, "refused");
        try {
            call();
            ADD_FAILURE() << operation << " reported no failure";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(operation + " failed; gsoap error ", 0), 0u) << error.what();
        }
    }
}

}  // namespace
}  // namespace backendcalls
