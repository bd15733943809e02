// Reviewing rows of the review list against the back end and the scripted plug-ins: clicks that
// run the pick list, take a review back or mark a row without a dialog; Enter on an item without
// audio; an import's own playback dialog; the DR flag across a meta title; a change that was not
// written; untitling a row with Ctrl+U; Audit and Meta-Audit of a row.
#include <optional>

#include "dayview/dayview.h"
#include "list_cells.h"
#include "mediatest/sound_output.h"
#include "logdesk/dialogs/AirPlayListDialog.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "row_review_fixture.h"
#include "titling_fixture.h"
#include "ui_platform.h"
#include "utf.h"

namespace windowtest {
namespace {

using picklistpeer::DialogEnd;

TEST_F(RowReview, AClickRunsThePickListAClickOnAReviewedRowTakesItBackAndCtrlClickMarksWithoutADialog) {
    CLogdeskDlg window;
    Run(window, {[&] {
        List(window, 1, {Row(9001, 1, 1), Row(9004, 1, 2)});
        ASSERT_EQ(Rows(window), "9001:0||Name 1 9004:0||Name 2");

        // The same title again, after playing: reviewed (2), nothing retitled.
        DialogEnd same = End(7, 1);
        same.formatId = 1;
        music->QueueDialogEnd(same);
        bool listEnabled = true, busy = false;
        music->WhenDialogOpens([&](HWND) {
            listEnabled = window.ReviewList().IsWindowEnabled() != FALSE;
            busy = window.IsBusy();
            music->EndOpenDialog();
        });
        Click(window, 9001);
        EXPECT_FALSE(listEnabled);  // no second review while the pick list is open
        EXPECT_TRUE(busy);
        EXPECT_EQ(Reviewed(), "SetReviewed3");
        EXPECT_EQ(Member("SetReviewed3", "sonitrak_id"), "9001");
        EXPECT_EQ(Member("SetReviewed3", "reviewed"), "2");
        EXPECT_EQ(music->CallsNamed({"EditElementWithFormat"}), "EditElementWithFormat(1, 1)");
        EXPECT_TRUE(EntryOf(window, 9001).visited);
        EXPECT_EQ(Rows(window), "9001:2||Name 1 9004:0||Name 2");
        ExpectFreed(window);
        // A song shows two of its fields in the record box.
        EXPECT_EQ(ItemText(window.m_hWnd, IDC_TITLE_FIELD2), u"Second");
        EXPECT_TRUE(window.GetDlgItem(IDC_TITLE_FIELD2)->IsWindowVisible());
        EXPECT_FALSE(window.GetDlgItem(IDC_TITLE_FIELD3)->IsWindowVisible());

        // A click on the reviewed row takes the review back, without a dialog.
        ClearRequests();
        music->ClearCalls();
        Click(window, 9001);
        EXPECT_EQ(Reviewed(), "SetReviewed3");
        EXPECT_EQ(Member("SetReviewed3", "reviewed"), "0");
        EXPECT_EQ(Member("SetReviewed3", "productivity"), "1");
        EXPECT_EQ(Rows(window), "9001:0||Name 1 9004:0||Name 2");

        // Ctrl held: marked reviewed (1) at once; nothing is played or opened.
        ClearRequests();
        ::PostMessageW(window.ReviewList().m_hWnd, WM_KEYDOWN, VK_CONTROL, 0);
        platform::RunWhenIdle([&] {
            Click(window, 9004);
            ::PostMessageW(window.ReviewList().m_hWnd, WM_KEYUP, VK_CONTROL, 0);
            EXPECT_EQ(Reviewed(), "SetReviewed3");
            EXPECT_EQ(Member("SetReviewed3", "sonitrak_id"), "9004");
            EXPECT_EQ(Member("SetReviewed3", "reviewed"), "1");
            EXPECT_EQ(music->CallsNamed({"EditElement"}), "");
            EXPECT_FALSE(EntryOf(window, 9004).visited);
            EXPECT_EQ(Rows(window), "9001:0||Name 1 9004:1||Name 2");
            ExpectFreed(window);
            Close(window);
        });
    }});
    EXPECT_TRUE(boxes.empty()) << platform::Utf16ToUtf8(boxes.empty() ? u"" : boxes[0].text);
}

TEST_F(RowReview, NothingIsSentForARowThatDoesNotExist) {
    CLogdeskDlg window;
    Run(window, {[&] {
        List(window, 1, {Row(9001, 1, 1)});
        window.Review(-1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"No item to be reviewed has been selected!");
        EXPECT_EQ(boxes[0].caption, u"Review Edit Error");
        window.Review(5);
        window.SetRowReviewed(0, 42, 1, 0, 0);
        window.ReviewWithPickList(0, -1, 1, 9001, 0, true);
        EXPECT_TRUE(Operations().empty());
        EXPECT_EQ(music->CallsNamed({"Edit"}), "");
        ExpectFreed(window);
        // Another action runs: a review only beeps and leaves that action's mark.
        // Another action holds the mark.
        std::optional<logdesk::BusyMark::Hold> running(std::in_place, window.BusyMark());
        Select(window, 9001);
        Notify(window, NM_CLICK);
        Notify(window, NM_DBLCLK);
        EXPECT_EQ(beeps, 2);
        EXPECT_TRUE(window.IsBusy());
        EXPECT_TRUE(Operations().empty());
        running.reset();
        beeps = 0;
        // Without a selection a click only beeps.
        window.ReviewList().SetItemState(-1, 0, LVIS_SELECTED);
        Notify(window, NM_CLICK);
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(Operations().empty());
        Close(window);
    }});
}

// A press on the list below its last row is a click on no row: the list clears its selection
// before reporting it, so the click only beeps and the reviewed row keeps its review.
TEST_F(RowReview, APressBelowTheLastRowOnlyBeepsAndLeavesTheSelectedRowsReview) {
    CLogdeskDlg window;
    Run(window, {[&] {
        List(window, 1, {Row(9001, 1, 1, 2), Row(9004, 1, 2)});
        ASSERT_EQ(Rows(window), "9001:2||Name 1 9004:0||Name 2");
        Select(window, 9001);
        const HWND list = window.ReviewList().m_hWnd;
        RECT client;
        ::GetClientRect(list, &client);
        const LPARAM below = MAKELPARAM(20, client.bottom / 2);
        LVHITTESTINFO hit{};
        hit.pt = POINT{20, client.bottom / 2};
        ASSERT_EQ(::SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1) << "the point is below the rows";
        beeps = 0;
        ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, below);
        ::SendMessageW(list, WM_LBUTTONUP, 0, below);
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(Operations().empty());
        EXPECT_EQ(Rows(window), "9001:2||Name 1 9004:0||Name 2");
        EXPECT_EQ(window.ReviewList().GetNextItem(-1, LVNI_SELECTED), -1);
        ExpectFreed(window);
        Close(window);
    }});
}

TEST_F(RowReview, ANewTitleIsWrittenAndTheRowLeavesWhileAFailedWriteKeepsTheRow) {
    struct Case {
        const char* name;
        bool fail;
        const char* rows;
    } cases[] = {
        {"written", false, "9004:0||Name 2"},
        {"refused by the service", true, "9001:0||Name 1 9004:0||Name 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fail) PlanFault("ChangeSTIDTypeTitle");
        CLogdeskDlg window;
        Run(window, {[&] {
            List(window, 1, {Row(9001, 1, 1), Row(9004, 1, 2)});
            DialogEnd other = End(7, 2);
            other.formatId = 1;
            music->QueueDialogEnd(other);
            Click(window, 9001);
            EXPECT_EQ(Reviewed(), "ChangeSTIDTypeTitle");
            EXPECT_EQ(Member("ChangeSTIDTypeTitle", "sonitrak_id"), "9001");
            EXPECT_EQ(Member("ChangeSTIDTypeTitle", "new_title_id"), "2");
            EXPECT_EQ(Member("ChangeSTIDTypeTitle", "new_segment_type_id"), "1");
            EXPECT_EQ(Rows(window), c.rows);
            EXPECT_EQ(window.ReviewEntries()[0].removed, !c.fail);
            ExpectFreed(window);
            Close(window);
        }});
        EXPECT_EQ(boxes.size(), c.fail ? 1u : 0u);
        boxes.clear();
    }
}

TEST_F(RowReview, EnterOnAnItemWithoutAudioAsksAndAClickMarksItWhenTitled) {
    CLogdeskDlg window;
    Run(window, {[&] {
        List(window, 1, {Row(9006, 1, 2), Row(9004, 1, 2)});
        // No: nothing is opened or sent, and the row counts as visited.
        answers.push_back(IDNO);
        Select(window, 9006);
        // Enter goes to the list wherever the focus is.
        window.GetDlgItem(IDC_VERIFY_FINGERPRINTS)->SetFocus();
        platform::PressKey(VK_RETURN);
        platform::RunWhenIdle([&] {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, u"There isn't any audio for this element.  Would you like to edit the fields?");
            EXPECT_EQ(boxes[0].type & 0xFFF, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION));
            EXPECT_EQ(Reviewed(), "");
            EXPECT_EQ(music->CallsNamed({"EditElement"}), "");
            EXPECT_TRUE(EntryOf(window, 9006).visited);
            ExpectFreed(window);

            // Yes: the fields are edited without playing.
            boxes.clear();
            music->QueueDialogEnd(End(7, 2));
            answers.push_back(IDYES);
            Notify(window, NM_RETURN);
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_EQ(music->CallsNamed({"EditElementWithFormat"}), "EditElementWithFormat(2, 0)");
            EXPECT_EQ(Reviewed(), "SetReviewed3");
            EXPECT_EQ(Member("SetReviewed3", "reviewed"), "1");

            // A click on the unreviewed titled item without audio marks it reviewed (1).
            ClearRequests();
            boxes.clear();
            window.UpdateReviewRow(RowOf(window, 9006), window.ReviewIndex().at(9006), false, 0, 2, {u"Name 2"}, {}, {});
            Click(window, 9006);
            EXPECT_EQ(Reviewed(), "SetReviewed3");
            EXPECT_EQ(Member("SetReviewed3", "reviewed"), "1");
            EXPECT_TRUE(boxes.empty());
            Close(window);
        });
    }});
}

