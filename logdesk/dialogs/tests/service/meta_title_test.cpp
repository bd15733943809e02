// The meta-title dialog against the back-end: its columns and the verifier column, sorts, a
// click, titling an item through the main window or the import playback, untitle and retitle
// with the items titled from the item, the main window's review row following a titling or a
// retitle, copy, resize, and service failures.
#include <gtest/gtest.h>

#include <algorithm>

#include "commctrl.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/resources/resource.h"
#include "service_dialog_fixture.h"
#include "ui_platform.h"

namespace {

using dialogtest::ServiceDialogTest;

// Meta title 9: song 6000 (reviewed, two airplays), spot 6001 (the spot service's account
// "Harbour Sale" of "Harbour Motors", class "Automotive"), song 6002 imported, and song 6003
// titled from 6000.
class MetaTitle : public ServiceDialogTest {
protected:
    // The base SetUp runs first; the script and main.current below build on what it leaves in
    // place. Item 6000 has two airplays, 6001 and 6003 one each, and 6002 only an import row,
    // which gives the hit counts 2, 1, 0, 1 that the first test reads.
    void SetUp() override {
        ServiceDialogTest::SetUp();
        backend->Db().ExecuteScript(R"SQL(
INSERT INTO titles VALUES(60, 1, 'Blue Water', 'River Choir', 9), (61, 17, 'Harbour Sale', 'Harbour Motors', 9);
INSERT INTO spot_accounts(account_id, account, parent_id, class_id) VALUES(61, 'Harbour Sale', 1, 1);
INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed, source_type) VALUES
 (6000, 1, 60, 1, 'detection'), (6001, 17, 61, 0, 'detection'), (6002, 1, 60, 0, 'import'), (6003, 1, 60, 0, 'detection');
INSERT INTO airplays VALUES(101, '2024-03-05 10:00:00', '2024-03-05 10:03:20', 6000, 1, 60, 1),
 (102, '2024-03-05 11:00:00', '2024-03-05 11:03:00', 6000, 1, 60, 1),
 (103, '2024-03-05 12:00:00', '2024-03-05 12:00:30', 6001, 17, 61, 1),
 (101, '2024-03-06 10:00:00', '2024-03-06 10:03:00', 6003, 1, 60, 1);
INSERT INTO imports VALUES(6002, '2024-02-01 08:00:00', 30);
INSERT INTO titled_from VALUES(6003, 6000);
)SQL");
        // The current record is airplay 101 of item 6000 with the times of its first airplay,
        // 10:00:00 to 10:03:20. Tests compare the dialog's start field against it, and the junk
        // retitle expects station 101 and these two times in its request.
        main.current = logdesk::AirplayRow(101, 6000, logdesk::kSegmentProgrammingTitled, 1, 60, logdesk::ParseXsdDateTime("2024-03-05T10:00:00"),
                                           logdesk::ParseXsdDateTime("2024-03-05T10:03:20"));
    }
    // Returns the dialog's list view. Every helper below reads or drives the list through it.
    static HWND List(CDialog& d) { return GetDlgItem(d.m_hWnd, IDC_META_TITLE_ITEMS); }
    // Asks the list itself for its row count rather than the dialog's rows. The count therefore
    // reflects what is on screen, which stays 0 after a failed load.
    static int Count(CDialog& d) { return static_cast<int>(SendMessageW(List(d), LVM_GETITEMCOUNT, 0, 0)); }
    // Reads one column for every row in the list's present display order. After a column-click
    // sort, index 0 is whatever row now sorts first, not the first item loaded.
    static std::vector<std::u16string> Column(CDialog& d, int column) {
        std::vector<std::u16string> texts;
        for (int i = 0; i < Count(d); ++i) texts.push_back(ItemText(List(d), i, column));
        return texts;
    }
    // Clears selection and focus from every row first (index -1 applies the state to all items),
    // then selects and focuses one row. Without the first call, a row selected earlier would stay
    // selected alongside the new one.
    static void Select(CDialog& d, int item) {
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(List(d), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        LVITEMW state{};
        state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(List(d), LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
    }
    // Sends the dialog a list notification as if it came from the list control. The message
    // carries no row (iItem is -1), only the column in iSubItem, which LVN_COLUMNCLICK sorts by.
    // Click handlers must therefore take the row from the list's own state.
    static void Notify(CDialog& d, UINT code, int subItem = 0) {
        NMLISTVIEW nm{};
        nm.hdr.hwndFrom = List(d);
        nm.hdr.idFrom = IDC_META_TITLE_ITEMS;
        nm.hdr.code = code;
        nm.iItem = -1;
        nm.iSubItem = subItem;
        SendMessageW(d.m_hWnd, WM_NOTIFY, IDC_META_TITLE_ITEMS, reinterpret_cast<LPARAM>(&nm));
    }
    // Returns the text of the dialog control with the given id, such as the item's id, station or
    // time fields.
    static std::u16string Edit(CDialog& d, int id) { return Text(GetDlgItem(d.m_hWnd, id)); }
    // Returns the last request body the back-end received for an operation. Tests search it for
    // element fragments such as "verifier>0<".
    std::string Request(const char* operation) { return backend->LastRequest(operation); }
};

// Each lambda passed to Run is one step taken while the dialog is up. A key pressed in one step
// has its result checked in the next.
TEST_F(MetaTitle, ListsEveryColumnSortsAndAsksForVerifiersOnlyOnRequest) {
    CMetaTitleDlg dialog(main, 9, nullptr, nullptr, true);
    Run(dialog, {[&] {
        EXPECT_EQ(Edit(dialog, IDC_META_TITLE_ID_TEXT), u"9");
        // The first load asks for no verifiers. Only the verifier button further down reloads with
        // verifier 1.
        EXPECT_NE(Request("GetSonitrakIDsForMetaTitle").find("verifier>0<"), std::string::npos);
        EXPECT_EQ(Column(dialog, 2), (std::vector<std::u16string>{u"6000", u"6001", u"6002", u"6003"}));
        // The hit counts match the airplay rows of the script: two for 6000, one for 6001 and
        // 6003, none for the imported 6002.
        EXPECT_EQ(Column(dialog, 1), (std::vector<std::u16string>{u"2", u"1", u"0", u"1"}));
        EXPECT_EQ(Column(dialog, 3)[0], u"WAAA-FM");
        EXPECT_EQ(Column(dialog, 4)[0], u"Adult Contemporary");
        EXPECT_EQ(Column(dialog, 7)[1], u"Spot");
        EXPECT_EQ(Column(dialog, 9)[1], u"Harbour Sale");
        EXPECT_EQ(Column(dialog, 10)[1], u"Harbour Motors");
        EXPECT_EQ(Column(dialog, 11)[1], u"Automotive");
        EXPECT_EQ(Column(dialog, 9)[0], u"River Choir");
        EXPECT_EQ(Column(dialog, 10)[0], u"Blue Water");
        EXPECT_EQ(Column(dialog, 11)[0], u"");
        EXPECT_EQ(Column(dialog, 12)[0], u"Demo Reviewer");
        EXPECT_EQ(Column(dialog, 13)[0], u"");
        EXPECT_EQ(Column(dialog, 15)[3], u"6000");
        // 6000's longest airplay runs from 10:00:00 to 10:03:20, 200 seconds. Its other airplay
        // lasts 180.
        EXPECT_EQ(Column(dialog, 18)[0], u"200");
        EXPECT_EQ(Column(dialog, 14)[2], logdesk::ParseXsdDateTime("2024-02-01T08:00:00").Format());
        // 6000 is the only reviewed item, so an ascending sort on review state moves it to the
        // last row (index 3) and a second click on the same column moves it to the first.
        Notify(dialog, LVN_COLUMNCLICK, 0);  // review state ascending, then descending
        EXPECT_EQ(Column(dialog, 2)[3], u"6000");
        Notify(dialog, LVN_COLUMNCLICK, 0);
        EXPECT_EQ(Column(dialog, 2)[0], u"6000");
        // Sorting on column 18 orders the values numerically (0, 30, 180, 200), not as text, where
        // "200" would come before "30".
        Notify(dialog, LVN_COLUMNCLICK, 18);
        EXPECT_EQ(Column(dialog, 18), (std::vector<std::u16string>{u"0", u"30", u"180", u"200"}));
        // Clicking the verifier button reloads the list with verifier 1 and leaves the button
        // disabled, so it can be pressed only once per dialog.
        SendMessageW(GetDlgItem(dialog.m_hWnd, IDC_META_TITLE_VERIFIER), BM_CLICK, 0, 0);
        EXPECT_NE(Request("GetSonitrakIDsForMetaTitle").find("verifier>1<"), std::string::npos);
        EXPECT_EQ(Column(dialog, 13), (std::vector<std::u16string>{u"Demo Reviewer", u"", u"", u""}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDC_META_TITLE_VERIFIER)));
        // After the reload, row 0 is the selected row, which the Ctrl+C below copies.
        EXPECT_EQ(SendMessageW(List(dialog), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
        platform::PressKey('C', {VK_CONTROL});
    },
                 [&] {
                     const std::u16string copied = ClipboardText();
                     // The copy starts with a header line of the column titles, separated by tabs.
                     EXPECT_EQ(copied.rfind(u"Reviewed\tHits\tsonitrak_id\tStation\t", 0), 0u);
                     // The selected row follows the header after a CR LF. Its first cell is empty
                     // here, and its cells are separated by tabs like the header's.
                     EXPECT_NE(copied.find(u"\r\n\t2\t6000\tWAAA-FM\t"), std::u16string::npos) << platform::Utf16ToUtf8(copied);
                     EXPECT_EQ(copied.find(u"6001"), std::u16string::npos);  // only the selected row
                     dialog.EndDialog(IDCANCEL);
                 }});
}

TEST_F(MetaTitle, AClickLoadsTheItemAndEnterOpensItForTitlingWhileTheDialogStays) {
    CMetaTitleDlg dialog(main, 9, nullptr, nullptr, true);
    // The pick list keeps title 60, so titling 6000 leaves it in meta title 9.
    main.pickListNewTitle = 60;
    int imports = 0;
    // Replaces the import playback with a stub that checks the request for item 6002 and counts
    // its calls. The stub's last value, 1, is what column 20 of row 2 shows afterwards.
    dialog.openImportPlayback = [&](const logdesk::ImportPlaybackRequest& request) {
        ++imports;
        EXPECT_EQ(request.stid, 6002);
        EXPECT_TRUE(request.showPickList);
        EXPECT_TRUE(request.recordRetitle);
        EXPECT_FALSE(request.titleStringsMode);
        return logdesk::ImportPlaybackResult{IDOK, true, 60, 1};
    };
    Run(dialog, {[&] {
        // Clears the calls the load made, so only those of the click and the double-click are
        // compared at the end.
        main.calls.clear();
        Select(dialog, 0);
        Notify(dialog, NM_CLICK);
        EXPECT_EQ(Edit(dialog, IDC_META_STID), u"6000");
        EXPECT_EQ(Edit(dialog, IDC_META_TITLE_TITLE_ID), u"60");
        EXPECT_EQ(Edit(dialog, IDC_META_STATION), u"WAAA-FM");
        EXPECT_EQ(Edit(dialog, IDC_META_START), main.current.start.Format());
        // The duration is the 200 seconds of the current airplay, shown as minutes and seconds.
        EXPECT_EQ(Edit(dialog, IDC_META_DURATION), u"03:20");
        // Enter opens the selected item 6000 for titling; the calls list shows SelectPickList and
        // DoPickList for it.
        platform::PressKey(VK_RETURN);
    },
                 [&] {
                     Select(dialog, 2);
                     // With importFound set, item 6002 goes through the stubbed import playback,
                     // and its review state is set from the stub's answer.
                     main.importFound = true;
                     Notify(dialog, NM_DBLCLK);
                     // Titling an item leaves the meta-title dialog open rather than ending it.
                     EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
                     EXPECT_EQ(Column(dialog, 20)[2], u"1");  // the playback's DR flag, updated in place
                     dialog.EndDialog(IDCANCEL);
                 }});
    // The click only shows the item; opening it asks (when it has no audio) whether to edit it.
    EXPECT_EQ(main.calls, (std::vector<std::string>{"GetLongestAirplay 6000 60 1", "LoadTitleAirplay 6000 60 1",
                                                    "GetImportInfo 6000", "SelectPickList 1", "GetElementFields 60",
                                                    "DoPickList 60 6000 play nojunk", "LoadTitleAirplay 6002 60 1",
                                                    "GetImportInfo 6002", "SetReviewedAndUpdateList 6002 0"}));
    // The stub runs once, for the double-click on 6002. The Enter on 6000 does not reach it.
    EXPECT_EQ(imports, 1);
}

// An item loaded without an airplay carries the zero date: its times show blank, as the main
// window shows them, not as midnight of 1899.
TEST_F(MetaTitle, AnItemWithoutAnAirplayShowsNoTimes) {
    // The record has airplay 0 and both times at COleDateTime zero, which is midnight of 30
    // December 1899.
    main.current = logdesk::AirplayRow(0, 6002, logdesk::kSegmentProgrammingTitled, 1, 60, COleDateTime(0.0), COleDateTime(0.0));
    CMetaTitleDlg dialog(main, 9, nullptr, nullptr, true);
    Run(dialog, {[&] {
        Select(dialog, 2);
        Notify(dialog, NM_CLICK);
        EXPECT_EQ(Edit(dialog, IDC_META_STID), u"6002");
        EXPECT_EQ(Edit(dialog, IDC_META_START), u"");
        EXPECT_EQ(Edit(dialog, IDC_META_END), u"");
        EXPECT_EQ(Edit(dialog, IDC_META_DURATION), u"");
        dialog.EndDialog(IDCANCEL);
    }});
}

// In review mode the main window's row of the titled item follows what the titling did.
TEST_F(MetaTitle, TitlingAnItemBringsTheReviewRowInStep) {
    // One titling scenario: the item double-clicked, what the pick list or import dialog answers,
    // and the review-row calls and row state that follow.
    struct Case {
        const char* name;
        int item;
        bool import;
        bool changed;  // the import dialog's answer
        int action, newTitle, state;
        bool written;
        std::vector<std::string> calls;
        int rowState;  // the dialog's row after an in-place update, -1 when queried again
    };
    // Keeping title 60 with state 2 keeps the review row and updates the dialog's row to 2 in
    // place. A new title 61 removes the review row. A refused write makes no review call, and 6000
    // keeps state 1. An import only looked at is marked 2. An edited import is reset to 0 and its
    // row removed.
    const Case cases[] = {
        {"titled the same", 0, false, false, 7, 60, 2, true, {"FindReviewRow 6000", "UpdateReviewRow 5 keep 2 60"}, 2},
        {"titled anew", 0, false, false, 7, 61, 0, true, {"FindReviewRow 6000", "UpdateReviewRow 5 remove 0 61"}, -1},
        {"write refused", 0, false, false, 7, 61, 0, false, {}, 1},
        {"import looked at", 2, true, false, 0, 0, 0, true, {"SetReviewedAndUpdateList 6002 2"}, 2},
        {"import edited", 2, true, true, 0, 61, 0, true,
         {"SetReviewedAndUpdateList 6002 0", "FindReviewRow 6002", "UpdateReviewRow 5 remove 0 61"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // viewMode 2 puts the main window in review mode, and reviewRow 5 is the row number that
        // the UpdateReviewRow calls name.
        main.viewMode = 2;
        main.reviewRow = 5;
        main.saved = main.current;  // no split
        main.importFound = c.import;
        main.pickListAction = c.action;
        main.pickListNewTitle = c.newTitle;
        main.pickListState = c.state;
        main.titleWriteSucceeded = c.written;
        CMetaTitleDlg dialog(main, 9, nullptr, nullptr, true);
        // Answers changed or unchanged, with the case's new title when changed and title 60
        // otherwise.
        dialog.openImportPlayback = [&](const logdesk::ImportPlaybackRequest&) {
            return logdesk::ImportPlaybackResult{IDOK, c.changed, c.changed ? c.newTitle : 60, 0};
        };
        std::vector<std::string> after;
        Run(dialog, {[&] {
            Select(dialog, c.item);
            main.calls.clear();
            Notify(dialog, NM_DBLCLK);
            // Keeps only the review-related calls, so the loading calls of the double-click do not
            // enter the comparison.
            for (const std::string& call : main.calls)
                if (call.rfind("FindReviewRow", 0) == 0 || call.rfind("UpdateReview", 0) == 0 ||
                    call.rfind("SetReviewed", 0) == 0)
                    after.push_back(call);
            // A row state of -1 means the row was queried again after the titling, so there is no
            // in-place state to check.
            if (c.rowState >= 0) {
                EXPECT_EQ(dialog.Rows()[static_cast<size_t>(c.item)].review_state, c.rowState);
            }
            dialog.EndDialog(IDCANCEL);
        }});
        EXPECT_EQ(after, c.calls);
    }
}

// The list holds several selected rows: what the dialog does after clicks acts on the row clicked
// last, never on one clicked before, also when Ctrl or Shift added that row to the selection.
TEST_F(MetaTitle, ACommandAfterClicksActsOnTheRowClickedLast) {
    // The second click is made plain, with Ctrl or with Shift held. Ctrl and Shift leave both rows
    // selected.
    const std::pair<const char*, WPARAM> cases[] = {{"plain", 0}, {"Ctrl", MK_CONTROL}, {"Shift", MK_SHIFT}};
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        boxes.clear();
        // The untitle confirmation is answered Cancel, so only the box's text is checked and
        // nothing is sent.
        answers = {IDCANCEL};
        CMetaTitleDlg dialog(main, 9, nullptr, nullptr, true);
        Run(dialog, {[&] {
            ClickCell(List(dialog), 0, 2);
            ClickCell(List(dialog), 2, 2, keys);
            // The fields already show 6002, the row clicked last.
            EXPECT_EQ(Edit(dialog, IDC_META_STID), u"6002");
            platform::PressKey('U', {VK_CONTROL});
        },
                     [&] { dialog.EndDialog(IDCANCEL); }});
        ASSERT_EQ(boxes.size(), 1u);
        // The confirmation names 6002 from row 2, even where row 0 is still selected too.
        EXPECT_EQ(boxes[0].text, u"Are you sure you wish to untitle sonitrak_id 6002 and other sonitrak_ids titled from it?");
    }
}

// Enter, Ctrl+U and Ctrl+R act on the selection also when the focus rests on a row that is not
// selected; with no row selected they only beep.
TEST_F(MetaTitle, EnterCtrlUAndCtrlRActOnTheSelectionOrBeep) {
    // A key to press and whether Ctrl is held with it.
    struct Key {
        const char* name;
        UINT key;
        bool ctrl;
    };
    const Key keys[] = {{"Enter", VK_RETURN, false}, {"Ctrl+U", 'U', true}, {"Ctrl+R", 'R', true}};
    for (const bool selected : {true, false}) {
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(k.name) + (selected ? ", row 1 selected" : ", nothing selected"));
            boxes.clear();
            main.calls.clear();
            answers = {IDCANCEL};
            int beeps = 0;
            // Counts beeps through the platform hook. The hook is reset after each case.
            platform::SetBeepHook([&](UINT) { ++beeps; });
            bool typePrompt = false;
            CMetaTitleDlg dialog(main, 9, nullptr, nullptr, true);
            Run(dialog, {[&] {
                // Clears every row's selection and focus, then puts the focus on row 0 without
                // selecting it, so the focused row and the selected row differ.
                LVITEMW none{};
                none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
                SendMessageW(List(dialog), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
                LVITEMW focused{};
                focused.state = focused.stateMask = LVIS_FOCUSED;
                SendMessageW(List(dialog), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focused));
                // In the selected case, row 1 (item 6001) is selected while row 0 keeps the focus.
                if (selected) {
                    LVITEMW chosen{};
                    chosen.state = chosen.stateMask = LVIS_SELECTED;
                    SendMessageW(List(dialog), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&chosen));
                }
                if (k.ctrl)
                    platform::PressKey(k.key, {VK_CONTROL});
                else
                    platform::PressKey(k.key);
            },
                         [&] {
                             // If another window is active, the retitle type prompt opened, so it
                             // is cancelled. The dialog is then closed in the next step.
                             HWND active = GetActiveWindow();
                             typePrompt = active != dialog.m_hWnd;
                             if (typePrompt) SendMessageW(GetDlgItem(active, IDCANCEL), BM_CLICK, 0, 0);
                         },
                         [&] { dialog.EndDialog(IDCANCEL); }});
            platform::SetBeepHook(nullptr);
            // Enter opened the item only if 6001, the selected row, was loaded and not 0's item
            // 6000.
            const bool opened = std::any_of(main.calls.begin(), main.calls.end(),
                                            [](const std::string& call) { return call.starts_with("LoadTitleAirplay 6001 "); });
            const std::string name = k.name;
            EXPECT_EQ(opened, selected && name == "Enter");
            EXPECT_EQ(!boxes.empty() && boxes[0].text ==
                                            u"Are you sure you wish to untitle sonitrak_id 6001 and other sonitrak_ids titled from it?",
                      selected && name == "Ctrl+U");
            EXPECT_EQ(typePrompt, selected && name == "Ctrl+R");
            // With nothing selected each key beeps once and does nothing else: no box and no call
            // to the main window.
            if (!selected) {
                EXPECT_EQ(beeps, 1);
                EXPECT_TRUE(boxes.empty());
                EXPECT_TRUE(main.calls.empty());
            }
        }
    }
}

// Each case sets the untitle right (the constructor's last argument) and the answers given to the
// confirmation box.
TEST_F(MetaTitle, UntitleAsksFirstAndTakesTheItemsTitledFromIt) {
    struct Case {
        const char* name;
        bool right;
        int item;
        std::deque<int> answers;
        bool sent;
    };
    // Without the right, no box appears and nothing is sent. Cancel shows the box but sends
    // nothing. OK sends one untitle request.
    const Case cases[] = {
        {"no right", false, 0, {}, false},
        {"Cancel", true, 0, {IDCANCEL}, false},
        {"OK", true, 0, {IDOK}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        backend->ClearRequests();
        answers = c.answers;
        CMetaTitleDlg dialog(main, 9, nullptr, nullptr, c.right);
        Run(dialog, {[&] {
            Select(dialog, c.item);
            platform::PressKey('U', {VK_CONTROL});
        },
                     [&] { dialog.EndDialog(IDCANCEL); }});
        EXPECT_EQ(boxes.size(), c.right ? 1u : 0u);
        if (c.right) {
            EXPECT_EQ(boxes[0].text, u"Are you sure you wish to untitle sonitrak_id 6000 and other sonitrak_ids titled from it?");
            // The box offers OK and Cancel with Cancel as the default button, so pressing Enter on
            // it untitles nothing.
            EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION));
        }
        EXPECT_EQ(backend->Requests("UntitleSonitrakIDAndDescendants2").size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // The request names the application, LogdeskSoap, in its application_name element.
            EXPECT_NE(Request("UntitleSonitrakIDAndDescendants2").find("application_name>LogdeskSoap<"), std::string::npos);
            // 6000 and 6003, titled from it, left the meta title.
            ASSERT_EQ(dialog.Rows().size(), 2u);
            // 6001 is now the first of the two remaining rows.
            EXPECT_EQ(dialog.Rows()[0].sonitrak_id, 6001);
        }
    }
}

