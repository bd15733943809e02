// The batched review sessions without a window: what they ask the back-end peer, what they hand
// the view that shows their batches, and the verifier check's state they keep.
#include "logdesk/review/ReviewTitles.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend_calls_fixture.h"
#include "recording_titling_host.h"
#include "utf.h"

namespace objecttest {
namespace {

// Records what the session shows, in order, and answers its questions from a script. The
// records of a batch's start go to the back end through the writer.
class RecordingView : public logdesk::ReviewSessionView {
public:
    // No window is offered to the session, so any box it shows must arrive through
    // ShowSessionMessage below, where it is recorded.
    CWnd* Window() override { return nullptr; }
    // Clearing empties shown as well, so shown holds only the ids shown since the last clear; the
    // verifier test relies on this to see exactly one row.
    void ClearReviewList() override {
        shown.clear();
        events.push_back("clear");
    }
    // One event per call, listing the ids in the order given: two rows 8003 and 8004 give "rows
    // 8003 8004".
    void ShowReviewRows(const std::vector<logdesk::ReviewRow>& rows) override {
        std::string text = "rows";
        for (const auto& row : rows) {
            text += ' ' + std::to_string(row.sonitrak_id);
            shown.push_back(row.sonitrak_id);
        }
        events.push_back(text);
    }
    // Stays false unless a test sets it, so the session is always told that some rows are still
    // unvisited.
    bool AllReviewRowsVisited() const override { return allVisited; }
    void ShowVerifierName(const std::u16string& name) override { verifierName = name; }
    // The box's text is logged with a "box " prefix. Answers come from the scripted queue, front
    // first, one per box; with the queue empty the answer is IDOK. The type flags are ignored.
    int ShowSessionMessage(const char16_t* text, UINT) override {
        events.push_back("box " + platform::Utf16ToUtf8(text));
        if (answers.empty()) return IDOK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<std::string> events;
    std::vector<int> shown;
    bool allVisited = false;
    std::u16string verifierName;
    std::deque<int> answers;
};

// Each test starts with the airplays and item tables emptied, so only the items a test adds can
// come back from a fetch.
class ReviewTitlesTest : public backendcalls::BackendCallsTest {
protected:
    void SetUp() override {
        BackendCallsTest::SetUp();
        backend->Db().Execute("DELETE FROM airplays");
        backend->Db().Execute("DELETE FROM sonitrak_ids");
    }
    // Items are added unreviewed (reviewed = 0), which makes them candidates for a batch.
    void AddItem(int stid, int segmentType, int titleId) {
        backend->Db().Execute("INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(?, ?, ?, 0)",
                              {backend::Int(stid), backend::Int(segmentType), backend::Int(titleId)});
    }
    // Reads the first column of the first row and gives "NULL" for a null value; at() throws when
    // the query returns no row.
    std::string Scalar(const std::string& sql) { return backend->Db().Query(sql).rows.at(0).at(0).value_or("NULL"); }
    // What the view showed since the last Forget, then "started" and the title of each batch's
    // start the back end recorded meanwhile.
    std::vector<std::string> Seen() {
        // The view's events come first, followed by one "started <title>" for each batch-start
        // record sent after the last Forget; records from before that are skipped by index.
        std::vector<std::string> seen = view.events;
        const std::vector<std::string> started = backend->Requests("insert_productivity_item4");
        for (std::size_t i = startedBefore; i < started.size(); ++i)
            seen.push_back("started " + backend->Member(started[i], "new_title_id"));
        return seen;
    }
    // Call this before the step under check, so Seen reports only that step.
    void Forget() {
        view.events.clear();
        startedBefore = backend->Requests("insert_productivity_item4").size();
    }
    // A verifier check is built as a single-mode choice on media-set entry 1; any other choice is
    // multimode. Both allow up to 10 rows.
    static logdesk::ReviewChoice Choice(int segmentType, bool verifyVerifier = false) {
        logdesk::ReviewChoice choice;
        choice.segmentType = logdesk::SegmentTypeOf(segmentType);
        choice.multimode = !verifyVerifier;
        choice.verifyVerifier = verifyVerifier;
        choice.format = {0, {}, true};
        choice.mediaSet = verifyVerifier ? logdesk::ChoiceEntry{1, {}, false} : logdesk::ChoiceEntry{-1, {}, true};
        choice.maxRows = 10;
        return choice;
    }

    RecordingView view;
    RecordingHost writerHost;
    logdesk::TitlingWrites writes{writerHost};
    std::size_t startedBefore = 0;
};

// Title 12 is locked by user 99, so 8002 is never offered. 8003 and 8004 share title 13 and arrive
// together as one batch.
TEST_F(ReviewTitlesTest, TitlesComeOneBatchAtATimeUnderTheReviewersLockSkippingTitlesLockedByOthers) {
    AddItem(8001, 1, 11);
    AddItem(8002, 1, 12);
    AddItem(8003, 1, 13);
    AddItem(8004, 1, 13);
    backend->Db().Execute("INSERT INTO title_locks VALUES(12, 1, 99)");
    CReviewTitles session(view, writes);
    // A batch session returns 0 here; the verifier test gets a positive sequence from the same
    // call.
    EXPECT_EQ(session.Initialize(Choice(logdesk::kSegmentProgrammingTitled), 1, 0, 0), 0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"clear", "rows 8001", "started 11"}));
    EXPECT_TRUE(session.IsBatchSession());
    EXPECT_EQ(session.CurrentTitle(), 11);