TEST_F(RowReview, AnImportOpensItsPlaybackDialogAndLeavesTheListWhenChanged) {
    backend_->Db().Execute("UPDATE sonitrak_ids SET source_type = 'import' WHERE sonitrak_id = 9004");
    struct Case {
        const char* name;
        logdesk::ImportPlaybackResult result;
        const char* reviewed;  // the SetReviewed3 "reviewed" member
        const char* rows;
    } cases[] = {
        {"changed", {IDOK, true, 1, 0}, "0", "9001:0||Name 1"},
        {"heard, unchanged", {IDOK, false, 2, 0}, "2", "9001:0||Name 1 9004:2||Name 2"},
        {"cancelled", {IDCANCEL, false, 2, 0}, "(none)", "9001:0||Name 1 9004:0||Name 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogdeskDlg window;
        std::vector<logdesk::ImportPlaybackRequest> opened;
        window.openImportPlayback = [&](const logdesk::ImportPlaybackRequest& request) {
            opened.push_back(request);
            return c.result;
        };
        Run(window, {[&] {
            List(window, 1, {Row(9001, 1, 1), Row(9004, 1, 2)});
            Click(window, 9004);
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].stid, 9004);
            EXPECT_EQ(opened[0].info.sonitrak_id, 9004);
            EXPECT_EQ(opened[0].applicationName, u"LogdeskSoap");
            EXPECT_TRUE(opened[0].recordRetitle);
            EXPECT_EQ(music->CallsNamed({"Edit"}), "");
            EXPECT_EQ(Member("SetReviewed3", "reviewed"), c.reviewed);
            if (c.result.changed) {
                EXPECT_EQ(Member("SetReviewed3", "productivity"), "0");
            }
            EXPECT_EQ(Rows(window), c.rows);
            if (!c.result.changed) {
                EXPECT_TRUE(EntryOf(window, 9004).visited);
            }
            ExpectFreed(window);
            if (c.result.end == IDOK && !c.result.changed) {
                // A click on the reviewed import takes the review back without the dialog.
                Click(window, 9004);
                EXPECT_EQ(opened.size(), 1u);
                EXPECT_EQ(Member("SetReviewed3", "reviewed"), "0");
            }
            Close(window);
        }});
    }
}

