// The cleanup panel without the main window: a search's rows listed on a bare list control with
// the pick list's field columns, the merge marks, the sorts of each form and the merge selection.
#include "logdesk/review/CleanupPanel.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "commctrl.h"
#include "picklist_peer/picklist_peer.h"
#include "uitest/test_window.h"
#include "utf.h"

namespace objecttest {
namespace {

using logdesk::CleanupColumn;

// Builds a cleanup panel over a real report-style list view whose columns come from the scripted
// music plug-in's four captions. Each test drives the panel and reads back the list cells, the
// panel's entries and the shared ascending flag.
class CleanupPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pick list is created through COM, so the apartment must be set up first and torn
        // down last.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // The peer exists before pickList.Create, so the created object is the scripted music side
        // with the captions set next.
        music = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Music);
        music->SetCaptions({u"Artist", u"Title", u"HL Artist", u"HL Title"});
        ASSERT_TRUE(SUCCEEDED(pickList.Create(u"Orvix.SonitrakMusicPickListSoap")));
        parent = std::make_unique<uitest::RecordingWindow>();
        list.Attach(CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 600, 200, parent->hwnd,
                                    nullptr, nullptr, nullptr));
        // The panel holds a reference to ascending; the sort tests read the direction from this
        // field.
        panel = std::make_unique<logdesk::CleanupPanel>(list, ascending);
        panel->ShowColumns(pickList);
    }
    void TearDown() override {
        // Teardown runs in reverse: the panel goes before its list, the list before its parent,
        // and the pick list before the peer and CoUninitialize.
        panel.reset();
        DestroyWindow(list.Detach());
        parent.reset();
        pickList = logdesk::PickList();
        music.reset();
        CoUninitialize();
    }
    // A song as the plug-in's search answers it: its artist and title, then its HL ones (none here).
    static logdesk::CleanupRow Row(int titleId, std::u16string artist, std::u16string title) {
        // The id text is the decimal form of titleId, as a search reply would carry it.
        return {titleId, platform::Utf8ToUtf16(std::to_string(titleId)), {std::move(artist), std::move(title), u"", u""}};
    }
    // Songs 11 and 12 have titles that differ only in case, 12 and 13 share an artist; 14 has no
    // title.
    void ListFour(const std::function<int(int)>& countOf = {}) {
        panel->ListRows({Row(11, u"Queen", u"Sos"), Row(12, u"abba", u"SOS"), Row(13, u"abba", u"Waterloo"),
                         Row(14, u"Dusty", u"  ")},
                        countOf);
    }
    void Select(int row) {
        // Row -1 clears selection and focus on every row, so exactly one row is selected
        // afterwards.
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    std::string Column(int column) {
        std::string texts;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            if (!texts.empty()) texts += ' ';
            // Cells are joined by single spaces, so an empty column reads as "".
            texts += platform::Utf16ToUtf8(std::u16string(list.GetItemText(row, column).GetString()));
        }
        return texts;
    }
    int RowOf(int titleId) {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (panel->Entries()[static_cast<std::size_t>(list.GetItemData(row))].titleId == titleId) return row;
        return -1;
    }

    std::unique_ptr<picklistpeer::PickListPeer> music;
    logdesk::PickList pickList;
    std::unique_ptr<uitest::RecordingWindow> parent;
    CListCtrl list;
    bool ascending = false;
    std::unique_ptr<logdesk::CleanupPanel> panel;
};