TEST_F(MetaTitle, RetitleToJunkSendsTheWorkAndTheCurrentAudioAndCancelSendsNothing) {
    // Review mode with review row 3. The junk retitle expects UpdateReviewRowFields on row 3.
    main.viewMode = 2;
    main.reviewRow = 3;
    // The cancel pass runs first and sends nothing, so 6001 is still in the meta title when the
    // junk pass starts.
    for (bool junk : {false, true}) {
        SCOPED_TRACE(junk ? "junk" : "cancel");
        backend->ClearRequests();
        main.calls.clear();
        // The record already belongs to item 6001, so the retitle uses it as it is and loads
        // nothing first.
        main.current.sonitrak_id = 6001;  // the record loaded for the item
        CMetaTitleDlg dialog(main, 9, nullptr, nullptr, true);
        Run(dialog, {[&] {
            Select(dialog, 1);
            platform::PressKey('R', {VK_CONTROL});
        },
                     [&] {
                         // The type prompt starts on the item's kind.
                         HWND prompt = GetActiveWindow();
                         // 6001 is a spot, segment type 17, so the prompt's focus starts on the
                         // spot choice.
                         EXPECT_EQ(GetFocus(), GetDlgItem(prompt, IDC_RETITLE_SPOT));
                         SendMessageW(GetDlgItem(prompt, junk ? IDC_RETITLE_JUNK : IDCANCEL), BM_CLICK, 0, 0);
                     },
                     [&] { dialog.EndDialog(IDCANCEL); }});
        EXPECT_EQ(backend->Requests("RetitleSonitrakIDAndDescendants").size(), junk ? 1u : 0u);
        if (!junk) continue;
        const std::string sent = Request("RetitleSonitrakIDAndDescendants");
        // Junk is sent as segment type 9 with title 0. The audio is station 101 and the current
        // record's times, written month first with a four-digit year.
        for (const char* member : {"sonitrakID>6001<", "newSegmentType>9<", "newTitleID>0<", "audioStationID>101<",
                                   "dtAudioStart>03/05/2024 10:00:00<", "dtAudioEnd>03/05/2024 10:03:20<"})
            EXPECT_NE(sent.find(member), std::string::npos) << member << " in " << sent;
        EXPECT_EQ(dialog.Rows().size(), 3u);  // junk left the meta title
        // The review row of the item takes the new title; the record carries it too.
        EXPECT_EQ(main.calls, (std::vector<std::string>{"FindReviewRow 6001", "UpdateReviewRowFields 3 0"}));
        // The record now carries the junk segment type and title 0.
        EXPECT_EQ(main.current.segment_type_id, 9);
        EXPECT_EQ(main.current.title_id, 0);
    }
    // The part below needs 6001 to have left the meta title. An earlier failure would leave that
    // unproven, so the test stops there.
    if (::testing::Test::HasFailure()) return;
    // With another item's record current, that item's station and times would go: the item (6002
    // now that 6001 left) is loaded first. The review row is left alone while the record is not
    // the item's.
    main.calls.clear();
    // The current record now belongs to 6000, not to row 1, which holds 6002 since 6001 left.
    main.current.sonitrak_id = 6000;
    CMetaTitleDlg dialog(main, 9, nullptr, nullptr, true);
    Run(dialog, {[&] {
        Select(dialog, 1);
        platform::PressKey('R', {VK_CONTROL});
    },
                 [&] { SendMessageW(GetDlgItem(GetActiveWindow(), IDC_RETITLE_JUNK), BM_CLICK, 0, 0); },
                 [&] { dialog.EndDialog(IDCANCEL); }});
    // The requests were last cleared before the junk pass, so its request and this one make two.
    EXPECT_EQ(backend->Requests("RetitleSonitrakIDAndDescendants").size(), 2u);
    // Only the longest airplay of 6002 is loaded. Since the record at the start was not the
    // item's, no review-row call follows.
    EXPECT_EQ(main.calls, std::vector<std::string>{"GetLongestAirplay 6002 60 1"});
}