TEST_F(RowReview, ADRChangeRewritesTheDRColumnOfEveryRowOfItsMetaTitle) {
    CLogdeskDlg window;
    Run(window, {[&] {
        // 9002 and 9003 share meta title 60; the third row has none of its own.
        List(window, 17, {Row(9002, 17, 4, 0, 60), Row(9003, 17, 5, 0, 60), Row(9005, 17, 5)});
        ASSERT_EQ(Rows(window), "9002:0||Name 4 9003:0||Name 5 9005:0||Name 5");
        DialogEnd dr = End(6, 4);
        dr.isDR = true;
        spot->QueueDialogEnd(dr);
        Click(window, 9002);
        EXPECT_EQ(Sent({"SetIsDRForSonitrakIDWithProductivity", "SetReviewed3", "ChangeSTIDTypeTitle"}),
                  "SetIsDRForSonitrakIDWithProductivity SetReviewed3");
        EXPECT_EQ(Rows(window), "9002:2|Yes|Name 4 9003:0|Yes|Name 5 9005:0||Name 5");
        EXPECT_EQ(EntryOf(window, 9003).isDR, 1);
        EXPECT_EQ(EntryOf(window, 9005).isDR, 0);
        // The record box shows the item with its source, its titler and the spot's three fields.
        EXPECT_EQ(ItemText(window.m_hWnd, IDC_STID), u"9002");
        EXPECT_EQ(ItemText(window.m_hWnd, IDC_SOURCE_TITLER), u"Detection/Demo Reviewer");
        EXPECT_EQ(ItemText(window.m_hWnd, IDC_TITLE_LABEL1), u"Advertiser");
        EXPECT_EQ(ItemText(window.m_hWnd, IDC_TITLE_FIELD1), u"Name 4");
        EXPECT_TRUE(window.GetDlgItem(IDC_TITLE_FIELD3)->IsWindowVisible());
        ExpectFreed(window);
        Close(window);
    }});
    EXPECT_TRUE(boxes.empty()) << platform::Utf16ToUtf8(boxes.empty() ? u"" : boxes[0].text);
}

