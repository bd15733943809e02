// The review setup and the review list against the back end and the scripted plug-ins: the
// choice recorded and the query it picks, the list's columns and rows, the sort by header
// clicks, the copy by Ctrl+C, an empty result and a plug-in that fails; a missing plug-in, a
// busy window, rows the service got wrong, and the shading as painted.
#include <optional>
#include <cstdint>
#include <filesystem>

#include "list_cells.h"
#include "testsupport/temp_root.h"
#include "review_fixture.h"
#include "snapshot_folder.h"
#include "utf.h"

namespace windowtest {
namespace {

using logdesk::ReviewColumn;

// Three unreviewed music items sit on top of the fixture's all-reviewed day, so each review here
// lists exactly these three rows. The music plug-in holds two fields for each of titles 1 to 3,
// which Rows reads back as the last two cells.
class ReviewList : public ReviewTest {
public:
    // The base set-up must run first: it marks every existing item reviewed and adds the "All"
    // media set, and only then can the test items be added as unreviewed.
    void SetUp() override {
        ReviewTest::SetUp();
        // A skipped base set-up leaves no back end to write to, so the items are not added.
        if (IsSkipped()) return;
        // Music to review: identifier, title, airplays (the hits), times reviewed.
        AddItem(7001, 1, 1, 3, 2);
        // With 7001 above, the hits are 3, 5 and 1, so the list sorted by hits reads 7002, 7001,
        // 7003. The times reviewed are 2, 0 and 4, so a sort on that column gives a different
        // first row.
        AddItem(7002, 1, 2, 5, 0);
        AddItem(7003, 1, 3, 1, 4);
        // Two captions give two field columns after kFirstField. Their headings are the Title and
        // Artist texts that the clipboard copy repeats.
        music->SetCaptions({u"Title", u"Artist"});
        music->SetFields(1, {u"Northern Lights", u"The Harbour Band"});
        // Accented text checks that non-ASCII fields survive the plug-in, the list cells and the
        // UTF-16 clipboard text unchanged.
        music->SetFields(2, {u"Café au lait", u"Élise Martin"});
        music->SetFields(3, {u"Open Road", u"Dusty Miles"});
    }

    // INSERT OR REPLACE lets a test re-add an item the day already holds. Reviewed is always
    // written as 0, so the item is always a candidate for review; airplays rows are what the list
    // counts as hits.
    void AddItem(int stid, int segmentType, int titleId, int airplays, int timesReviewed) {
        backend_->Db().Execute(
            "INSERT OR REPLACE INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed, num_times_reviewed) "
            "VALUES(?, ?, ?, 0, ?)",
            {backend::Int(stid), backend::Int(segmentType), backend::Int(titleId), backend::Int(timesReviewed)});
        // One airplay a day, at a time of the item's own.
        const std::string hour = std::to_string(10 + stid % 10) + ":" + std::to_string(stid / 100 % 6);
        // For 7001 the hour is 10 + 1 = "11" and the minute prefix is 7001 / 100 % 6 = 4, so the
        // first airplay runs from 2020-01-01 11:40:00 to 11:43:00. Days are "2020-01-0" plus one
        // digit, so one to nine airplays give days 01 to 09.
        for (int i = 0; i < airplays; ++i) {
            const std::string day = "2020-01-0" + std::to_string(i + 1) + " " + hour;
            // Each airplay sits on its own day, so two airplays of one item never share a start
            // time.
            backend_->Db().Execute("INSERT INTO airplays VALUES(101, ?, ?, ?, ?, ?, 1)",
                                   {backend::Text(day + "0:00"), backend::Text(day + "3:00"), backend::Int(stid),
                                    backend::Int(segmentType), backend::Int(titleId)});
        }
    }

    // Choosing the programming radio button alone leaves the format and media set lists on their
    // first entries, which select all formats and all media sets.
    static void Music(HWND setup) { Click(setup, IDC_REVIEW_PROGRAMMING); }

