// The review list without the main window: its entries built from the scripted pick list, the
// rows of a bare list control kept in step with them, the sort, and a titling's result taken in.
#include "logdesk/review/ReviewList.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_calls_fixture.h"
#include "commctrl.h"
#include "picklist_peer/picklist_peer.h"
#include "recording_titling_host.h"
#include "uitest/test_window.h"

namespace objecttest {
namespace {

using logdesk::ReviewColumn;

// The window's side as the review list uses it, recorded.
class FakeHost : public logdesk::ReviewListHost, public logdesk::backend::RowProgress {
public:
    int ViewMode() const override { return viewMode; }
    logdesk::AirplayRow& CurrentAirplay() override { return current; }
    void SetProgressRange(int count) override { range = count; }
    void ResetProgress() override { position = 0; }
    void StepProgress() override {
        ++steps;
        ++position;
    }

    int viewMode = logdesk::kViewModeReviewList;
    logdesk::AirplayRow current;
    int range = -1;
    int steps = 0;
    int position = 0;  // where the bar stands
};

// The reviewed states the list writes reach the back-end peer through titling's writer.
class ReviewListTest : public backendcalls::BackendCallsTest {
protected:
    void SetUp() override {
        BackendCallsTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        music = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Music);
        music->SetCaptions({u"Artist", u"Title"});
        music->SetFields(1, {u"Queen", u"Bohemian Rhapsody"});
        music->SetFields(2, {u"ABBA", u"Waterloo"});
        music->SetFields(3, {u"abba", u"SOS"});
        // The list was chosen for titled music: titling's current pick list.
        ASSERT_TRUE(SUCCEEDED(titling.Music().Create(u"Orvix.SonitrakMusicPickListSoap")));
        titling.Use(titling.Music(), logdesk::kSegmentProgrammingTitled, false);
        parent = std::make_unique<uitest::RecordingWindow>();
        list.Attach(CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 600, 200, parent->hwnd,
                                    nullptr, nullptr, nullptr));
        review = std::make_unique<logdesk::ReviewList>(list, host, titling, writes, host);
        review->InsertColumns();
    }
    void TearDown() override {
        review.reset();
        DestroyWindow(list.Detach());
        parent.reset();
        titling.Release();
        music.reset();
        CoUninitialize();
        BackendCallsTest::TearDown();
    }
    static logdesk::ReviewRow Row(int stid, int titleId, int hits) {
        logdesk::ReviewRow row;
        row.sonitrak_id = stid;
        row.title_id = titleId;
        row.frequency = hits;
        row.segment_type_id = logdesk::kSegmentProgrammingTitled;
        return row;
    }
    void ShowThree() {
        ASSERT_TRUE(review->BuildEntries(titling.Current(), {Row(7001, 1, 5), Row(7002, 2, 9), Row(7003, 3, 5)}));
        review->Fill();
        review->Sort();
    }
    // The rows as "stid:first field" from the top.
    std::string Rows() {
        std::string rows;
        for (int item = 0; item < list.GetItemCount(); ++item) {
            if (!rows.empty()) rows += ' ';
            rows += platform::Utf16ToUtf8(std::u16string(list.GetItemText(item, ReviewColumn::kStid).GetString())) + ':' +
                    platform::Utf16ToUtf8(std::u16string(list.GetItemText(item, ReviewColumn::kFirstField).GetString()));
        }
        return rows;
    }

    FakeHost host;
    RecordingHost titlingHost;
    logdesk::Titling titling{titlingHost};
    logdesk::TitlingWrites writes{titlingHost};
    std::unique_ptr<picklistpeer::PickListPeer> music;
    std::unique_ptr<uitest::RecordingWindow> parent;
    CListCtrl list;
    std::unique_ptr<logdesk::ReviewList> review;
};

// The rows' query filled the wait box's bar; while the fields are fetched from the music service
// the bar starts again from empty.
TEST_F(ReviewListTest, TheBarStandsEmptyWhileTheFieldsAreFetched) {
    host.range = 3;
    host.position = 3;
    int atFetch = -1;
    music->WhenCalled("GetFieldsOfMultipleElements", [&] { atFetch = host.position; });
    ASSERT_TRUE(review->BuildEntries(titling.Current(), {Row(7001, 1, 5), Row(7002, 2, 9), Row(7003, 3, 5)}));
    EXPECT_EQ(atFetch, 0);
    EXPECT_EQ(host.range, 3);
    EXPECT_EQ(host.position, 3);  // then steps once per entry
}