TEST_F(RowReview, CtrlURemovesTheRowOnOKAndBeepsWhereThereIsNothingToUntitle) {
    backend_->Db().Execute("UPDATE sonitrak_ids SET source_type = 'import' WHERE sonitrak_id = 9003");
    CLogdeskDlg window;
    Run(window, {[&] {
        // Ctrl+U in the day view only beeps.
        window.SendMessage(WM_COMMAND, ID_UNTITLE);
        EXPECT_EQ(beeps, 1);

        List(window, 1, {Row(9001, 1, 1), Row(9004, 1, 2), Row(9002, 1, 4, 0, 60), Row(9003, 1, 5), Row(0, 1, 0)});
        struct Case {
            int stid;
            const char* why;
        } refused[] = {{9002, "of a meta title"}, {9003, "an import"}, {0, "no item"}};
        for (const auto& c : refused) {
            SCOPED_TRACE(c.why);
            beeps = 0;
            Select(window, c.stid);
            window.SendMessage(WM_COMMAND, ID_UNTITLE);
            EXPECT_EQ(beeps, 1);
        }
        EXPECT_TRUE(boxes.empty());

        // Cancel sends nothing and keeps the row.
        ClearRequests();
        answers.push_back(IDCANCEL);
        Select(window, 9001);
        window.SendMessage(WM_COMMAND, ID_UNTITLE);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"Are you sure you wish to untitle sonitrak_id 9001 ");
        EXPECT_EQ(boxes[0].type & 0xFFF, static_cast<UINT>(MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION));
        EXPECT_EQ(Sent({"ReCrossCheckSonitrakID"}), "");
        EXPECT_GE(RowOf(window, 9001), 0);

        // OK by the key: the item is untitled and its row leaves.
        window.ReviewList().SetFocus();
        platform::PressKey('U', {VK_CONTROL});
        platform::RunWhenIdle([&] {
            EXPECT_EQ(Sent({"ReCrossCheckSonitrakID"}), "ReCrossCheckSonitrakID");
            EXPECT_EQ(Member("ReCrossCheckSonitrakID", "sonitrak_id"), "9001");
            EXPECT_EQ(Member("ReCrossCheckSonitrakID", "application_name"), "LogdeskSoap");
            EXPECT_EQ(Member("ReCrossCheckSonitrakID", "verifyVerifierSequence"), "0");
            EXPECT_EQ(RowOf(window, 9001), -1);
            EXPECT_EQ(window.ReviewIndex().at(9001), -1);

            // A refused untitle shows the service's words and keeps the row.
            PlanFault("ReCrossCheckSonitrakID");
            boxes.clear();
            Select(window, 9004);
            window.SendMessage(WM_COMMAND, ID_UNTITLE);
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].caption, u"Error untitling sonitrak_id");
            EXPECT_NE(boxes[1].text.find(u"ReCrossCheck sonitrak ID failed; gsoap error "), std::u16string::npos);
            EXPECT_GE(RowOf(window, 9004), 0);
            Close(window);
        });
    }});
}

TEST_F(RowReview, AuditOfARowTakesTheRetitleMadeInTheAirplayList) {
    CLogdeskDlg window;
    Run(window, {[&] {
        List(window, 1, {Row(9001, 1, 1), Row(9004, 1, 2)});
        Select(window, 9004);
        // In the airplay list: Enter on the airplay retitles it to title 1; then the list is closed.
        DialogEnd retitle = End(7, 1);
        retitle.formatId = 1;
        music->QueueDialogEnd(retitle);
        platform::RunWhenIdle([&] {
            HWND airplays = GetActiveWindow();
            HWND list = GetDlgItem(airplays, IDC_AIRPLAY_ROWS);
            ASSERT_NE(list, nullptr);
            LVITEMW focused{};
            focused.state = focused.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focused));
            NMHDR enter{list, IDC_AIRPLAY_ROWS, NM_RETURN};
            ::SendMessageW(airplays, WM_NOTIFY, IDC_AIRPLAY_ROWS, reinterpret_cast<LPARAM>(&enter));
            ::SendMessageW(airplays, WM_COMMAND, IDCANCEL, 0);
        });
        Command(window, IDC_AUDIT);
        EXPECT_EQ(Sent({"retitle_sonitrak_id5"}), "retitle_sonitrak_id5");
        EXPECT_EQ(Rows(window), "9001:0||Name 1 9004:0||Name 1");
        EXPECT_EQ(EntryOf(window, 9004).titleId, 1);
        Close(window);
    }});
}

TEST_F(RowReview, AuditInTheCleanupPanelOpensTheSelectedTitlesAirplays) {
    CLogdeskDlg window;
    Run(window, {[&] {
        // Every song of the plug-in's title table, in the cleanup panel.
        platform::RunWhenIdle([] {
            HWND type = GetActiveWindow();
            ::SendMessageW(GetDlgItem(type, IDC_CLEANUP_PROGRAMMING), BM_CLICK, 0, 0);
        });
        ::SendMessageW(GetDlgItem(window.m_hWnd, IDC_CLEANUP_TITLES), BM_CLICK, 0, 0);
        SetDlgItemTextW(window.m_hWnd, IDC_CLEANUP_ARTIST, u"*");
        ::SendMessageW(GetDlgItem(window.m_hWnd, IDC_CLEANUP_DISPLAY), BM_CLICK, 0, 0);
        ASSERT_EQ(window.ViewMode(), 3);
        ASSERT_GT(window.CleanupList().GetItemCount(), 0);
        window.CleanupList().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        const int titleId = window.CleanupEntries().at(static_cast<std::size_t>(window.CleanupList().GetItemData(0))).titleId;
        ClearRequests();
        bool opened = false;
        platform::RunWhenIdle([&] {
            HWND airplays = GetActiveWindow();
            opened = GetDlgItem(airplays, IDC_AIRPLAY_ROWS) != nullptr;
            ::SendMessageW(airplays, WM_COMMAND, IDCANCEL, 0);
        });
        Command(window, IDC_AUDIT);
        EXPECT_TRUE(opened);
        EXPECT_EQ(Member("GetCountAirplaysForTitle", "titleID"), std::to_string(titleId));
        EXPECT_EQ(Member("GetCountAirplaysForTitle", "segmentType"), "1");
        Close(window);
    }});
}

