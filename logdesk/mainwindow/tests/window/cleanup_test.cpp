// The cleanup-titles panel against the back end and the scripted plug-ins' title tables: entering
// it through the type dialog, the search patterns and the rows they list, the count column, the
// merge marks and the merges' requests, Delete, Insert and Enter on a title (without audio, with
// audio, an import), a reply the plug-in got wrong, and a picture of each mode.
#include <cairo.h>

#include <optional>

#include "list_cells.h"
#include "logdesk/dialogs/MergeDialogs.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "testsupport/temp_root.h"
#include "snapshot_folder.h"
#include "cleanup_fixture.h"
#include "ui_platform.h"
#include "utf.h"

namespace windowtest {
namespace {

using namespace std::string_literals;

// Entering through the programming button shows the song-side search controls and hides the spot
// and day controls. The labels and list headings come from the song plug-in, and Display stays
// disabled until a search edit holds text.
TEST_F(Cleanup, ProgrammingSearchSendsPatternsAndListsTheRowsWithCounts) {
    CLogdeskDlg window;
    Run(window, {[&] {
        EXPECT_FALSE(Visible(window, IDC_CLEANUP_GROUP));
        Enter(window, IDC_CLEANUP_PROGRAMMING);
        // Both values that the fixture recorded for the type dialog's buttons must be true by the
        // time the panel is entered.
        EXPECT_EQ(typeButtonsEnabled, std::make_pair(true, true));
        EXPECT_EQ(window.ViewMode(), 3);
        EXPECT_FALSE(window.CleanupSpotMode());
        for (int id : {IDC_CLEANUP_GROUP, IDC_CLEANUP_LIST, IDC_CLEANUP_ID, IDC_CLEANUP_ARTIST, IDC_CLEANUP_TITLE, IDC_SONG_MERGE})
            EXPECT_TRUE(Visible(window, id)) << id;
        for (int id : {IDC_CLEANUP_SPOT_ID, IDC_CLEANUP_ACCOUNT, IDC_REVIEW_LIST, IDC_SONITRAKDAYVIEW})
            EXPECT_FALSE(Visible(window, id)) << id;
        // The labels and the field columns come from the song plug-in.
        EXPECT_EQ(Text(window, IDC_CLEANUP_ARTIST_LABEL), u"Performer");
        EXPECT_EQ(Text(window, IDC_CLEANUP_TITLE_LABEL), u"Song");
        EXPECT_EQ(listcells::Headings(window.CleanupList().m_hWnd), (std::vector<std::u16string>{u"Merge?", u"TitleID", u"# of STIDs", u"Performer", u"Song",
                                                                 u"HL Performer", u"HL Song"}));
        EXPECT_EQ(IsDlgButtonChecked(window.m_hWnd, IDC_SONG_MERGE), BST_CHECKED);
        EXPECT_FALSE(Enabled(window, IDC_CLEANUP_DISPLAY));
        EXPECT_FALSE(Enabled(window, IDC_CLEANUP_MERGE));

        // Typing a pattern, clearing it and typing it again checks that Display's enabled state
        // follows the edit's text in both directions, not just on the first keystroke.
        Type(window, IDC_CLEANUP_ARTIST, u"AB*");
        EXPECT_TRUE(Enabled(window, IDC_CLEANUP_DISPLAY));
        Type(window, IDC_CLEANUP_ARTIST, u"");
        EXPECT_FALSE(Enabled(window, IDC_CLEANUP_DISPLAY));
        Type(window, IDC_CLEANUP_ARTIST, u"AB*");
        Type(window, IDC_CLEANUP_TITLE, u"?aterloo");
        // The request log and the plug-in's call log are emptied first, so the checks below see
        // only what this Display press sent.
        ClearRequests();
        music->ClearCalls();
        Press(window, IDC_CLEANUP_DISPLAY);
        // Patterns are translated before they reach the plug-in: '*' becomes '%', '?' becomes '_',
        // and the empty ID edit goes as "%". So "AB*" is sent as "AB%" and "?aterloo" as
        // "_aterloo".
        EXPECT_EQ(music->CallsNamed({"SearchByIDAndData"}), "SearchByIDAndData(\"%\", \"AB%\", \"_aterloo\")");
        // Sorted by the first field column, letter case aside; no counts unless asked for.
        EXPECT_EQ(Rows(window), "1||ABBA|Waterloo|ABBA|Waterloo\n"
                                "2||Abba Tribute|Waterloo| | ");
        // With the count box unchecked, no count request goes out and the count column stays
        // blank, as the "1||ABBA" row shows.
        EXPECT_EQ(Sent({"get_num_sonitrak_ids_for_title_id"}), "");
        // After a search the first row is the selected one.
        EXPECT_EQ(window.CleanupList().GetNextItem(-1, LVNI_SELECTED), 0);

        // Checking the count box and clearing the title pattern widens the search to every AB
        // title, and the panel then asks the back end for each row's count.
        CheckDlgButton(window.m_hWnd, IDC_CLEANUP_COUNT, BST_CHECKED);
        Type(window, IDC_CLEANUP_TITLE, u"");
        Press(window, IDC_CLEANUP_DISPLAY);
        // Reads each expected count from the seeded database, using the same two segment types the
        // request carries, so the test does not hard-code the seed's sizes.
        const auto items = [&](int title) {
            return backend_->Db()
                .Query("SELECT COUNT(*) FROM sonitrak_ids WHERE title_id = ? AND segment_type_id IN (1, 12)",
                       {backend::Int(title)})
                .rows[0][0]
                .value_or("?");
        };
        EXPECT_EQ(Rows(window), "1|" + items(1) + "|ABBA|Waterloo|ABBA|Waterloo\n"
                                "30|0|ABBA|SOS| | \n"
                                "32|0|ABBA|Fernando| | \n"
                                "2|" + items(2) + "|Abba Tribute|Waterloo| | ");
        // The count request carries the two segment types as separate members.
        EXPECT_EQ(Member("get_num_sonitrak_ids_for_title_id", "segment_type1"), "1");
        EXPECT_EQ(Member("get_num_sonitrak_ids_for_title_id", "segment_type2"), "12");
        // The first click on the TitleID heading sorts ascending, so title 1 leads.
        SortByTitleId(window);
        EXPECT_EQ(Rows(window).substr(0, 2), "1|");
        SortByTitleId(window);  // the same column again: descending
        // Descending order puts title 32 first, and its count of 0 shows that the counts move with
        // their rows when the list is re-sorted.
        EXPECT_EQ(Rows(window).substr(0, 5), "32|0|");

        // Enter in a search edit searches as Display does, instead of pressing View Day.
        music->ClearCalls();
        // A Return key-down aimed at the title edit, with focus moved there first, so the
        // pre-translate hook sees it as coming from that control.
        MSG enter{GetDlgItem(window.m_hWnd, IDC_CLEANUP_TITLE), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
        ::SetFocus(enter.hwnd);
        // True means the hook consumed the key, so the dialog's default button never receives it.
        EXPECT_TRUE(platform::RunPreTranslateHook(enter));
        // The title edit was emptied above, so it is sent as "%" beside the unchanged artist
        // pattern.
        EXPECT_EQ(music->CallsNamed({"SearchByIDAndData"}), "SearchByIDAndData(\"%\", \"AB%\", \"%\")");
        // The view mode is unchanged, so the day view was not opened.
        EXPECT_EQ(window.ViewMode(), 3);

        // Nothing found says so.
        Type(window, IDC_CLEANUP_ARTIST, u"Nobody");
        // The fixture collects every message box the window shows into boxes; clearing it leaves
        // only this search's box.
        boxes.clear();
        Press(window, IDC_CLEANUP_DISPLAY);
        EXPECT_EQ(window.CleanupList().GetItemCount(), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"No Results Found.");
        // The busy mark is released on the empty-result path as well.
        EXPECT_FALSE(window.IsBusy());

        // View Day puts the panel away.
        ShowDay(window);
        EXPECT_FALSE(Visible(window, IDC_CLEANUP_GROUP));
        EXPECT_FALSE(Visible(window, IDC_CLEANUP_LIST));
        EXPECT_FALSE(Visible(window, IDC_CLEANUP_ARTIST));
        // Close ends the run; each test closes its own window inside the scripted steps.
        Close(window);
    }});
}

// A partial row refuses a mark with a warning, and Merge needs two marks. A second click removes a
// mark, and Space marks the selected row. Then come the refused merges, a cancelled merge, and the
// requests that song and artist merges send.
TEST_F(Cleanup, MarksRefusePartialTitlesAndMergesSendTheirRequests) {
    CLogdeskDlg window;
    Run(window, {[&] {
        ShowAllSongs(window);
        ASSERT_EQ(Rows(window).substr(0, 2), "1|");
        boxes.clear();
        // Title 31 is partial, so the click shows a warning and leaves no mark.
        ClickTitle(window, 31);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"It's not possible to modify a partial title in this mode.");
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        EXPECT_EQ(Marked(window), "");
        ClickTitle(window, 1);
        // A single mark is not enough to enable Merge.
        EXPECT_FALSE(Enabled(window, IDC_CLEANUP_MERGE));
        ClickTitle(window, 2);
        EXPECT_EQ(Marked(window), "1 2");
        // A marked row shows state image 2 and an unmarked one image 0.
        EXPECT_EQ(Image(window, 1), 2);
        EXPECT_EQ(Image(window, 30), 0);
        EXPECT_TRUE(Enabled(window, IDC_CLEANUP_MERGE));
        ClickTitle(window, 2);  // a second click takes the mark off
        EXPECT_EQ(Marked(window), "1");
        // Space acts on the selected row, which the last click left on title 2.
        Key(window, VK_SPACE);  // Space marks the selected row too
        EXPECT_EQ(Marked(window), "1 2");

        // An artist merge of two songs of one title, and a title merge of two of one artist.
        const struct {
            int radio;
            std::vector<int> titles;
            const char16_t* text;
            const char16_t* caption;
        } refusals[] = {
            {IDC_ARTIST_MERGE, {1, 2}, u"Artist Merge would create duplicate title: Waterloo",
             u"Error in selection for Artist Merge"},
            {IDC_TITLE_MERGE, {1, 30}, u"Title Merge would create duplicate artist: ABBA", u"Error in selection for Title Merge"},
        };
        // Each case clears the marks, marks its titles, and sets its own radio in place of song
        // merge. It unchecks that radio at the end, so the next case's radio is the only merge
        // radio set.
        for (const auto& refusal : refusals) {
            window.ClearCleanupMarks();
            for (int title : refusal.titles) ClickTitle(window, title);
            CheckDlgButton(window.m_hWnd, IDC_SONG_MERGE, BST_UNCHECKED);
            CheckDlgButton(window.m_hWnd, refusal.radio, BST_CHECKED);
            boxes.clear();
            ClearRequests();
            Press(window, IDC_CLEANUP_MERGE);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, refusal.text);
            EXPECT_EQ(boxes[0].caption, refusal.caption);
            // A refused merge sends no merge request at all.
            EXPECT_EQ(Merges(), "");
            CheckDlgButton(window.m_hWnd, refusal.radio, BST_UNCHECKED);
        }

        // Cancel takes every mark off and sends nothing.
        window.ClearCleanupMarks();
        CheckDlgButton(window.m_hWnd, IDC_SONG_MERGE, BST_CHECKED);
        ClickTitle(window, 1);
        ClickTitle(window, 30);
        ClearRequests();
        // WhenMergeOpens runs the lambda on the merge dialog once it opens, then closes the dialog
        // with the given code, here Cancel.
        WhenMergeOpens([](HWND) {}, IDCANCEL);
        Press(window, IDC_CLEANUP_MERGE);
        EXPECT_EQ(Marked(window), "");
        // Cancel leaves no marks, so Merge is disabled again.
        EXPECT_FALSE(Enabled(window, IDC_CLEANUP_MERGE));
        EXPECT_EQ(Merges(), "");

        // A song merge keeping title 1's strings and 30's Hitledger strings moves 2 and 30 to
        // 1, never 1 itself.
        for (int title : {1, 2, 30}) ClickTitle(window, title);
        ClearRequests();
        // Keep picks which marked row supplies which strings. Rows follow mark order 1, 2, 30, so
        // row 0 is title 1 and row 2 is title 30.
        WhenMergeOpens([](HWND dialog) {
            Keep(dialog, 0, IDC_MERGE_KEEP_NF);
            Keep(dialog, 2, IDC_MERGE_KEEP_HL);
        });
        Press(window, IDC_CLEANUP_MERGE);
        // One string change, then one move for each title that is not kept: titles 2 and 30 each
        // move to title 1.
        EXPECT_EQ(Merges(), "ChangeNFArtistTitleForHLArtistTitle ChangeTitleForSonitrakID2 ChangeTitleForSonitrakID2");
        EXPECT_EQ(Member("ChangeNFArtistTitleForHLArtistTitle", "newNFSongID"), "1");
        EXPECT_EQ(Member("ChangeNFArtistTitleForHLArtistTitle", "newHLSongID"), "30");
        EXPECT_EQ(Member("ChangeNFArtistTitleForHLArtistTitle", "artistMerge"), "false");
        EXPECT_EQ(Member("ChangeNFArtistTitleForHLArtistTitle", "deleteSong"), "true");
        // Member reads the last request of that name, so oldID is the second move's title, 30.
        EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "oldID"), "30");  // the last of them
        EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "newID"), "1");
        EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "segment_type1"), "1");
        EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "segment_type2"), "12");
        EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "newspaper"), "false");
        EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "delete_title"), "true");
        // The search ran again with the kept title selected.
        EXPECT_EQ(Marked(window), "");
        // The search ran again after the merge, and the row holding the kept title is selected.
        EXPECT_EQ(window.CleanupList().GetNextItem(-1, LVNI_SELECTED), RowOf(window, 1));

        // A step the service refuses is reported, and the merge goes on with the next.
        for (int title : {1, 2, 30}) ClickTitle(window, title);
        // PlanFault makes the service refuse the next request of that name.
        PlanFault("ChangeNFArtistTitleForHLArtistTitle");
        ClearRequests();
        boxes.clear();
        WhenMergeOpens([](HWND dialog) {
            Keep(dialog, 0, IDC_MERGE_KEEP_NF);
            Keep(dialog, 2, IDC_MERGE_KEEP_HL);
        });
        Press(window, IDC_CLEANUP_MERGE);
        // The same three requests are sent despite the fault, so the merge does not stop at the
        // failed first step.
        EXPECT_EQ(Merges(), "ChangeNFArtistTitleForHLArtistTitle ChangeTitleForSonitrakID2 ChangeTitleForSonitrakID2");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(u"Error changing music title."), std::u16string::npos);

        // An artist merge keeping 30's artist renames 2 only: 32 already has it.
        for (int title : {2, 30, 32}) ClickTitle(window, title);
        CheckDlgButton(window.m_hWnd, IDC_SONG_MERGE, BST_UNCHECKED);
        CheckDlgButton(window.m_hWnd, IDC_ARTIST_MERGE, BST_CHECKED);
        ClearRequests();
        music->ClearCalls();
        // Row 1 of marks 2, 30, 32 is title 30, whose artist is kept.
        WhenMergeOpens([](HWND dialog) { Keep(dialog, 1, IDC_MERGE_KEEP_NF); });
        Press(window, IDC_CLEANUP_MERGE);
        // The rename goes through the plug-in's ChangeElementField on the performer field of title
        // 2 only.
        EXPECT_EQ(music->CallsNamed({"ChangeElementField"}), "ChangeElementField(2, \"Performer\", \"ABBA\")");
        // An artist merge sends the string change and one unverify request for the renamed title,
        // not item moves.
        EXPECT_EQ(Merges(), "ChangeNFArtistTitleForHLArtistTitle UnverifyAndAddProductivity");
        EXPECT_EQ(Member("ChangeNFArtistTitleForHLArtistTitle", "artistMerge"), "true");
        EXPECT_EQ(Member("UnverifyAndAddProductivity", "titleID"), "2");
        EXPECT_EQ(Member("UnverifyAndAddProductivity", "segmentType1"), "12");
        // The search ran again, so the old artist spelling no longer appears.
        EXPECT_EQ(Rows(window).find("Abba Tribute"), std::string::npos);  // listed again with the new artist
        // After a merge the radios return to song merge.
        EXPECT_EQ(IsDlgButtonChecked(window.m_hWnd, IDC_SONG_MERGE), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(window.m_hWnd, IDC_ARTIST_MERGE), BST_UNCHECKED);
        EXPECT_FALSE(window.IsBusy());
        Close(window);
    }});
}