    // Reads the visible list row by row from the Hits column through the second field, joining
    // cells with "|" and rows with newlines. A row therefore reads hits|id|times reviewed|DR|first
    // field|second field; the OK column before Hits is left out.
    static std::string Rows(CLogdeskDlg& window) {
        std::string out;
        CListCtrl& list = window.ReviewList();
        for (int item = 0; item < list.GetItemCount(); ++item) {
            // No newline goes before the first row, so an empty list gives "" and a one-row list
            // has no separator.
            out += item ? "\n" : "";
            for (int column = ReviewColumn::kHits; column <= ReviewColumn::kFirstField + 1; ++column)
                out += (column > ReviewColumn::kHits ? "|" : "") + CellText(list, item, column);
        }
        return out;
    }
    static std::u16string Heading(CLogdeskDlg& window, int index) {
        const std::vector<std::u16string> headings = listcells::Headings(window.ReviewList().m_hWnd);
        // An index past the last heading gives an empty string instead of an out-of-range access,
        // so a missing column fails the comparison rather than the test run.
        return static_cast<std::size_t>(index) < headings.size() ? headings[static_cast<std::size_t>(index)] : u"";
    }
    // Builds the LVN_COLUMNCLICK notification the list control would send its parent and sends it
    // to the window. The sort therefore runs through the window's own WM_NOTIFY handling,
    // including its busy check, without a mouse click.
    static void ClickHeader(CLogdeskDlg& window, int column) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = window.ReviewList().m_hWnd;
        click.hdr.idFrom = IDC_REVIEW_LIST;
        click.hdr.code = LVN_COLUMNCLICK;
        // A header click belongs to no row, hence item -1; only iSubItem carries the column.
        click.iItem = -1;
        click.iSubItem = column;
        window.SendMessage(WM_NOTIFY, IDC_REVIEW_LIST, reinterpret_cast<LPARAM>(&click));
    }
    // Returns "(no clipboard)" when the clipboard cannot be opened, so a failure shows up in the
    // comparison. It returns an empty string when there is no Unicode text.
    static std::u16string Clipboard(HWND owner) {
        if (!OpenClipboard(owner)) return u"(no clipboard)";
        std::u16string text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            // The text is copied into the string before GlobalUnlock, because the locked pointer
            // may not be used after the unlock.
            text = static_cast<const char16_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        // The clipboard is closed on every path after a successful open; otherwise other windows
        // could not open it.
        CloseClipboard();
        return text;
    }
};

TEST_F(ReviewList, MusicOfAllFormatsIsRecordedListedWithItsFieldsAndSortedByHits) {
    CLogdeskDlg window;
    Run(window, {[&] {
        ClearRequests();
        // Sent keeps only the listed operations in request order. With all formats and all media
        // sets, only the general query follows the session record; none of the format or market
        // queries are sent.
        Review(window, Music);
        EXPECT_EQ(Sent({"InsertReviewSessions2", "get_sonitrakids_for_review7", "get_songs_in_format_for_review5",
                        "get_songs_in_format_for_review6", "get_spots_in_market_for_review5"}),
                  "InsertReviewSessions2 get_sonitrakids_for_review7");
        EXPECT_EQ(Member("InsertReviewSessions2", "segment_type_id"), "1");
        EXPECT_EQ(Member("InsertReviewSessions2", "allFormats"), "true");
        // allFormats true goes with format_id 0 rather than the id of any listed format.
        EXPECT_EQ(Member("InsertReviewSessions2", "format_id"), "0");
        EXPECT_EQ(Member("InsertReviewSessions2", "maxNumberToReview"), "100");
        EXPECT_EQ(Member("get_sonitrakids_for_review7", "segment_type_id"), "1");
        // The media set id -1 is the "All" row the fixture added to mediasets.
        EXPECT_EQ(Member("get_sonitrakids_for_review7", "mediaSetID"), "-1");
        EXPECT_EQ(Member("get_sonitrakids_for_review7", "imports"), "1");
        // One call fetches the fields of every listed title, in the list's hits order: titles 2, 1
        // and 3 belong to 7002, 7001 and 7003.
        EXPECT_EQ(music->CallsNamed({"GetFieldsOfMultipleElements"}), "GetFieldsOfMultipleElements(3, [2 1 3])");

        // Mode 2 goes with the visible review list; the cancel test below checks that a cancelled
        // setup leaves the window out of it.
        EXPECT_EQ(window.ViewMode(), 2);
        EXPECT_TRUE(window.ReviewList().IsWindowVisible());
        // Sorted by hits, descending: 5, 3, 1. The DR cell is empty for music.
        EXPECT_EQ(Rows(window), "5|7002|0||Café au lait|Élise Martin\n"
                                "3|7001|2||Northern Lights|The Harbour Band\n"
                                "1|7003|4||Open Road|Dusty Miles");
        // The fill selects the first row, so a review starts on the most-played item.
        EXPECT_EQ(window.ReviewList().GetNextItem(-1, LVNI_SELECTED), 0);
        EXPECT_EQ(window.ReviewList().GetColumnWidth(ReviewColumn::kDR), 0);  // no DR column for music

        // The first click on times reviewed puts 4 (7003) first; a second click on the same column
        // reverses the order, so 0 (7002) comes first.
        ClickHeader(window, ReviewColumn::kTimesReviewed);  // most-reviewed first
        EXPECT_EQ(Rows(window).substr(0, 6), "1|7003");
        ClickHeader(window, ReviewColumn::kTimesReviewed);
        EXPECT_EQ(Rows(window).substr(0, 6), "5|7002");
        // Titles sort "Café au lait", "Northern Lights", "Open Road", which here matches the hits
        // order.
        ClickHeader(window, ReviewColumn::kFirstField);  // titles A to Z
        EXPECT_EQ(Rows(window), "5|7002|0||Café au lait|Élise Martin\n"
                                "3|7001|2||Northern Lights|The Harbour Band\n"
                                "1|7003|4||Open Road|Dusty Miles");
        // Artists sort "Dusty Miles", "Élise Martin", "The Harbour Band", so the accented É falls
        // between D and T and 7003 leads.
        ClickHeader(window, ReviewColumn::kFirstField + 1);  // artists A to Z
        EXPECT_EQ(Rows(window).substr(0, 6), "1|7003");

        window.ReviewList().SetFocus();
        // PressKey goes through the message queue, so the clipboard is read in a later idle
        // callback, once the list has handled the key.
        platform::PressKey('C', {VK_CONTROL});
        platform::RunWhenIdle([&] {  // once the key has been handled
            // The copy starts with a heading row of every column, OK and DR included,
            // tab-separated with CRLF line ends. The rows follow the current artist sort, with OK
            // as 0 and an empty DR cell for music.
            EXPECT_EQ(Clipboard(window.m_hWnd),
                      u"OK\tHits\tSonitrak_ID\t# of Times Previously Reviewed\tDR\tTitle\tArtist\t\r\n"
                      u"0\t1\t7003\t4\t\tOpen Road\tDusty Miles\r\n"
                      u"0\t5\t7002\t0\t\tCafé au lait\tÉlise Martin\r\n"
                      u"0\t3\t7001\t2\t\tNorthern Lights\tThe Harbour Band\r\n");
            // Copying does not take the busy mark, so the window is free for the next action.
            EXPECT_FALSE(window.IsBusy());
            Close(window);
        });
    }});
    // The whole run, from the review through the copy, raised no message box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReviewList, TheChoicePicksTheQuery) {
    // Each case pairs a setup choice with the one operation it should pick and a member whose
    // value tells the cases apart.
    struct Case {
        const char* name;
        std::function<void(HWND)> choose;
        const char* operation;
        const char* member;
        const char* value;
    } cases[] = {
        {"one format, all media sets", [](HWND d) { Music(d); Select(d, IDC_REVIEW_FORMAT, 1); }, "get_songs_in_format_for_review5",
         "format_id", "1"},
        {"one format, one media set",
         [](HWND d) { Music(d); Select(d, IDC_REVIEW_FORMAT, 1); Select(d, IDC_REVIEW_MEDIA_SET, 1); },
         "get_songs_in_format_for_review6", "mediaSetID", "1"},
        {"spots in one market", [](HWND d) { Click(d, IDC_REVIEW_SPOTS); Select(d, IDC_REVIEW_MARKET, 1); },
         "get_spots_in_market_for_review5", "mediaSetID", "-1"},
        {"spots in all markets", [](HWND d) { Click(d, IDC_REVIEW_SPOTS); Select(d, IDC_REVIEW_MARKET, 0); },
         "get_sonitrakids_for_review7", "segment_type_id", "17"},
    };
    // A new window for each case keeps the choice recorded by one case from carrying into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLogdeskDlg window;
        Run(window, {[&] {
            ClearRequests();
            Review(window, c.choose);
            EXPECT_EQ(Sent({"InsertReviewSessions2", "get_sonitrakids_for_review7", "get_songs_in_format_for_review5",
                            "get_songs_in_format_for_review6", "get_spots_in_market_for_review5"}),
                      std::string("InsertReviewSessions2 ") + c.operation);
            EXPECT_EQ(Member(c.operation, c.member), c.value);
            Close(window);
        }});
    }
}