TEST_F(RowReview, MetaAuditOpensTheMetaTitleOfTheSelectedRow) {
    CLogdeskDlg window;
    Run(window, {[&] {
        ListAndSelectTheMetaTitledRow(window);
        std::u16string shown;
        platform::RunWhenIdle([&] {
            HWND meta = GetActiveWindow();
            shown = ItemText(meta, IDC_META_TITLE_ID_TEXT);
            ::SendMessageW(meta, WM_COMMAND, IDCANCEL, 0);
        });
        Command(window, IDC_META_AUDIT);
        EXPECT_NE(shown.find(u"60"), std::u16string::npos) << platform::Utf16ToUtf8(shown);
        EXPECT_EQ(window.CurrentAirplay().sonitrak_id, 9004);
        Close(window);
    }});
}

TEST_F(RowReview, MetaAuditOfARowTakesTheRetitleMadeInTheMetaTitleDialog) {
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 60 WHERE title_id = 2");
    CLogdeskDlg window;
    Run(window, {[&] {
        ListAndSelectTheMetaTitledRow(window);
        // In the meta-title dialog: Ctrl+R on the item, kind Music, titled 1 in the song plug-in.
        music->QueueDialogEnd(End(7, 1));
        platform::RunWhenIdle([&] {
            HWND meta = GetActiveWindow();
            ASSERT_GE(SelectMetaItem(meta, u"9004"), 0);
            platform::RunWhenIdle([] { ::SendMessageW(GetDlgItem(GetActiveWindow(), IDC_RETITLE_MUSIC), BM_CLICK, 0, 0); });
            ::SendMessageW(meta, WM_COMMAND, ID_NOTHING, 0);
            ::SendMessageW(meta, WM_COMMAND, IDCANCEL, 0);
        });
        Command(window, IDC_META_AUDIT);
        EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "newTitleID"), "1");
        EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "sonitrakID"), "9004");
        EXPECT_EQ(Rows(window), "9001:0||Name 1 9004:0||Name 1");
        EXPECT_EQ(EntryOf(window, 9004).titleId, 1);
        Close(window);
    }});
}

TEST_F(RowReview, TitlingASpotInTheMetaTitleDialogLeavesTheMusicReviewItsPickList) {
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 60 WHERE title_id IN (2, 4)");
    CLogdeskDlg window;
    Run(window, {[&] {
        ListAndSelectTheMetaTitledRow(window);
        // In the meta-title dialog: a double click on the spot 9002, skipped in the spot plug-in.
        spot->QueueDialogEnd(End(-1));
        platform::RunWhenIdle([&] {
            HWND meta = GetActiveWindow();
            ASSERT_GE(DoubleClickMetaItem(meta, u"9002"), 0);
            ::SendMessageW(meta, WM_COMMAND, IDCANCEL, 0);
        });
        Command(window, IDC_META_AUDIT);
        EXPECT_NE(spot->CallsNamed({"EditElementInMarket"}), "") << "the spot was not titled";
        // The review's next list is built with the song plug-in again, without a DR column.
        window.ClearReviewList();
        const std::vector<std::u16string> headings = listcells::Headings(window.ReviewList().m_hWnd);
        ASSERT_GT(headings.size(), std::size_t{ReviewColumn::kFirstField});
        EXPECT_EQ(headings[ReviewColumn::kFirstField], u"Title");
        EXPECT_EQ(window.ReviewList().GetColumnWidth(ReviewColumn::kDR), 0);
        EXPECT_FALSE(window.TitlingState().JunkListMode());
        Close(window);
    }});
}

// Titling a spot in the meta-title dialog and then retitling a song of the music review there:
// the review row is rewritten with the song plug-in's fields, not the spot one's.
TEST_F(RowReview, ARetitleAfterTitlingASpotInTheMetaTitleDialogRewritesTheRowWithTheReviewsPlugIn) {
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 60 WHERE title_id IN (2, 4)");
    CLogdeskDlg window;
    Run(window, {[&] {
        ListAndSelectTheMetaTitledRow(window);
        spot->QueueDialogEnd(End(-1));
        music->QueueDialogEnd(End(7, 1));
        platform::RunWhenIdle([&] {
            HWND meta = GetActiveWindow();
            ASSERT_GE(DoubleClickMetaItem(meta, u"9002"), 0);
            // A click on the song makes it the current record, then Ctrl+R: Music, titled 1.
            const int songItem = SelectMetaItem(meta, u"9004");
            ASSERT_GE(songItem, 0);
            NotifyMetaItem(meta, songItem, NM_CLICK);
            platform::RunWhenIdle([] { ::SendMessageW(GetDlgItem(GetActiveWindow(), IDC_RETITLE_MUSIC), BM_CLICK, 0, 0); });
            ::SendMessageW(meta, WM_COMMAND, ID_NOTHING, 0);
            ::SendMessageW(meta, WM_COMMAND, IDCANCEL, 0);
        });
        Command(window, IDC_META_AUDIT);
        EXPECT_NE(spot->CallsNamed({"EditElementInMarket"}), "") << "the spot was not titled";
        EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "sonitrakID"), "9004");
        EXPECT_EQ(Rows(window), "9001:0||Name 1 9004:0||Name 1");
        EXPECT_EQ(EntryOf(window, 9004).titleId, 1);
        Close(window);
    }});
}