// In spot mode the labels come from the spot plug-in, and partial rows refuse marks. Delete is
// guarded by item and newspaper counts, Insert creates a title, Enter edits a title, and a spot
// merge moves titles to a chosen master.
TEST_F(Cleanup, SpotTitlesAreMergedDeletedCreatedAndReviewed) {
    // The table is created if the seed lacks it, and title 60 is given two newspaper spots. With
    // these spots, Delete on 60 is refused even though the title has no items.
    backend_->Db().Execute("CREATE TABLE IF NOT EXISTS newspaper_spots(title_id INTEGER PRIMARY KEY, spots INTEGER NOT NULL)");
    backend_->Db().Execute("INSERT INTO newspaper_spots VALUES(60, 2)");
    CLogdeskDlg window;
    Run(window, {[&] {
        ShowAllSpots(window);
        EXPECT_TRUE(window.CleanupSpotMode());
        EXPECT_EQ(Text(window, IDC_CLEANUP_ACCOUNT_LABEL), u"Client");
        EXPECT_EQ(Text(window, IDC_CLEANUP_PARENT_LABEL), u"Group");
        EXPECT_EQ(Text(window, IDC_CLEANUP_CLASS_LABEL), u"Kind");
        EXPECT_FALSE(Visible(window, IDC_CLEANUP_ARTIST));
        EXPECT_EQ(Rows(window), "4||Acme|Acme Group|Retail\n5||Bolt|Bolt Inc|Cars\n60||Zed|Zed Co|Retail\n"
                                "61||Blank| |Retail\n62||Old|Old Co|Retail");
        ClickTitle(window, 61);
        EXPECT_EQ(Marked(window), "");  // a spot needs every value

        // Delete: refused while the title has items or newspaper spots, kept on Cancel, else
        // deleted and recorded with no replacement.
        const struct {
            int title;
            int answer;
            const char* sent;
            bool deleted;
        } deletes[] = {{4, IDOK, "get_num_sonitrak_ids_for_title_id", false},
                       {60, IDOK, "get_num_sonitrak_ids_for_title_id GetNumNewspaperSpotsWithTitle", false},
                       {62, IDCANCEL, "", false},
                       {62, IDOK, "get_num_sonitrak_ids_for_title_id GetNumNewspaperSpotsWithTitle", true}};
        // Title 4 has items and is refused after the item count alone, so the newspaper count is
        // never asked. Title 60 passes the item count and is refused on its spots. Title 62 with
        // Cancel sends nothing. Title 62 with OK asks both counts, finds neither, and is deleted.
        for (const auto& d : deletes) {
            SCOPED_TRACE(d.title);
            Select(window, d.title);
            ClearRequests();
            spot->ClearCalls();
            boxes.clear();
            // answers queues the replies the fixture's message boxes return, in order.
            answers = {d.answer};
            Key(window, VK_DELETE);
            ASSERT_GE(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text.rfind(u"The selected item has the following title data:\r\nClient\t", 0), 0u);
            EXPECT_NE(boxes[0].text.find(u"Are you sure that you wish to delete this title?"), std::u16string::npos);
            EXPECT_EQ(Sent({"get_num_sonitrak_ids_for_title_id", "GetNumNewspaperSpotsWithTitle"}), d.sent);
            // The "in use" box follows only when the user agreed and the title still stayed.
            const bool refused = d.answer == IDOK && !d.deleted;
            EXPECT_EQ(boxes.size() > 1 && boxes[1].text.find(u"This title cannot be deleted since it is currently in use.") !=
                                              std::u16string::npos,
                      refused);
            // The second argument 0 records that the deleted title has no replacement.
            EXPECT_EQ(spot->CallsNamed({"DeleteAndRecord"}), d.deleted ? "DeleteAndRecord(62, 0)" : "");
            EXPECT_EQ(RowOf(window, d.title) >= 0, !d.deleted);
        }

        // Insert creates a title through the plug-in and selects it once listed.
        PlanNewSpotTitle();
        Key(window, VK_INSERT);
        EXPECT_EQ(spot->CallsNamed({"SelectElement"}), "SelectElement()");
        ASSERT_GE(RowOf(window, 70), 0);
        EXPECT_EQ(window.CleanupList().GetNextItem(-1, LVNI_SELECTED), RowOf(window, 70));

        // With nothing to search for, Insert only creates.
        Type(window, IDC_CLEANUP_ACCOUNT, u"");
        spot->ClearCalls();
        Key(window, VK_INSERT);
        // With the account edit empty, Insert sends no search, so only SelectElement is called.
        EXPECT_EQ(spot->CallsNamed({"SelectElement", "SearchByIDAndData"}), "SelectElement()");
        // Restores the match-all pattern so later steps still list every spot title.
        Type(window, IDC_CLEANUP_ACCOUNT, u"*");

        // Enter on a title without items asks first; Yes edits its fields in the plug-in and
        // the row shows them, No edits nothing.
        Select(window, 60);  // no items
        // Action 0 with three fields is the edit dialog's reply; the fields replace the row's
        // field columns in order.
        picklistpeer::DialogEnd edited;
        edited.action = 0;
        edited.fields = std::vector<std::u16string>{u"Zed", u"Zed Co", u"Cars"};
        spot->QueueDialogEnd(edited);
        spot->ClearCalls();
        boxes.clear();
        // Yes answers the no-audio question, so the plug-in's field editor opens.
        answers = {IDYES};
        Key(window, VK_RETURN);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"There isn't any audio for this element.  Would you like to edit the fields?");
        EXPECT_EQ(spot->CallsNamed({"EditElementFields"}), "EditElementFields(60)");
        // kFirstField + 2 is the third field column, the one under the "Kind" label.
        EXPECT_EQ(platform::Utf16ToUtf8(static_cast<const char16_t*>(window.CleanupList().GetItemText(RowOf(window, 60), CleanupColumn::kFirstField + 2))),
                  "Cars");
        spot->ClearCalls();
        answers = {IDNO};
        ClickTitle(window, 60, true);  // the right click reviews too
        // Answering No to the question edits nothing.
        EXPECT_EQ(spot->CallsNamed({"EditElementFields"}), "");
        // A partial title is not reviewed.
        Select(window, 61);
        boxes.clear();
        Key(window, VK_RETURN);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"It's not possible to modify a partial title in this mode.");

        // A spot merge moves every other title to the master's, as newspaper titles.
        window.ClearCleanupMarks();
        ClickTitle(window, 5);
        ClickTitle(window, 60);
        ClearRequests();
        // Runs once the merge dialog is up. It selects candidate row 1, double-clicks it, then
        // presses OK, as a user picking the master title would.
        platform::RunWhenIdle([] {
            HWND dialog = GetActiveWindow();
            HWND list = GetDlgItem(dialog, IDC_MERGE_CANDIDATES);
            LVITEMW state{};
            state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
            NMHDR header{list, IDC_MERGE_CANDIDATES, static_cast<UINT>(NM_DBLCLK)};
            ::SendMessageW(dialog, WM_NOTIFY, IDC_MERGE_CANDIDATES, reinterpret_cast<LPARAM>(&header));
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        });
        Press(window, IDC_CLEANUP_SPOT_MERGE);
        // Only title 5 moves, to the chosen master 60. The move is flagged as a newspaper move and
        // carries the spot segment types.
        EXPECT_EQ(Merges(), "ChangeTitleForSonitrakID2");
        EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "oldID"), "5");
        EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "newID"), "60");
        EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "segment_type1"), "17");
        EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "segment_type2"), "19");
        EXPECT_EQ(Member("ChangeTitleForSonitrakID2", "newspaper"), "true");

        // The busy mark is free again after the merge.
        EXPECT_FALSE(window.IsBusy());
        Close(window);
    }});
}