TEST_F(ReviewList, NothingToReviewSaysSoAndCancelSendsNothing) {
    // This repeats the fixture's update after ReviewList::SetUp added its three unreviewed items,
    // so the review finds nothing at all.
    backend_->Db().Execute("UPDATE sonitrak_ids SET reviewed = 1");
    CLogdeskDlg window;
    Run(window, {[&] {
        ClearRequests();
        // A cancelled setup sends neither the session record nor a query, and the window does not
        // enter the review view.
        Review(window, Music, IDCANCEL);
        EXPECT_EQ(Sent({"InsertReviewSessions2", "get_sonitrakids_for_review7"}), "");
        EXPECT_NE(window.ViewMode(), 2);
        // OK on an empty result still switches to the review view with an empty list. It frees the
        // busy mark, re-enables the button, and shows the one box checked after the run.
        Review(window, Music);
        EXPECT_EQ(window.ReviewList().GetItemCount(), 0);
        EXPECT_EQ(window.ViewMode(), 2);
        EXPECT_FALSE(window.IsBusy());
        EXPECT_TRUE(window.GetDlgItem(IDC_VERIFY_FINGERPRINTS)->IsWindowEnabled());
        Close(window);
    }});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"No Results Found.");
}

TEST_F(ReviewList, APlugInFailureIsShownInsteadOfAnEmptyResult) {
    // Only the next fields call fails, with the plug-in's own text. The window must show that text
    // in a box titled for the list, not list the rows with empty fields.
    music->FailNext("GetFieldsOfMultipleElements", E_FAIL, u"The title store is offline.");
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Music);
        // The rows from the service are dropped when their fields cannot be fetched.
        EXPECT_EQ(window.ReviewList().GetItemCount(), 0);
        EXPECT_FALSE(window.IsBusy());
        Close(window);
    }});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Unreviewed List Failure!");
    EXPECT_NE(boxes[0].text.find(u"The title store is offline."), std::u16string::npos);
}