// The pick list a titling opens in the meta-title dialog is owned by the main window, so the
// meta-title dialog stays enabled under it: its clicks and keys only beep until the titling is
// over, and the titling writes the item it opened, into that item's row.
TEST_F(RowReview, WhileATitlingFromTheMetaTitleDialogRunsAClickCtrlUAndCtrlROnlyBeepAndItWritesTheItemOpened) {
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 60 WHERE title_id IN (1, 2)");
    CLogdeskDlg window;
    Run(window, {[&] {
        ListAndSelectTheMetaTitledRow(window);
        std::vector<std::u16string> listed, after;
        int beepsDuring = -1, currentDuring = 0;
        TitleItem9004AgainFromTheMetaTitleDialog(
            window, {.before = [&](HWND meta) { listed = MetaColumn(meta, 2); },
                     .whilePickList =
                         [&](HWND meta, HWND) {
                             const int before = beeps;
                             NotifyMetaItem(meta, SelectMetaItem(meta, u"9001"), NM_CLICK);
                             ::SendMessageW(meta, WM_COMMAND, ID_UNTITLE, 0);
                             platform::RunWhenIdle(CancelRetitlePrompt);  // should a prompt open after all
                             ::SendMessageW(meta, WM_COMMAND, ID_NOTHING, 0);
                             beepsDuring = beeps - before;
                             currentDuring = window.CurrentAirplay().sonitrak_id;
                         },
                     .after = [&](HWND meta) { after = MetaColumn(meta, 2); }});
        EXPECT_EQ(beepsDuring, 3);
        EXPECT_EQ(currentDuring, 9004);
        EXPECT_EQ(Sent({"UntitleSonitrakIDAndDescendants2", "RetitleSonitrakIDAndDescendants", "GetSonitrakIDsForMetaTitle"}), "");
        EXPECT_EQ(Reviewed(), "SetReviewed3");
        EXPECT_EQ(Member("SetReviewed3", "sonitrak_id"), "9004");
        EXPECT_EQ(after, listed);  // no row took another item's texts
        Close(window);
    }});
}

// Ctrl+T typed into an idle review dialog (the Meta-Title dialog, the airplay list of Audit)
// passes on to the main window, whose prompt and second Meta-Title dialog then belong to the
// dialog in front and hold it: while a titling runs in the second, the first takes no input, and
// the titling writes the item the second opened.
TEST_F(RowReview, AMetaTitleDialogOpenedFromAnotherReviewDialogHoldsItAndItsTitlingWritesTheItemOpened) {
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 60 WHERE title_id IN (1, 2)");
    struct Case {
        const char* name;
        int opener;  // the main window's button that opens the first dialog
    };
    for (const Case& c : {Case{"over a Meta-Title dialog", IDC_META_AUDIT}, Case{"over an airplay list", IDC_AUDIT}}) {
        SCOPED_TRACE(c.name);
        CLogdeskDlg window;
        HWND first = nullptr, second = nullptr, ownerOfSecond = nullptr;
        bool firstEnabledUnderSecond = true, firstEnabledUnderPickList = true;
        int currentUnderPickList = 0;
        Run(window, {[&] {
            ListAndSelectTheMetaTitledRow(window);
            DialogEnd same = End(7, 1);
            same.formatId = 1;
            music->QueueDialogEnd(same);
            platform::RunWhenIdle([&] {
                first = GetActiveWindow();
                AnswerPrompt(IDC_META_TITLE_ID, u"60");
                platform::RunWhenIdle([&] {
                    second = GetActiveWindow();
                    ownerOfSecond = GetWindow(second, GW_OWNER);
                    firstEnabledUnderSecond = IsWindowEnabled(first) != FALSE;
                    music->WhenDialogOpens([&](HWND) {
                        firstEnabledUnderPickList = IsWindowEnabled(first) != FALSE;
                        currentUnderPickList = window.CurrentAirplay().sonitrak_id;
                        music->EndOpenDialog();
                    });
                    ClearRequests();
                    DoubleClickMetaItem(second, u"9001");
                    ::SendMessageW(second, WM_COMMAND, IDCANCEL, 0);
                });
                // Ctrl+T as the first dialog's accelerators give it.
                ::SendMessageW(first, WM_COMMAND, MAKEWPARAM(ID_META_TITLE_PROMPT, 1), 0);
                ::SendMessageW(first, WM_COMMAND, IDCANCEL, 0);
            });
            Command(window, c.opener);
            Close(window);
        }});
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(ownerOfSecond, first);
        EXPECT_FALSE(firstEnabledUnderSecond);
        EXPECT_FALSE(firstEnabledUnderPickList);
        EXPECT_EQ(currentUnderPickList, 9001);
        EXPECT_EQ(Reviewed(), "SetReviewed3");
        EXPECT_EQ(Member("SetReviewed3", "sonitrak_id"), "9001");
    }
}