    Forget();
    session.Next();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"clear", "rows 8003 8004", "started 13"}));
    // After Next, reviewer 1 holds 13 and no longer holds 11, while the other user's lock on 12 is
    // untouched.
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(title_id || ':' || user_id, ' ') FROM title_locks"), "12:99 13:1");

    Forget();
    session.Next();
    // When nothing is left, only a box is shown; no rows are shown and no start is recorded.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"clear", "box There are no more titles to review.\r\n"}));
    // Reviewer 1's lock on 13 is released, leaving only the other user's lock.
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(title_id, ' ') FROM title_locks"), "12");
    EXPECT_TRUE(session.End());
    EXPECT_FALSE(session.IsActive());
}

// Every other user is disabled and 8001 is reviewed and verified by user 4, so the check's
// verifier is user 4, shown as ben.
TEST_F(ReviewTitlesTest, AnUnfinishedVerifierCheckEndsOnlyWhenTheReviewerSaysSoAndKeepsItsSequenceUntilThen) {
    backend->Db().Execute("UPDATE users SET enabled = 0 WHERE user_id <> 1");
    backend->Db().Execute("INSERT INTO users(user_id, login, password) VALUES(3, 'anna', 'x'), (4, 'ben', 'x')");
    AddItem(8001, 1, 11);
    backend->Db().Execute("INSERT INTO airplays VALUES(101, '2024-03-04 09:00:00', '2024-03-04 09:03:00', 8001, 1, 11, 1)");
    backend->Db().Execute("UPDATE sonitrak_ids SET reviewed = 1");
    backend->Db().Execute("INSERT INTO verified_by VALUES(8001, 4)");
    CReviewTitles session(view, writes);
    const int sequence = session.Initialize(Choice(logdesk::kSegmentProgrammingTitled, true), 1, 7, 25);
    EXPECT_GT(sequence, 0);
    EXPECT_EQ(session.VerifyVerifierSequence(), sequence);
    EXPECT_EQ(session.CurrentVerifier(), 4);
    EXPECT_EQ(view.verifierName, u"ben");
    EXPECT_EQ(view.shown, std::vector<int>{8001});
    EXPECT_TRUE(session.IsVerifierSession());

    Forget();
    // With the answer IDNO, End refuses: the session stays a verifier session, keeps its sequence,
    // and sends no end time.
    view.answers = {IDNO};
    EXPECT_FALSE(session.End());
    EXPECT_EQ(Seen(),
              std::vector<std::string>{"box The Verify Verifier session for ben is not completed. Do you wish to end it?"});
    EXPECT_TRUE(session.IsVerifierSession());
    EXPECT_EQ(session.VerifyVerifierSequence(), sequence);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM requests WHERE operation = 'upd_VerifyVerifier_endTime'"), "0");

    // With the answer IDYES, the end time is sent with the kept sequence and completed false; the
    // sequence and verifier then drop to 0.
    view.answers = {IDYES};
    EXPECT_TRUE(session.End());
    EXPECT_EQ(Member("upd_VerifyVerifier_endTime", "sequence"), std::to_string(sequence));
    EXPECT_EQ(Member("upd_VerifyVerifier_endTime", "completed"), "false");
    EXPECT_EQ(session.VerifyVerifierSequence(), 0);
    EXPECT_EQ(session.CurrentVerifier(), 0);
    EXPECT_FALSE(session.IsActive());
}

TEST_F(ReviewTitlesTest, AFailedFetchNamesItsRequestAndAFailedEndLeavesNothingRunning) {
    CReviewTitles session(view, writes);
    logdesk::ReviewChoice junk = Choice(logdesk::kSegmentJunkReview);
    junk.onlyWithAudio = true;
    junk.maxRows = 2;
    backend->PlanFault("NextJunkMultiModeSTIDs2");
    try {
        session.Initialize(junk, 1, 0, 0);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        // rfind from position 0 tests for a prefix: the message must begin with the failed
        // request's name.
        EXPECT_EQ(std::string(error.what()).rfind("NextJunkMultiModeSTIDs2 failed; gsoap error ", 0), 0u) << error.what();
    }

    // The same session object is used again after its failed Initialize.
    AddItem(8001, 1, 11);
    EXPECT_EQ(session.Initialize(Choice(logdesk::kSegmentProgrammingTitled), 1, 0, 0), 0);
    ASSERT_EQ(session.CurrentTitle(), 11);
    backend->PlanFault("UnlockTitle");
    // A failing unlock still throws out of End, yet the session is already inactive and its title
    // cleared.
    EXPECT_THROW(session.End(), std::runtime_error);
    EXPECT_FALSE(session.IsActive());
    EXPECT_EQ(session.CurrentTitle(), 0);
    // Nothing is left to give back: the next end sends nothing.
    backend->ClearRequests();
    EXPECT_TRUE(session.End());
    EXPECT_EQ(backend->Operations(), std::vector<std::string>{});
}

}  // namespace
}  // namespace objecttest