TEST_F(ReviewList, AFailedRecordOfTheSessionShowsTheErrorAndFreesTheWindow) {
    // The session record fails at the service. The query is then not reached, and the box carries
    // the generic texts checked below.
    PlanFault("InsertReviewSessions2");
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Music);
        // The failure path releases the busy mark and re-enables the button, so the user can try
        // again.
        EXPECT_FALSE(window.IsBusy());
        EXPECT_TRUE(window.GetDlgItem(IDC_VERIFY_FINGERPRINTS)->IsWindowEnabled());
        Close(window);
    }});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Error");
    EXPECT_EQ(boxes[0].text, u"Unknown error");
}

TEST_F(ReviewList, TheLinkFindsUpdatesAndRemovesRowsAndKeepsRemovedEntriesInPlace) {
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Music);
        int row = 0;
        int entry = 0;
        // An id that is not listed is reported as not found with the row set to -1.
        EXPECT_FALSE(window.FindReviewRow(4242, row, entry));
        EXPECT_EQ(row, -1);
        // 7001 is the second row by hits, and its entry index is also 1.
        ASSERT_TRUE(window.FindReviewRow(7001, row, entry));
        EXPECT_EQ(row, 1);
        EXPECT_EQ(entry, 1);

        // Done with 7001: its row leaves; the service says 7002 changed too (4242 is not listed).
        window.UpdateReviewRow(row, entry, true, 2, 0, {}, {{7002, 1, 0}, {4242, 1, 0}}, {});
        // Removing the row leaves 7002 and 7003, and the selection moves to the row that took the
        // removed one's place.
        EXPECT_EQ(Rows(window), "5|7002|0||Café au lait|Élise Martin\n"
                                "1|7003|4||Open Road|Dusty Miles");
        EXPECT_EQ(window.ReviewList().GetNextItem(-1, LVNI_SELECTED), 1);
        // The entries vector keeps the removed entry, flagged, so other entries keep their
        // indexes; the id index maps 7001 to -1.
        ASSERT_EQ(window.ReviewEntries().size(), 3u);
        EXPECT_TRUE(window.ReviewEntries()[1].removed);
        EXPECT_EQ(window.ReviewIndex().at(7001), -1);
        EXPECT_EQ(window.ReviewEntries()[0].reviewed, 2);
        // Once removed, 7001 can no longer be found, even though its entry remains.
        EXPECT_FALSE(window.FindReviewRow(7001, row, entry));

        // Rows of a retitled title take the new title's fields; entries out of range are ignored.
        window.ReplaceTitleFields(3, 9, {u"Open Road (live)", u"Dusty Miles"});
        // Entry 99 does not exist, and this update leaves the list as it was.
        window.UpdateReviewRow(0, 99, true, 0, 0, {}, {}, {});
        // An entry of -1 is ignored in the same way. Only 7003's row shows the fields of title 9,
        // which ReplaceTitleFields gave to the rows of title 3.
        window.UpdateReviewRowFields(0, -1, 5, {7002});
        EXPECT_EQ(Rows(window), "5|7002|0||Café au lait|Élise Martin\n"
                                "1|7003|4||Open Road (live)|Dusty Miles");
        // The entry, not just the row text, now refers to the new title.
        EXPECT_EQ(window.ReviewEntries()[2].titleId, 9);

        // A refresh after removals keeps the selected entry selected.
        window.ReviewList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        ASSERT_TRUE(window.FindReviewRow(7003, row, entry));
        window.UpdateReviewRow(row, entry, true, 0, 0, {}, {}, {});
        EXPECT_EQ(Rows(window), "5|7002|0||Café au lait|Élise Martin");
        Close(window);
    }});
}