// Enter on a title with audio plays the longest airplay, then opens the plug-in's editor. Enter on
// an import opens the import playback dialog instead.
TEST_F(Cleanup, EnterPlaysATitleWithAudioBeforeEditingItAndOpensAnImportInItsOwnDialog) {
    // Title 62's longest item is an import, longer than any airplay of it.
    backend_->Db().Execute(
        "INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, source_type) VALUES(9010, 17, 62, 'import')");
    // The 600 seconds make the import title 62's longest item, tied by sonitrak_id to the item
    // inserted above.
    backend_->Db().Execute("INSERT INTO imports(sonitrak_id, creation_date, seconds) VALUES(9010, '2024-03-01 09:00:00', 600)");
    CLogdeskDlg window;
    std::vector<logdesk::ImportPlaybackRequest> opened;
    // Starts as an OK that changed title 62; the import loop below replaces it for each case.
    logdesk::ImportPlaybackResult importAnswer{IDOK, true, 62, 0};
    // Replaces the real import dialog. It records each request and, when the answer says changed,
    // writes new fields into the plug-in as the dialog's edit would.
    window.openImportPlayback = [&](const logdesk::ImportPlaybackRequest& request) {
        opened.push_back(request);
        if (importAnswer.changed) spot->SetFields(62, {u"Old", u"Old Co", u"Cars"});  // edited in the dialog
        return importAnswer;
    };
    Run(window, {[&] {
        const HWND h = window.m_hWnd;
        ShowAllSpots(window);
        // The record box shows the fields the panel lists, even where the plug-in now reads others.
        spot->SetFields(4, {u"Acme", u"Acme Group", u"Food"});
        Select(window, 4);
        // The result is thrown away, so the control's log is drained and the play check below sees
        // only this Enter's calls.
        ControlCalls(window);
        spot->QueueDialogEnd(picklistpeer::DialogEnd{});  // closed without a change
        spot->ClearCalls();
        boxes.clear();
        Key(window, VK_RETURN);
        EXPECT_TRUE(boxes.empty());  // it has audio: no question
        // Play must use the longest airplay's station, and a Stop must follow that Play before the
        // editor runs.
        const logdesk::AirplayRow longest = window.CurrentAirplay();
        EXPECT_NE(longest.station_id, 0);
        const std::string calls = ControlCalls(window);
        const std::size_t play = calls.find("Play(" + std::to_string(longest.station_id) + ", ");
        EXPECT_NE(play, std::string::npos) << calls;
        EXPECT_NE(calls.find("Stop", play), std::string::npos) << calls;
        EXPECT_EQ(spot->CallsNamed({"EditElementFields"}), "EditElementFields(4)");
        // The record box shows the longest airplay's id and title 4, with the listed "Retail"
        // rather than the plug-in's newer "Food".
        EXPECT_EQ(ItemText(h, IDC_STID), platform::Utf8ToUtf16(std::to_string(longest.sonitrak_id)));
        EXPECT_EQ(ItemText(h, IDC_TITLE_ID), u"4");
        EXPECT_EQ(ItemText(h, IDC_TITLE_LABEL3), u"Kind");
        EXPECT_EQ(ItemText(h, IDC_TITLE_FIELD3), u"Retail");
        // An edit lands in the row and the record box.
        picklistpeer::DialogEnd edited;
        edited.action = 0;
        edited.fields = std::vector<std::u16string>{u"Acme", u"Acme Group", u"Cars"};
        spot->QueueDialogEnd(edited);
        Key(window, VK_RETURN);
        EXPECT_EQ(Cell(window, 4, CleanupColumn::kFirstField + 2), "Cars");
        EXPECT_EQ(ItemText(h, IDC_TITLE_FIELD3), u"Cars");

        // An import opens its playback dialog in title-strings mode instead of the plug-in;
        // a change is listed, shown and unverified, a cancel changes nothing.
        for (const bool changed : {true, false}) {
            SCOPED_TRACE(changed);
            // Cancel pairs with no change, so the second pass checks that nothing is sent or
            // altered.
            importAnswer = {changed ? IDOK : IDCANCEL, changed, 62, 0};
            opened.clear();
            spot->ClearCalls();
            ClearRequests();
            Select(window, 62);
            Key(window, VK_RETURN);
            ASSERT_EQ(opened.size(), 1u);
            // The request names the import item, 9010, not any airplay of the title.
            EXPECT_EQ(opened[0].stid, 9010);
            EXPECT_EQ(opened[0].info.sonitrak_id, 9010);
            EXPECT_EQ(opened[0].applicationName, u"LogdeskSoap");
            EXPECT_TRUE(opened[0].titleStringsMode);
            EXPECT_FALSE(opened[0].recordRetitle);
            EXPECT_EQ(spot->CallsNamed({"EditElementFields"}), "");
            EXPECT_EQ(ItemText(h, IDC_STID), u"9010");
            // "Cars" comes from the hook's write on the changed pass and simply remains on the
            // cancelled pass.
            EXPECT_EQ(ItemText(h, IDC_TITLE_FIELD3), u"Cars");
            EXPECT_EQ(Cell(window, 62, CleanupColumn::kFirstField + 2), "Cars");
            // Only a changed import unverifies its title.
            EXPECT_EQ(Sent({"UnverifyAndAddProductivity"}), changed ? "UnverifyAndAddProductivity" : "");
            if (changed) {
                EXPECT_EQ(Member("UnverifyAndAddProductivity", "titleID"), "62");
                EXPECT_EQ(Member("UnverifyAndAddProductivity", "segmentType1"), "19");
            }
        }
        EXPECT_FALSE(window.IsBusy());
        Close(window);
    }});
}

