// A split's writes without the main window, against the back-end peer: what a moved item sends
// and records, for whom, and what a refused split leaves.
#include "logdesk/review/SplitWrites.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logdesk/review/WindowHelpers.h"
#include "logdesk/session/ErrorBox.h"
#include "utf.h"
#include "window_less_writes_fixture.h"

namespace objecttest {
namespace {

class SplitWritesTest : public WindowLessWritesTest {
protected:
    void SetUp() override {
        WindowLessWritesTest::SetUp();
        const COleDateTime now = COleDateTime::GetCurrentTime();
        day = COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 10, 0, 0) - COleDateTimeSpan(5.0);
        const auto stored = [](const COleDateTime& t) { return platform::Utf16ToUtf8(t.Format("%Y-%m-%d %H:%M:%S")); };
        backend->Db().Execute("DELETE FROM airplays WHERE station_id = 101 AND start_time >= ? AND start_time < ?",
                              {backend::Text(stored(day)), backend::Text(stored(day + COleDateTimeSpan(1.0 / 24)))});
        backend->Db().Execute(
            "INSERT OR REPLACE INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(9004, 1, 2, 1)");
        backend->Db().Execute("INSERT INTO airplays VALUES(101, ?, ?, 9004, 1, 2, 1)",
                              {backend::Text(stored(At(300))), backend::Text(stored(At(480)))});
        host.current.start = At(300);
        host.current.end = At(480);
        host.saved = host.current;
        backend->ClearRequests();
    }
    COleDateTime At(int seconds) const { return day + COleDateTimeSpan(seconds / 86400.0); }
    std::vector<std::string> Sent() {
        std::vector<std::string> sent;
        for (const std::string& operation : backend->Operations())
            if (operation.rfind("Get", 0) != 0 && operation.rfind("get_", 0) != 0) sent.push_back(operation);
        return sent;
    }

    COleDateTime day;
    logdesk::SplitWrites split{host};
};

TEST_F(SplitWritesTest, AnItemThatDidNotMoveWritesNothing) {
    std::vector<int> removed;
    EXPECT_FALSE(split.CommitMovedSplit(removed));
    EXPECT_EQ(split.ApplyPendingSplit(logdesk::kSegmentProgrammingTitled, 2, false, removed, At(0), At(1)), 9004);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}

// The end moved in: the fingerprints go, the split is made for the reviewer of the verifier
// check, the kept part and the cut-off part are fingerprinted, and the work is recorded.
TEST_F(SplitWritesTest, AMovedEndIsSplitFingerprintedAndRecordedForTheReviewer) {
    host.current.end = At(360);
    std::vector<int> removed;
    const int stid =
        split.ApplyPendingSplit(logdesk::kSegmentProgrammingTitled, 2, true, removed, At(10), At(20));
    EXPECT_EQ(stid, host.current.sonitrak_id);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SonitrakFingerprint_RemoveFromAllStations", "DiscoverySplitOldMethod",
                                                "SonitrakFingerprint_Add2", "SonitrakFingerprint_Add2",
                                                "insert_productivity_item4"}));
    EXPECT_EQ(Member("DiscoverySplitOldMethod", "sonitrakID"), "9004");
    EXPECT_EQ(Member("DiscoverySplitOldMethod", "userID"), "42");
    EXPECT_EQ(Member("DiscoverySplitOldMethod", "verifyVerifierSequence"), "7");
    EXPECT_EQ(Member("SonitrakFingerprint_Add2", "sourceID"), "10");
    const auto record = [&](const char* name) { return Member("insert_productivity_item4", name); };
    EXPECT_EQ(record("user_id"), "42");
    EXPECT_EQ(record("VerifyVerifierSequence"), "7");
    EXPECT_EQ(record("sonitrak_id"), "9004");
    EXPECT_EQ(record("new_title_id"), "2");
    const int changeInfo = std::stoi(record("change_info"));
    EXPECT_EQ(changeInfo & (logdesk::kChangeFields | logdesk::kChangeSplit | logdesk::kChangeVerifyVerifier),
              logdesk::kChangeFields | logdesk::kChangeSplit | logdesk::kChangeVerifyVerifier);
    EXPECT_TRUE(boxes.empty());
}

// A refused split is shown where it was sent and ends the titling that asked for it quietly (its
// one box already shown): the item is left without an identifier, and nothing is fingerprinted or
// recorded for an item the split did not make.
TEST_F(SplitWritesTest, ARefusedSplitThrowsAndWritesNothingAfterIt) {
    host.current.end = At(360);
    backend->PlanFault("DiscoverySplitOldMethod", "database is down");
    std::vector<std::u16string> errorBoxes;
    logdesk::SetErrorBoxPresenter([&](const std::u16string& text) {
        errorBoxes.push_back(text);
        return IDOK;
    });
    std::vector<int> removed;
    EXPECT_THROW(split.ApplyPendingSplit(logdesk::kSegmentProgrammingTitled, 2, false, removed, At(0), At(1)),
                 logdesk::window::ReportedFailure);
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "SonitrakFingerprint_Add2"), 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "insert_productivity_item4"), 0);
    logdesk::SetErrorBoxPresenter({});
    EXPECT_EQ(errorBoxes.size(), 1u);
    EXPECT_EQ(host.current.sonitrak_id, 0);
}

}  // namespace
}  // namespace objecttest