TEST_F(ReviewList, SpotsShowTheirDRFlagAndJunkItsTypeInsteadOfFields) {
    // Segment type 17 lists as spots and type 7 as junk. 7201 reuses title 4 but appears only in
    // the junk review.
    AddItem(7101, 17, 4, 2, 0);
    AddItem(7102, 17, 5, 1, 0);
    AddItem(7201, 7, 4, 1, 0);
    backend_->Db().Execute("UPDATE sonitrak_ids SET IsDR = 1 WHERE sonitrak_id IN (7101, 7201)");
    spot->SetCaptions({u"Advertiser"});
    spot->SetFields(4, {u"Harbour Motors"});
    spot->SetFields(5, {u"City Bank"});
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, [](HWND d) { Click(d, IDC_REVIEW_SPOTS); });
        // Spot rows show "Yes" in the DR cell for an item flagged IsDR. The second field is empty
        // because the spot plug-in has a single caption.
        EXPECT_EQ(Rows(window), "2|7101|0|Yes|Harbour Motors|\n"
                                "1|7102|0||City Bank|");
        // The DR column is opened to 100 pixels for spots, while music keeps it at width 0.
        EXPECT_EQ(window.ReviewList().GetColumnWidth(ReviewColumn::kDR), 100);
        EXPECT_FALSE(window.TitlingState().JunkListMode());

        Review(window, [](HWND d) { Click(d, IDC_REVIEW_JUNK); });
        EXPECT_TRUE(window.TitlingState().JunkListMode());
        // 7201 is flagged IsDR too, but junk list mode leaves the DR cell empty and writes "Junk"
        // in the first field column.
        EXPECT_EQ(Rows(window), "1|7201|0||Junk|");  // no DR text in junk list mode
        // In junk list mode the first field column's heading is "Junk Type" instead of a plug-in
        // caption.
        EXPECT_EQ(Heading(window, ReviewColumn::kFirstField), u"Junk Type");
        Close(window);
    }});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReviewList, MetaAuditFollowsTheSelectionAndABusyWindowDoesNotSort) {
    // Only title 1, and so only item 7001, has a meta title.
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 50 WHERE title_id = 1");
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Music);
        CWnd* metaAudit = window.GetDlgItem(IDC_META_AUDIT);
        // Selecting the row with focus lets the window update its buttons as it does for a user's
        // selection.
        window.ReviewList().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_TRUE(metaAudit->IsWindowEnabled());  // 7001's title has one
        EXPECT_TRUE(window.GetDlgItem(IDC_AUDIT)->IsWindowEnabled());
        int row = 0;
        int entry = 0;
        ASSERT_TRUE(window.FindReviewRow(7001, row, entry));
        // Removing 7001 moves the selection to 7003, whose title 3 has no meta title, so
        // Meta-Audit is disabled again.
        window.UpdateReviewRow(row, entry, true, 0, 0, {}, {}, {});
        EXPECT_FALSE(metaAudit->IsWindowEnabled());  // now 7003, without one

        // Another action holds the mark.
        std::optional<logdesk::BusyMark::Hold> running(std::in_place, window.BusyMark());
        // While another action holds the busy mark, a header click is refused: the sort column and
        // the row order stay as they were.
        ClickHeader(window, ReviewColumn::kStid);
        EXPECT_EQ(window.SortColumn(), ReviewColumn::kHits);
        EXPECT_EQ(Rows(window).substr(0, 6), "5|7002");
        running.reset();
        // Once the hold is released, the same click takes effect. The first click on the id column
        // puts the lower id, 7002, first; the second reverses it.
        ClickHeader(window, ReviewColumn::kStid);
        EXPECT_EQ(window.SortColumn(), ReviewColumn::kStid);
        EXPECT_EQ(Rows(window).substr(0, 6), "5|7002");
        ClickHeader(window, ReviewColumn::kStid);
        EXPECT_EQ(Rows(window).substr(0, 6), "1|7003");
        Close(window);
    }});
}