// The exit asked of the main window while a titling from the Meta-Title dialog runs (a window
// manager's close reaching it, Escape passed on to it) neither asks nor ends the session: the
// titling goes on and writes its item.
TEST_F(RowReview, TheExitAskedUnderATitlingFromTheMetaTitleDialogEndsNothing) {
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 60 WHERE title_id IN (1, 2)");
    CLogdeskDlg window;
    bool shownUnderTitling = false;
    Run(window, {[&] {
        ListAndSelectTheMetaTitledRow(window);
        TitleItem9004AgainFromTheMetaTitleDialog(window, {.whilePickList = [&](HWND, HWND) {
                                                              boxes.clear();
                                                              window.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
                                                              window.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
                                                              shownUnderTitling = window.IsWindowVisible() != FALSE;
                                                          }});
        Close(window);
    }});
    EXPECT_TRUE(shownUnderTitling);
    EXPECT_EQ(boxes.Texts(), std::vector<std::u16string>{});
    EXPECT_EQ(Member("SetReviewed3", "sonitrak_id"), "9004");
}

// In junk-list mode an item of the Meta-Title dialog junked with a moved end whose split the back
// end refuses says so once: no second box over the one that told of the split.
TEST_F(RowReview, ARefusedSplitOfAJunkedItemFromTheMetaTitleDialogIsSaidOnce) {
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 60 WHERE title_id IN (1, 2)");
    // 9001 (airing 0 - 180 s) was junked: the dialog titles it with the spot plug-in, in junk-list mode.
    backend_->Db().Execute("UPDATE sonitrak_ids SET segment_type_id = 9 WHERE sonitrak_id = 9001");
    backend_->Db().Execute("UPDATE airplays SET segment_type_id = 9 WHERE sonitrak_id = 9001");
    CLogdeskDlg window;
    bool opened = false;
    Run(window, {[&] {
        List(window, 7, {Row(9001, 9, 1, 0, 60)});
        Select(window, 9001);
        spot->QueueDialogEnd(End(PickListJunk));
        platform::RunWhenIdle([&] {
            HWND meta = GetActiveWindow();
            spot->WhenDialogOpens([&](HWND) {
                opened = true;
                Control(window)->SetPlaybackPoint(At(120).m_dt);
                AnswerListenOrSplit(IDC_SPLIT);
                window.SendMessage(WM_APP + 10);  // Alt+End: the item's end moves to 120 s
                PlanFault("DiscoverySplit");
                PlanFault("DiscoverySplitOldMethod");
                boxes.clear();
                errorBoxes.clear();
                spot->EndOpenDialog();
            });
            ASSERT_GE(DoubleClickMetaItem(meta, u"9001"), 0);
            ::SendMessageW(meta, WM_COMMAND, IDCANCEL, 0);
        });
        Command(window, IDC_META_AUDIT);
        Close(window);
    }});
    ASSERT_TRUE(opened) << "no pick list: " << spot->CallsNamed({"Edit"}) << boxes.Described();
    EXPECT_EQ(boxes.size() + errorBoxes.size(), 1u) << boxes.Described();
    for (const Box& box : boxes) EXPECT_NE(box.text, u"Unhandled Exception");
    EXPECT_EQ(Sent({"SetReviewed3"}), "");
    EXPECT_NE(Sent({"DiscoverySplit", "DiscoverySplitOldMethod"}), "");
}

// The click only shows the item: whether to edit an item without audio is asked once, when the
// double click opens it.
TEST_F(RowReview, ADoubleClickInTheMetaTitleDialogOnAnItemWithoutAudioAsksOnce) {
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 60 WHERE title_id = 2");
    CLogdeskDlg window;
    Run(window, {[&] {
        ListAndSelectTheMetaTitledRow(window);
        answers = {IDNO, IDNO};
        platform::RunWhenIdle([&] {
            HWND meta = GetActiveWindow();
            const int item = SelectMetaItem(meta, u"9006");
            ASSERT_GE(item, 0);
            NotifyMetaItem(meta, item, NM_CLICK);
            NotifyMetaItem(meta, item, NM_DBLCLK);
            ::SendMessageW(meta, WM_COMMAND, IDCANCEL, 0);
        });
        Command(window, IDC_META_AUDIT);
        std::size_t asked = 0;
        for (const Box& box : boxes)
            asked += box.text == u"There isn't any audio for this element.  Would you like to edit the fields?";
        EXPECT_EQ(asked, 1u);
        Close(window);
    }});
}

// Ctrl+R on an item chosen without a click (the arrow keys select without one) sends that item's
// station and times, not those of the item current before.
TEST_F(RowReview, CtrlRInTheMetaTitleDialogSendsTheStationAndTimesOfTheItemChosen) {
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 60 WHERE title_id IN (1, 2)");
    CLogdeskDlg window;
    HWND promptOwner = nullptr;
    bool metaEnabled = true;
    Run(window, {[&] {
        ListAndSelectTheMetaTitledRow(window);
        platform::RunWhenIdle([&] {
            HWND meta = GetActiveWindow();
            ASSERT_GE(SelectMetaItem(meta, u"9001"), 0);
            platform::RunWhenIdle([&] {
                // The type prompt belongs to the meta-title dialog and holds it.
                promptOwner = GetWindow(GetActiveWindow(), GW_OWNER);
                metaEnabled = IsWindowEnabled(meta);
                ::SendMessageW(GetDlgItem(GetActiveWindow(), IDC_RETITLE_JUNK), BM_CLICK, 0, 0);
            });
            ::SendMessageW(meta, WM_COMMAND, ID_NOTHING, 0);
            EXPECT_EQ(promptOwner, meta);
            EXPECT_FALSE(metaEnabled);
            ::SendMessageW(meta, WM_COMMAND, IDCANCEL, 0);
        });
        Command(window, IDC_META_AUDIT);
        EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "sonitrakID"), "9001");
        EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "audioStationID"), "101");
        EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "dtAudioStart"), ServiceTime(At(0)));
        EXPECT_EQ(Member("RetitleSonitrakIDAndDescendants", "dtAudioEnd"), ServiceTime(At(180)));
        Close(window);
    }});
}