TEST_F(CleanupPanelTest, RowsAreListedWithTheirCountsAndOnlyCompleteTitlesTakeAMark) {
    // Seven header columns: the four caption fields plus three others, including the title id and
    // count columns.
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 7);
    std::vector<int> asked;
    ListFour([&](int titleId) {
        asked.push_back(titleId);
        return titleId * 2;
    });
    // countOf is asked once per row, in listing order; its doubled answers fill the count column.
    EXPECT_EQ(asked, (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(Column(CleanupColumn::kTitleId), "11 12 13 14");
    EXPECT_EQ(Column(CleanupColumn::kItemCount), "22 24 26 28");
    EXPECT_EQ(Column(CleanupColumn::kFirstField), "Queen abba abba Dusty");
    ASSERT_EQ(panel->Entries().size(), 4u);
    EXPECT_EQ(panel->Entries()[2].itemCount, 26);
    EXPECT_EQ(panel->Entries()[2].names.size(), 4u);
    EXPECT_EQ(panel->Entries()[2].names[1], CStringW(u"Title"));

    using Mark = logdesk::CleanupPanel::MarkResult;
    EXPECT_EQ(panel->ToggleSelectedMark(), Mark::NoSelection);
    Select(3);
    // Row 3 is song 14, whose title is blank, so it cannot take a mark.
    EXPECT_EQ(panel->ToggleSelectedMark(), Mark::PartialTitle);
    Select(1);
    EXPECT_EQ(panel->ToggleSelectedMark(), Mark::Toggled);
    Select(2);
    EXPECT_EQ(panel->ToggleSelectedMark(), Mark::Toggled);
    // Rows 1 and 2 are marked: a marked row shows image 2, an unmarked row image 0, and an index
    // past the end also gives 0.
    EXPECT_EQ(std::tuple(panel->MarkedCount(), panel->ImageOf(1), panel->ImageOf(0), panel->ImageOf(99)),
              std::tuple(2, 2, 0, 0));
    EXPECT_EQ(panel->ToggleSelectedMark(), Mark::Toggled);  // a second press takes the mark off
    EXPECT_EQ(panel->MarkedCount(), 1);
    panel->ClearMarks();
    EXPECT_EQ(panel->MarkedCount(), 0);

    // Without a count the count column stays empty; a new search leaves no entry behind.
    panel->ClearRows();
    ListFour();
    EXPECT_EQ(Column(CleanupColumn::kItemCount), "");
    EXPECT_EQ(panel->Entries().size(), 4u);
}

TEST_F(CleanupPanelTest, ASearchSendsTheEditsAsPatternsAndListsOnlyWhatItAnswers) {
    music->SetFields(1, {u"ABBA", u"Waterloo", u"ABBA", u"Waterloo"});
    music->SetFields(2, {u"Queen", u"Waterloo", u"", u""});
    music->SetFields(3, {u"abba", u"SOS", u"", u""});
    ListFour();  // an earlier search's rows
    // The three edits go out as patterns: any id, artist AB%, title _aterloo. Only song 1 matches,
    // and its row replaces the four listed earlier.
    panel->Search(pickList, false, {u"", u"AB*", u"?aterloo"}, {});
    EXPECT_EQ(music->CallsNamed({"SearchByIDAndData"}), "SearchByIDAndData(\"%\", \"AB%\", \"_aterloo\")");
    ASSERT_EQ(panel->Entries().size(), 1u);
    EXPECT_EQ(Column(CleanupColumn::kTitleId), "1");
    // kFirstField + 3 is the fourth field, HL Title, which only song 1 has set.
    EXPECT_EQ(Column(CleanupColumn::kFirstField + 3), "Waterloo");

    // A reply the plug-in got wrong lists its whole rows only.
    using namespace std::string_literals;
    // The reply ends with the partial row 4, cut, which is left out of the list.
    music->SetSearchReply(u"3\0abba\0SOS\0 \0 \0" u"4\0cut"s);
    panel->Search(pickList, false, {u"", u"", u""}, {});
    EXPECT_EQ(Column(CleanupColumn::kTitleId), "3");
}

TEST_F(CleanupPanelTest, EachFormKeepsItsSortColumnAndAClickOnItReversesTheOrder) {
    panel->ListRows({Row(31, u"B", u"x"), Row(32, u"a", u"y"), Row(33, u"C", u"z")}, {});
    panel->ClickColumn(CleanupColumn::kFirstField);
    panel->Sort(3);
    EXPECT_TRUE(ascending);
    // The artists a, B and C sort as 32, 31 and 33 when case is ignored.
    EXPECT_EQ(Column(CleanupColumn::kTitleId), "32 31 33");  // the artists without regard to case
    panel->ClickColumn(CleanupColumn::kFirstField);
    // A second click on the same column flips the direction, reversing the order.
    panel->Sort(3);
    EXPECT_FALSE(ascending);
    EXPECT_EQ(Column(CleanupColumn::kTitleId), "33 31 32");
    panel->Sort(-1);  // no sort column: the order stays
    EXPECT_EQ(Column(CleanupColumn::kTitleId), "33 31 32");

    panel->SetSpots(true);
    // Each form keeps its own sort column: the spot form starts with none, and switching back
    // restores kFirstField for programming.
    EXPECT_EQ(panel->SortColumn(), -1);
    EXPECT_EQ(std::tuple(panel->SegmentType(), panel->SecondSegmentType()),
              std::tuple(logdesk::kSegmentSpotTitled, logdesk::kSegmentSpotPartlyTitled));
    panel->ClickColumn(CleanupColumn::kFirstField);  // another form's column: ascending again
    EXPECT_TRUE(ascending);
    panel->SetSpots(false);
    EXPECT_EQ(panel->SortColumn(), CleanupColumn::kFirstField);

    panel->SelectTitle(31);
    int row = -1;
    std::size_t index = 0;
    // Selected reports both the list row and the entry index, which differ once the rows are
    // sorted.
    ASSERT_TRUE(panel->Selected(row, index));
    EXPECT_EQ(std::tuple(row, panel->Entries()[index].titleId), std::tuple(RowOf(31), 31));

    panel->StoreFields(row, index, {u"B", u"x (Live)", u"", u""});
    EXPECT_EQ(list.GetItemText(row, CleanupColumn::kFirstField + 1), CStringW(u"x (Live)"));
    // StoreFields updates the list cell and the entry together, and an index past the values gives
    // an empty string.
    EXPECT_EQ(logdesk::CleanupValueAt(panel->Entries()[index], 1), CStringW(u"x (Live)"));
    EXPECT_EQ(logdesk::CleanupValueAt(panel->Entries()[index], 5), CStringW());
}

TEST_F(CleanupPanelTest, AMergeTakesTheMarkedTitlesInListOrderUnlessItWouldRepeatWhatItKeeps) {
    ListFour();
    for (int titleId : {13, 12, 11}) {
        Select(RowOf(titleId));
        // Marks are set in the order 13, 12, 11, but each accepted merge below hands them back in
        // list order, 11, 12, 13.
        panel->ToggleSelectedMark();
    }
    struct Case {
        int kind;
        bool accepted;
        const char16_t* refusal;
        const char16_t* caption;
    };
    const Case cases[] = {
        {logdesk::kSongMerge, true, u"", nullptr},
        // 11 and 12 share a title (the values are compared as they are), 12 and 13 an artist.
        {logdesk::kArtistMerge, true, u"", nullptr},
        {logdesk::kTitleMerge, false, u"Title Merge would create duplicate artist: abba", u"Error in selection for Title Merge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<MergeChoice> chosen;
        CStringW refusal;
        const char16_t* caption = nullptr;
        EXPECT_EQ(panel->MarkedForMerge(c.kind, chosen, refusal, caption), c.accepted);
        EXPECT_EQ(refusal, CStringW(c.refusal));
        EXPECT_EQ(caption ? std::u16string(caption) : u"", c.caption ? std::u16string(c.caption) : u"");
        if (c.accepted) {
            ASSERT_EQ(chosen.size(), 3u);
            EXPECT_EQ(std::tuple(chosen[0].titleId, chosen[1].titleId, chosen[2].titleId), std::tuple(11, 12, 13));
        }
    }
    // Two songs of one title refuse an artist merge.
    panel->ClearRows();
    panel->ListRows({Row(21, u"Queen", u"SOS"), Row(22, u"ABBA", u"SOS")}, {});
    for (int row : {0, 1}) {
        Select(row);
        panel->ToggleSelectedMark();
    }
    std::vector<MergeChoice> chosen;
    CStringW refusal;
    const char16_t* caption = nullptr;
    // Songs 21 and 22 share the title SOS, so an artist merge is refused and names that title.
    EXPECT_FALSE(panel->MarkedForMerge(logdesk::kArtistMerge, chosen, refusal, caption));
    EXPECT_EQ(refusal, CStringW(u"Artist Merge would create duplicate title: SOS"));
    EXPECT_EQ(std::u16string(caption), u"Error in selection for Artist Merge");
    // TitleData lists each caption and its value separated by a tab, one pair per CRLF line, empty
    // HL values included.
    EXPECT_EQ(logdesk::CleanupPanel::TitleData(panel->Entries()[0]),
              CStringW(u"Artist\tQueen\r\nTitle\tSOS\r\nHL Artist\t\r\nHL Title\t\r\n"));
}

}  // namespace
}  // namespace objecttest