// The first row the fill selects sorts to the end of a long list and the sort scrolls after it:
// the review still starts on row 0, in sight, with Meta-Audit as that row's meta title says.
TEST_F(ReviewList, ARowZeroOutOfSightIsShownAndDecidesMetaAudit) {
    // Each case names which title carries a meta title and whether Meta-Audit should then be
    // enabled.
    struct Case {
        const char* name;
        int metaTitled;  // the title with a meta title
        bool metaAudit;
    } cases[] = {
        {"row 0 without a meta title", 9, false},
        {"row 0 with one", 3, true},
    };
    // Marks every item reviewed, so only the 60 items below are listed.
    backend_->Db().Execute("UPDATE sonitrak_ids SET reviewed = 1");
    // One airplay each: the service lists them by item id, the list sorts the last title last.
    constexpr int kRows = 60;
    for (int i = 0; i < kRows; ++i) {
        const int stid = 6900 + i;
        // Item 6900 alone has title 9; the other 59 have title 3.
        backend_->Db().Execute("INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(?, 1, ?, 0)",
                               {backend::Int(stid), backend::Int(i == 0 ? 9 : 3)});
        // The minutes run from 10 upward: i = 0 starts at 10:10:00, i = 49 at 10:59:00 and i = 50
        // at 11:10:00, so every start time is different.
        const std::string start = "2020-02-01 " + std::to_string(10 + i / 50) + ":" + std::to_string(10 + i % 50) + ":00";
        backend_->Db().Execute("INSERT INTO airplays VALUES(101, ?, ?, ?, 1, ?, 1)",
                               {backend::Text(start), backend::Text(start), backend::Int(stid), backend::Int(i == 0 ? 9 : 3)});
    }
    // "Zoom Zoom" sorts after "Open Road", which is why 6900 ends up last.
    music->SetFields(9, {u"Zoom Zoom", u"Last Artist"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets every meta title, re-creates title 9, and then gives only the case's
        // title a meta title.
        backend_->Db().Execute("UPDATE titles SET meta_title_id = 0");
        backend_->Db().Execute("INSERT OR REPLACE INTO titles VALUES(9, 1, 'Zoom Zoom', 'Last Artist', 0)");
        backend_->Db().Execute("UPDATE titles SET meta_title_id = 50 WHERE title_id = ?", {backend::Int(c.metaTitled)});
        CLogdeskDlg window;
        Run(window, {[&] {
            Review(window, Music);
            CListCtrl& list = window.ReviewList();
            ASSERT_EQ(list.GetItemCount(), kRows);
            // The item the fill listed first now sits on the last row.
            EXPECT_EQ(CellText(list, kRows - 1, ReviewColumn::kStid), "6900");
            EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
            EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 0);
            // The top index of 0 shows the list was scrolled back to row 0, not left where the
            // fill's selection went.
            EXPECT_EQ(list.SendMessage(LVM_GETTOPINDEX), 0);
            // Meta-Audit follows row 0, a title-3 item, not 6900. Enabled therefore means title 3
            // has the meta title.
            EXPECT_EQ(window.GetDlgItem(IDC_META_AUDIT)->IsWindowEnabled() != FALSE, c.metaAudit);
            Close(window);
        }});
    }
}

TEST_F(ReviewList, WithoutItsPlugInTheSetupEndsAfterTheDialog) {
    // With both plug-ins gone, neither music nor spots can be chosen in the setup.
    music.reset();
    spot.reset();
    CLogdeskDlg window;
    bool setupOpened = false;
    Run(window, {[&] {
        // Clears boxes raised while the window opened, so the check at the end sees only the
        // review's.
        boxes.clear();
        ClearRequests();
        const int mode = window.ViewMode();
        // No type can be chosen without a plug-in: OK on what the dialog offers.
        Review(window, [&](HWND setup) { setupOpened = setup != window.m_hWnd; });
        EXPECT_TRUE(setupOpened);
        // No request of any kind is sent, not even the session record.
        EXPECT_EQ(Operations(), std::vector<std::string>{});
        EXPECT_EQ(window.ViewMode(), mode);
        EXPECT_FALSE(window.ReviewList().IsWindowVisible());
        EXPECT_FALSE(window.IsBusy());
        EXPECT_TRUE(window.GetDlgItem(IDC_VERIFY_FINGERPRINTS)->IsWindowEnabled());
        Close(window);
    }});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReviewList, ABusyWindowOnlyBeeps) {
    std::vector<UINT> beeps;
    // The hook collects the beep types instead of sounding them. Both the button and the header
    // click should beep once each.
    platform::SetBeepHook([&](UINT type) { beeps.push_back(type); });
    bool setupOpened = false;
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Music);
        ClearRequests();
        // Another action holds the mark.
        std::optional<logdesk::BusyMark::Hold> running(std::in_place, window.BusyMark());
        // Were the setup to open after all, this ends it (and the test fails on what follows).
        platform::RunWhenIdle([&] {
            HWND active = GetActiveWindow();
            // If the main window is still active, no setup opened and nothing is cancelled.
            if (active == window.m_hWnd) return;
            setupOpened = true;
            ::SendMessageW(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        // Both the command and the header click meet the held busy mark.
        Command(window, IDC_VERIFY_FINGERPRINTS);
        ClickHeader(window, ReviewColumn::kStid);
        // One beep for the refused review and one for the refused sort, both of the same type.
        EXPECT_EQ(beeps, (std::vector<UINT>{0xFFFFFFFFu, 0xFFFFFFFFu}));
        EXPECT_EQ(Operations(), std::vector<std::string>{});
        // Still busy: the refused actions neither took nor released the running action's mark.
        EXPECT_TRUE(window.IsBusy());  // still the running action's
        EXPECT_EQ(window.ReviewList().GetItemCount(), 3);
        EXPECT_EQ(window.SortColumn(), ReviewColumn::kHits);
        running.reset();
        Close(window);
    }});
    // The hook captures the local vector by reference, so it is cleared before that vector goes
    // out of scope.
    platform::SetBeepHook(nullptr);
    EXPECT_FALSE(setupOpened);
}