// The main window's keys the meta-title dialog passes on, typed there while a titling from it
// runs (Ctrl+S, Ctrl+T, Ctrl+U, keypad +), or reaching the main window itself: each only beeps, nothing opens over the pick list, the
// review list stays, and the titling writes the item it opened.
TEST_F(RowReview, WhileATitlingFromTheMetaTitleDialogRunsTheMainWindowsKeysTypedThereOnlyBeep) {
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 60 WHERE title_id IN (1, 2)");
    CLogdeskDlg window;
    std::vector<std::u16string> opened;
    int beepsDuring = -1;
    std::string rowsBefore, rowsDuring;
    Run(window, {[&] {
        ListAndSelectTheMetaTitledRow(window);
        rowsBefore = Rows(window);
        TitleItem9004AgainFromTheMetaTitleDialog(window, {.whilePickList = [&](HWND meta, HWND pickList) {
                                                              const int before = beeps;
                                                              // Typed in the dialog, and reaching the main window itself: one
                                                              // busy mark holds both.
                                                              for (HWND typedInto : {meta, window.m_hWnd})
                                                                  for (UINT command : kOwnWorkKeys) {
                                                                      CloseWhatOpens({pickList, meta, window.m_hWnd}, opened);
                                                                      ::SendMessageW(typedInto, WM_COMMAND, AsAccelerator(command), 0);
                                                                  }
                                                              beepsDuring = beeps - before;
                                                              rowsDuring = Rows(window);
                                                          }});
        Close(window);
    }});
    EXPECT_EQ(opened, std::vector<std::u16string>{});
    EXPECT_EQ(beepsDuring, 2 * static_cast<int>(std::size(kOwnWorkKeys)));
    EXPECT_EQ(rowsDuring, rowsBefore);
    EXPECT_EQ(Sent({"UntitleSonitrakIDAndDescendants2", "GetOneSonitrakIdForReview2"}), "");
    EXPECT_EQ(Member("SetReviewed3", "sonitrak_id"), "9004");
}

// Without a sound output, the warning given as a titling from the meta-title dialog plays its
// item belongs to that dialog, the one in front, and so holds it while it is up.
TEST_F(RowReview, TheNoSoundOutputWarningOfATitlingFromTheMetaTitleDialogBelongsToThatDialog) {
    const auto noOutput = media::testing::UseNoSoundOutput();
    backend_->Db().Execute("UPDATE titles SET meta_title_id = 60 WHERE title_id IN (1, 2)");
    CLogdeskDlg window;
    HWND meta = nullptr;
    std::vector<HWND> warningOwners;
    Run(window, {[&] {
        ListAndSelectTheMetaTitledRow(window);
        TitleItem9004AgainFromTheMetaTitleDialog(
            window, {.before =
                         [&](HWND dialog) {
                             meta = dialog;
                             boxes.clear();
                         },
                     .after =
                         [&](HWND) {
                             for (std::size_t i = 0; i < boxes.size(); ++i)
                                 if (boxes[i].text.find(u"No sound output could be opened") != std::u16string::npos)
                                     warningOwners.push_back(boxes[i].owner);
                         }});
        Close(window);
    }});
    EXPECT_EQ(warningOwners, std::vector<HWND>{meta});
}

// The import playback dialog passes the same keys on to the main window: while it reviews its row
// they only beep there, and the list under review stays as it is.
TEST_F(RowReview, WhileAnImportsRowIsReviewedTheMainWindowsKeysPassedOnOnlyBeep) {
    backend_->Db().Execute("UPDATE sonitrak_ids SET source_type = 'import' WHERE sonitrak_id = 9004");
    CLogdeskDlg window;
    std::vector<std::u16string> opened;
    int beepsDuring = -1;
    std::string rowsBefore, rowsDuring;
    window.openImportPlayback = [&](const logdesk::ImportPlaybackRequest&) {
        const int before = beeps;
        for (UINT command : kOwnWorkKeys) {
            CloseWhatOpens({window.m_hWnd}, opened);
            window.SendMessage(WM_COMMAND, AsAccelerator(command), 0);
        }
        beepsDuring = beeps - before;
        rowsDuring = Rows(window);
        return logdesk::ImportPlaybackResult{IDCANCEL, false, 2, 0};
    };
    Run(window, {[&] {
        List(window, 1, {Row(9001, 1, 1), Row(9004, 1, 2)});
        rowsBefore = Rows(window);
        Click(window, 9004);
        Close(window);
    }});
    EXPECT_EQ(opened, std::vector<std::u16string>{});
    EXPECT_EQ(beepsDuring, static_cast<int>(std::size(kOwnWorkKeys)));
    EXPECT_EQ(rowsDuring, rowsBefore);
    EXPECT_EQ(Sent({"UntitleSonitrakIDAndDescendants2", "GetOneSonitrakIdForReview2"}), "");
}

}  // namespace
}  // namespace windowtest