TEST_F(MetaTitle, ServiceFailuresAreShownUnderTheHandlersCaptionsAndTheListStays) {
    // The first load fails. The dialog still opens with an empty list after the error box.
    backend->PlanFault("GetSonitrakIDsForMetaTitle");
    CMetaTitleDlg failed(main, 9, nullptr, nullptr, true);
    Run(failed, {[&] {
        EXPECT_EQ(Count(failed), 0);
        failed.EndDialog(IDCANCEL);
    }});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Unhandled Exception");
    // The caption names the dialog's initialisation handler, where the load fails.
    EXPECT_EQ(boxes[0].caption, u"CMetaTitleDlg::OnInitDialog() error");

    boxes.clear();
    CMetaTitleDlg dialog(main, 9, nullptr, nullptr, true);
    Run(dialog, {[&] {
        // The untitle fails after OK is answered. boxes[0] is the confirmation and boxes[1] the
        // error.
        backend->PlanFault("UntitleSonitrakIDAndDescendants2");
        answers = {IDOK};
        Select(dialog, 0);
        platform::PressKey('U', {VK_CONTROL});
    },
                 [&] {
                     // The retitle fails with HTTP status 500 after junk is chosen, which gives
                     // boxes[2].
                     backend->PlanHttpError("RetitleSonitrakIDAndDescendants", 500);
                     platform::PressKey('R', {VK_CONTROL});
                 },
                 [&] { SendMessageW(GetDlgItem(GetActiveWindow(), IDC_RETITLE_JUNK), BM_CLICK, 0, 0); },
                 [&] {
                     // Neither failure removed any rows, so all four items are still listed.
                     EXPECT_EQ(Count(dialog), 4);
                     dialog.EndDialog(IDCANCEL);
                 }});
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].caption, u"Error untitling item.");
    // The untitle error is on one line with " Endpoint: " inline. The retitle error below puts its
    // parts on separate lines with CR LF.
    EXPECT_EQ(boxes[1].text.rfind(u"Untitling item failed; gsoap error ", 0), 0u);
    EXPECT_NE(boxes[1].text.find(u" Endpoint: http://127.0.0.1:"), std::u16string::npos);
    EXPECT_EQ(boxes[2].caption, u"Error retitling item.");
    EXPECT_EQ(boxes[2].text.rfind(u"Re-titling item failed\r\ngsoap error ", 0), 0u);
    EXPECT_NE(boxes[2].text.find(u"\r\nEndpoint:\r\n"), std::u16string::npos);
}