TEST_F(ReviewList, AFieldThePlugInLeftOutShowsQuestionMarks) {
    // The plug-in answers with five values where six were asked for, so the second field of the
    // last title, 7003's artist, has no value.
    music->ShortenFieldArrays(5);  // six values asked for (three titles of two fields)
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Music);
        // The missing value shows as a run of question marks, not as an empty cell or an error.
        EXPECT_EQ(Rows(window), "5|7002|0||Café au lait|Élise Martin\n"
                                "3|7001|2||Northern Lights|The Harbour Band\n"
                                "1|7003|4||Open Road|??????????????????????????");
        ClickHeader(window, ReviewColumn::kFirstField + 1);  // the placeholder sorts as the text it is
        // "?" sorts before any letter, so 7003 now comes first by artist.
        EXPECT_EQ(Rows(window).substr(0, 6), "1|7003");
        Close(window);
    }});
    // Any box at all fails the test, with its caption and text in the message.
    for (const auto& box : boxes) ADD_FAILURE() << platform::Utf16ToUtf8(box.caption) << ": " << platform::Utf16ToUtf8(box.text);
}

// The service answers the next call of `operation` with these data-set rows as they stand.
void PlanDataSetReply(backendtest::BackendFixture& backend, const std::string& operation, const std::string& rows) {
    // Wraps the rows in a SOAP 1.2 envelope whose result holds an empty schema and a diffgram data
    // set, so the rows reach the window exactly as written.
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:ns1=\"http://services.sonitrak.example/Sonitrak_DB_WS/\"><SOAP-ENV:Body><ns1:" + operation + "Response><ns1:" +
        operation + "Result><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\"/>"
        "<diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet>" + rows +
        "</NewDataSet></diffgr:diffgram></ns1:" + operation + "Result></ns1:" + operation + "Response></SOAP-ENV:Body>"
        "</SOAP-ENV:Envelope>";
    // A planned reply with status 200 and the SOAP content type is served as a successful answer
    // to the next call of the operation.
    backend.Db().Execute("INSERT INTO planned_faults(operation, http_status, content_type, body) VALUES(?, 200, ?, ?)",
                         {backend::Text(operation), backend::Text("application/soap+xml; charset=utf-8"), backend::Text(body)});
}