TEST_F(ReviewListTest, EntriesCarryTheirFieldsAndTheRowsFollowTheClickedColumnAndTheRemovals) {
    ShowThree();
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 7);
    EXPECT_EQ(host.range, 3);
    EXPECT_EQ(host.steps, 6);  // the entries built, then the rows filled
    EXPECT_EQ(review->Entries()[1].fieldValues, (logdesk::FieldTexts{u"ABBA", u"Waterloo"}));
    EXPECT_EQ(review->Index().at(7003), 2);
    // The hits column: hits descending, then the fields without regard to case.
    EXPECT_EQ(Rows(), "7002:ABBA 7003:abba 7001:Queen");
    review->ClickColumn(ReviewColumn::kStid);
    review->Sort();
    EXPECT_EQ(Rows(), "7001:Queen 7002:ABBA 7003:abba");
    review->ClickColumn(ReviewColumn::kStid);
    review->Sort();
    EXPECT_EQ(Rows(), "7003:abba 7002:ABBA 7001:Queen");
    EXPECT_FALSE(review->SortAscending());

    // The selected entry stays selected when the list is filled again without a removed one.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    review->MarkRowsRemoved({7003, 4242});
    review->Refresh();
    EXPECT_EQ(Rows(), "7002:ABBA 7001:Queen");
    ASSERT_NE(review->SelectedEntry(), nullptr);
    EXPECT_EQ(review->SelectedEntry()->stid, 7002);
}

TEST_F(ReviewListTest, ATitlingsResultGoesIntoItsRowAndTheItemsTheServiceChangedFollow) {
    ShowThree();
    int row = -1;
    int entryIndex = -1;
    ASSERT_TRUE(review->FindReviewRow(7001, row, entryIndex));
    EXPECT_EQ(entryIndex, 0);
    // The split gave the item a new identifier; the service set 7003's state with it.
    host.current.sonitrak_id = 7100;
    host.current.IsDR = 1;
    review->UpdateReviewRow(row, entryIndex, false, logdesk::kReviewedHeard, 3, {u"Dusty", u"Open Road"},
                            {{7003, 0, 2}}, {});
    EXPECT_EQ(Rows(), "7002:ABBA 7003:abba 7100:Dusty");
    EXPECT_EQ(review->Entries()[0].reviewed, logdesk::kReviewedHeard);
    EXPECT_EQ(review->Entries()[0].titleId, 3);
    EXPECT_EQ(review->Entries()[0].isDR, 1);
    EXPECT_EQ(review->Entries()[2].reviewed, logdesk::kReviewedHeard);

    // A row that leaves the list gives its selection to the next one.
    review->UpdateReviewRow(0, 1, true, 0, 2, {}, {}, {});
    EXPECT_EQ(Rows(), "7003:abba 7100:Dusty");
    EXPECT_EQ(review->Index().at(7002), -1);
    EXPECT_EQ(review->SelectedEntry()->stid, 7003);

    // Outside review mode the reviewed state is only written.
    host.viewMode = logdesk::kViewModeDay;
    std::vector<logdesk::StatusTriple> triples;
    review->SetReviewedAndUpdateList(7003, logdesk::kReviewed, 0, 0, triples);
    const std::vector<std::string> sent = backend->Requests("SetReviewed3");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(backend->Member(sent[0], "sonitrak_id"), "7003");
    EXPECT_EQ(backend->Member(sent[0], "reviewed"), std::to_string(logdesk::kReviewed));
    EXPECT_EQ(review->Entries()[2].reviewed, logdesk::kReviewedHeard);
    host.viewMode = logdesk::kViewModeReviewList;
    review->SetReviewedAndUpdateList(7003, logdesk::kReviewed, 0, 0, triples);
    EXPECT_EQ(review->Entries()[2].reviewed, logdesk::kReviewed);
    EXPECT_FALSE(review->AllVisited());
}

TEST_F(ReviewListTest, AFailedFieldReadLeavesNoEntriesAndKeepsThePlugInsWordsOnlyWhenRowsWereListed) {
    music->FailNext("GetFieldsOfMultipleElements", E_FAIL, u"Database lookup failure");
    EXPECT_FALSE(review->BuildEntries(titling.Current(), {Row(7001, 1, 5)}));
    EXPECT_TRUE(review->Entries().empty());
    EXPECT_TRUE(review->Index().empty());
    EXPECT_NE(review->EntriesFailure().find(u"Database lookup failure"), std::u16string::npos);
    music->FailNext("GetFieldsOfMultipleElements", E_FAIL, u"Database lookup failure");
    EXPECT_FALSE(review->BuildEntries(titling.Current(), {}));
    EXPECT_TRUE(review->EntriesFailure().empty());
}

}  // namespace
}  // namespace objecttest