// A plug-in reply that breaks the expected shape is listed as far as it goes, and a failed search
// is reported. A press made while busy only beeps.
TEST_F(Cleanup, AReplyThePlugInGotWrongListsWhatItCanAndAFailureIsShown) {
    CLogdeskDlg window;
    Run(window, {[&] {
        Enter(window, IDC_CLEANUP_PROGRAMMING);
        Type(window, IDC_CLEANUP_ID, u"*");
        // Two whole rows, one of them with an id that is no number, and a partial third.
        music->SetSearchReply(u"12\0A\0B\0 \0 \0twelve\0C\0D\0 \0 \0" u"99\0E\0"s);
        Press(window, IDC_CLEANUP_DISPLAY);
        // The count column stays blank because the reply has no count, and the panel shows the id
        // text exactly as given.
        EXPECT_EQ(Rows(window), "12||A|B| | \ntwelve||C|D| | ");
        ASSERT_EQ(window.CleanupEntries().size(), 2u);
        // The id "twelve" is not a number, so it is shown as text but stored as title id 0.
        EXPECT_EQ(window.CleanupEntries()[1].titleId, 0);
        // nullopt restores the plug-in's normal search reply.
        music->SetSearchReply(std::nullopt);

        // FailNext makes the next call of that name fail with the given HRESULT and message.
        music->FailNext("SearchByIDAndData", E_FAIL, u"The title search is down.");
        boxes.clear();
        Press(window, IDC_CLEANUP_DISPLAY);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, u"Error getting cleanup titles");
        EXPECT_NE(boxes[0].text.find(u"The title search is down."), std::u16string::npos);
        // A failed search leaves the list empty.
        EXPECT_EQ(window.CleanupList().GetItemCount(), 0);
        EXPECT_FALSE(window.IsBusy());

        // A second action while one runs beeps and does nothing.
        // Another action holds the mark.
        std::optional<logdesk::BusyMark::Hold> running(std::in_place, window.BusyMark());
        const int before = beeps;
        Press(window, IDC_CLEANUP_DISPLAY);
        Press(window, IDC_CLEANUP_TITLES);
        // Each press beeps once and does nothing else.
        EXPECT_EQ(beeps, before + 2);
        // The hold is released before Close.
        running.reset();
        Close(window);
    }});
}

// Both modes are rendered to PNG files: the song list with two marks, then the spot list.
TEST_F(Cleanup, SnapshotsOfBothModes) {
    const SnapshotFolder snapshots("logdesk-cleanup-snapshots");
    const std::filesystem::path& folder = snapshots.path();
    CLogdeskDlg window;
    Run(window, {[&] {
        const auto snapshot = [&](const char* name) {
            const std::filesystem::path file = folder / name;
            // CheckedSnapshotPng returns an empty string on success, or an error text otherwise.
            ASSERT_EQ(platform::CheckedSnapshotPng(window.m_hWnd, file), "") << file;
            RECT rect{};
            GetWindowRect(window.m_hWnd, &rect);
            // The image covers the whole window, frame included, as GetWindowRect measures it.
            EXPECT_EQ(PngSize(file), std::make_pair(static_cast<int>(rect.right - rect.left),
                                                    static_cast<int>(rect.bottom - rect.top)));
        };
        ShowAllSongs(window);
        ClickTitle(window, 1);
        ClickTitle(window, 30);
        snapshot("cleanup-programming.png");
        ShowAllSpots(window);
        snapshot("cleanup-spots.png");
        Close(window);
    }});
}

}  // namespace
}  // namespace windowtest