TEST_F(ReviewList, RowsWithoutANumberOrAColumnCountZero) {
    // The first row has text where numbers belong and an empty count; the second has only an id;
    // the third has only a frequency, so its id and every other column are missing.
    PlanDataSetReply(*backend_, "get_sonitrakids_for_review7",
                     "<Table><sonitrak_id>8001</sonitrak_id><segment_type_id>1</segment_type_id><title_id>two</title_id>"
                     "<frequency>many</frequency><num_times_reviewed></num_times_reviewed><meta_title_id>-</meta_title_id>"
                     "<IsDR>yes</IsDR></Table>"
                     "<Table><sonitrak_id>8002</sonitrak_id></Table>"
                     "<Table><frequency>4</frequency></Table>");
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Music);
        // Every title id read as 0, so the plug-in is asked for title 0 three times.
        EXPECT_EQ(music->CallsNamed({"GetFieldsOfMultipleElements"}), "GetFieldsOfMultipleElements(3, [0 0 0])");
        ASSERT_EQ(window.ReviewEntries().size(), 3u);
        for (const auto& entry : window.ReviewEntries()) {
            // Text, empty and missing columns all read as 0 rather than failing the load.
            EXPECT_EQ(entry.titleId, 0);
            EXPECT_EQ(entry.timesReviewed, 0);
            EXPECT_EQ(entry.metaTitleId, 0);
            EXPECT_EQ(entry.isDR, 0);
            EXPECT_EQ(entry.reviewed, 0);
        }
        EXPECT_EQ(window.ReviewEntries()[1].segmentType, 0);
        // The row without an id has 4 hits, so it sorts first and shows id 0. The other two have 0
        // hits and no fields.
        EXPECT_EQ(Rows(window), "4|0|0|||\n"
                                "0|8001|0|||\n"
                                "0|8002|0|||");
        Close(window);
    }});
    // Columns that do not hold numbers raise no message box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReviewList, RowsOfACrossCheckRootAreShadedByKind) {
    // The snapshot folder holds the PNG the test reads back.
    const SnapshotFolder snapshots("logdesk-snapshots");
    const std::filesystem::path& folder = snapshots.path();
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Music);
        // A batch as the session controller lists it: music and a spot under cross-check roots.
        std::vector<logdesk::ReviewRow> rows(4);
        // Rows 1 and 3 have cross-check root 9 and should be shaded, one as music (type 1) and one
        // as a spot (type 17). Rows 2 and 4 have root 0.
        const int stids[] = {7001, 7002, 7003, 7004}, types[] = {1, 1, 17, 17}, roots[] = {9, 0, 9, 0};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].sonitrak_id = stids[i];
            rows[i].segment_type_id = logdesk::SegmentTypeOf(types[i]);
            rows[i].title_id = static_cast<int>(i + 1);
            rows[i].xcRoot = roots[i];
        }
        // ShowReviewRows replaces the list with these rows, as a session batch would.
        window.ShowReviewRows(rows);
        CListCtrl& list = window.ReviewList();
        ASSERT_EQ(list.GetItemCount(), 4);
        // Clearing selection and focus on every row keeps a highlight from covering the shading
        // colour.
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);  // no highlight over the shading
        const std::filesystem::path file = folder / "review_list_shaded.png";
        ASSERT_TRUE(platform::SnapshotPng(window.m_hWnd, file));
        const Picture picture = ReadPng(file);
        RECT frame{};
        window.GetWindowRect(&frame);
        // The snapshot is of the whole window, frame included, so list coordinates are offset by
        // the window rectangle below.
        ASSERT_EQ(picture.width, frame.right - frame.left);
        // Down a line near the list's right edge, past the texts: the shaded rows are bands of
        // their colour, apart, in list order; the rows between and after are not shaded.
        CRect client;
        list.GetClientRect(&client);
        POINT origin{0, 0};
        ::ClientToScreen(list.m_hWnd, &origin);
        // Twelve pixels inside the list's right client edge lies past the cell texts, so only the
        // row background is sampled.
        const int x = origin.x - frame.left + client.right - 12;
        // Runs of equal colour down the column, each with its height. Any colour other than the
        // two shades counts as 0, so grid lines and unshaded rows merge into 0 bands.
        std::vector<std::pair<std::uint32_t, int>> bands;  // colour, height; other colours as 0
        for (int y = origin.y - frame.top; y < origin.y - frame.top + client.bottom; ++y) {
            std::uint32_t pixel = picture.At(x, y);
            // Pixels are compared as 0xRRGGBB, with 0xBFEFFF and 0x98FB98 being the two RGB values
            // named below.
            if (pixel != 0xBFEFFF && pixel != 0x98FB98) pixel = 0;
            if (bands.empty() || bands.back().first != pixel)
                bands.emplace_back(pixel, 1);
            else
                ++bands.back().second;
        }
        std::vector<std::uint32_t> shaded;
        // Only the shaded bands are kept, in top-to-bottom order. The 0 band between them shows
        // they are separate rows.
        for (const auto& [colour, height] : bands)
            if (colour != 0) {
                shaded.push_back(colour);
                EXPECT_GT(height, 8);  // a row's height, less its grid lines
            }
        // RGB(191, 239, 255) for music, RGB(152, 251, 152) for the spot.
        EXPECT_EQ(shaded, (std::vector<std::uint32_t>{0xBFEFFF, 0x98FB98}));
        Close(window);
    }});
}

}  // namespace
}  // namespace windowtest