TEST_F(MetaTitle, ResizingGivesEachNameColumnAThirdOfTheWidthChangeAndMinimisingKeepsTheLayout) {
    CMetaTitleDlg dialog(main, 9, nullptr, nullptr, true);
    Run(dialog, {[&] {
        RECT first;
        GetWindowRect(dialog.m_hWnd, &first);
        // Restored, the list is as it was and still follows the window.
        ExpectMinimisingKeepsTheSizeOf(dialog.m_hWnd, List(dialog));
        // Widening the window by 90 pixels gives each of columns 9, 10 and 11 a third of it: 130 +
        // 30 = 160. Column 12 keeps its width of 100.
        MoveWindow(dialog.m_hWnd, 0, 0, first.right - first.left + 90, first.bottom - first.top, TRUE);
        for (int c : {9, 10, 11}) EXPECT_EQ(SendMessageW(List(dialog), LVM_GETCOLUMNWIDTH, c, 0), 130 + 30) << c;
        EXPECT_EQ(SendMessageW(List(dialog), LVM_GETCOLUMNWIDTH, 12, 0), 100);
        // A move to 50 by 50 is clamped: the width comes back as the first size, not the widened
        // one.
        MoveWindow(dialog.m_hWnd, 0, 0, 50, 50, TRUE);  // not below the first size
        RECT now;
        GetWindowRect(dialog.m_hWnd, &now);
        EXPECT_EQ(now.right - now.left, first.right - first.left);
        dialog.EndDialog(IDCANCEL);
    }});
}

}  // namespace
