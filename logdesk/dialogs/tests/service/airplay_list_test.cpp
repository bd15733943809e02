// The airplay list against the back-end: what it fetches, lists and shows, its filters, sorts
// and copy, the row actions through the main window, Remove, the counts question, the mouse
// while busy, and failures of the service.
#include <gtest/gtest.h>

#include "commctrl.h"
#include "logdesk/dialogs/AirPlayListDialog.h"
#include "logdesk/resources/resource.h"
#include "nfutil/com_error_text.h"
#include "service_dialog_fixture.h"
#include "uitest/test_window.h"
#include "ui_platform.h"

namespace {

using dialogtest::ServiceDialogTest;

// Title 50: item 5000 with three airplays (the one at 09:00 without audio; the one at 11:00 an
// hour and more), item 5001 with one, and item 5002 imported.
class AirPlayList : public ServiceDialogTest {
protected:
    // The base SetUp runs first so that backend exists before the rows go in; the airplays name
    // stations 101, 102 and 103, which the expectations below show as WAAA-FM, WBBB-AM and
    // CKCC-FM.
    void SetUp() override {
        ServiceDialogTest::SetUp();
        backend->Db().ExecuteScript(R"SQL(
INSERT INTO titles VALUES(50, 1, 'Test Song', 'Test Artist', 7);
INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id) VALUES(5000, 1, 50), (5001, 1, 50), (5002, 1, 50);
INSERT INTO airplays VALUES(101, '2024-03-05 10:00:00', '2024-03-05 10:03:20', 5000, 1, 50, 1),
 (102, '2024-03-05 11:00:00', '2024-03-05 12:05:07', 5000, 1, 50, 1),
 (103, '2024-03-05 09:00:00', '2024-03-05 09:03:00', 5000, 1, 50, 1),
 (101, '2024-03-06 10:00:00', '2024-03-06 10:03:00', 5001, 1, 50, 1);
INSERT INTO airplay_audio VALUES(103, '2024-03-05 09:00:00', 0);
INSERT INTO imports VALUES(5002, '2024-02-01 08:00:00', 30);
)SQL");
    }
    static HWND List(CDialog& d) { return GetDlgItem(d.m_hWnd, IDC_AIRPLAY_ROWS); }
    static int Count(CDialog& d) { return static_cast<int>(SendMessageW(List(d), LVM_GETITEMCOUNT, 0, 0)); }
    // Reads one column's texts for every row, in the order the list shows them.
    static std::vector<std::u16string> Column(CDialog& d, int column) {
        std::vector<std::u16string> texts;
        for (int i = 0; i < Count(d); ++i) texts.push_back(ItemText(List(d), i, column));
        return texts;
    }
    static void ClickButton(CDialog& d, int id) { SendMessageW(GetDlgItem(d.m_hWnd, id), BM_CLICK, 0, 0); }
    // Sends the dialog the LVN_COLUMNCLICK that a header click produces, with iItem -1 as in
    // header notifications, so the dialog's sort handler runs without a mouse.
    static void SortBy(CDialog& d, int column) {
        NMLISTVIEW nm{};
        nm.hdr.hwndFrom = List(d);
        nm.hdr.idFrom = IDC_AIRPLAY_ROWS;
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iItem = -1;
        nm.iSubItem = column;
        SendMessageW(d.m_hWnd, WM_NOTIFY, IDC_AIRPLAY_ROWS, reinterpret_cast<LPARAM>(&nm));
    }
    static bool Visible(CDialog& d, int id) { return IsWindowVisible(GetDlgItem(d.m_hWnd, id)) != FALSE; }
    static bool Enabled(CDialog& d, int id) { return IsWindowEnabled(GetDlgItem(d.m_hWnd, id)) != FALSE; }
};

TEST_F(AirPlayList, ByItemListsItsAirplaysWithTheFiltersSortsAndCopies) {
    CAirPlayListDialog dialog(main, 5000, 50, logdesk::kSegmentProgrammingTitled, false, false);
    // The constructor does the fetching, so both requests have been made before the dialog is
    // shown.
    EXPECT_EQ(backend->Operations(), (std::vector<std::string>{"GetTitlerVerifierForSonitrakID",
                                                                "get_all_airplays_for_sonitrak_id_with_audio_indicator"}));
    EXPECT_NE(backend->LastRequest("get_all_airplays_for_sonitrak_id_with_audio_indicator").find("sonitrakID>5000<"),
              std::string::npos);
    // One progress step per fetched airplay: the range and the step count are both 3.
    EXPECT_EQ(main.progressRange, 3);
    EXPECT_EQ(main.progressSteps, 3);
    ASSERT_EQ(dialog.Rows().size(), 3u);
    // Rows keeps all three airplays; the with-audio filter only hides the 09:00 one from the list.
    EXPECT_FALSE(dialog.Rows()[2].audioExists);
    const INT_PTR end = Run(dialog, {
        [&] {
            EXPECT_EQ(Text(GetDlgItem(dialog.m_hWnd, IDC_TITLER_TEXT)), u"Demo Reviewer");
            EXPECT_EQ(Text(GetDlgItem(dialog.m_hWnd, IDC_VERIFIER_TEXT_AIRPLAYS)), u"");
            EXPECT_FALSE(Visible(dialog, IDC_REMOVE_AIRPLAY));
            EXPECT_FALSE(Visible(dialog, IDC_RETITLE_AIRPLAYS));
            // The first column, Change, has width 0 when the dialog is opened with both flags
            // false.
            EXPECT_EQ(SendMessageW(List(dialog), LVM_GETCOLUMNWIDTH, 0, 0), 0);
            // Audio only: the 09:00 airplay is left out; the hour-long one shows minutes and seconds.
            EXPECT_EQ(Column(dialog, 2), (std::vector<std::u16string>{u"WBBB-AM", u"WAAA-FM"}));
            // 11:00:00 to 12:05:07 lasts 1:05:07 and shows as 05:07; the list starts with the
            // newest airplay.
            EXPECT_EQ(Column(dialog, 4), (std::vector<std::u16string>{u"05:07", u"03:20"}));
            EXPECT_EQ(Column(dialog, 1), (std::vector<std::u16string>{u"5000", u"5000"}));
            // The list takes the focus when the dialog opens.
            EXPECT_EQ(GetFocus(), List(dialog));
            ClickButton(dialog, IDC_WITH_AUDIO_ONLY);
            EXPECT_EQ(Count(dialog), 3);
            // Most recent only keeps just the 11:00 airplay of item 5000.
            ClickButton(dialog, IDC_MOST_RECENT_ONLY);
            EXPECT_EQ(Count(dialog), 1);
            ClickButton(dialog, IDC_MOST_RECENT_ONLY);
            // Column 3 is the start time. The first click sorts it ascending, 09:00, 10:00, 11:00,
            // and a second click on the same column reverses it.
            SortBy(dialog, 3);
            EXPECT_EQ(Column(dialog, 2), (std::vector<std::u16string>{u"CKCC-FM", u"WAAA-FM", u"WBBB-AM"}));
            SortBy(dialog, 3);
            EXPECT_EQ(Column(dialog, 2), (std::vector<std::u16string>{u"WBBB-AM", u"WAAA-FM", u"CKCC-FM"}));
            SortBy(dialog, 4);  // another column: ascending again
            EXPECT_EQ(Column(dialog, 4), (std::vector<std::u16string>{u"03:00", u"03:20", u"05:07"}));
            // The clipboard is read in the next step, after the key has been handled.
            platform::PressKey('C', {VK_CONTROL});
        },
        [&] {
            // The header comes first, then each row in its shown order, with every cell followed
            // by a tab and every line by CRLF; the start times are taken from the list, so the
            // expected text doesn't depend on the date format.
            const std::u16string expected = u"Change\tSonitrak ID\tStation\tStart Time\tDuration\t\r\n"
                                            u"\t5000\tCKCC-FM\t" + Column(dialog, 3)[0] + u"\t03:00\t\r\n"
                                            u"\t5000\tWAAA-FM\t" + Column(dialog, 3)[1] + u"\t03:20\t\r\n"
                                            u"\t5000\tWBBB-AM\t" + Column(dialog, 3)[2] + u"\t05:07\t\r\n";
            EXPECT_EQ(ClipboardText(), expected);
            platform::PressKey(VK_ESCAPE);
        },
    });
    EXPECT_EQ(end, IDCANCEL);
    // Opening the list stops the main window's playback before anything else.
    EXPECT_EQ(main.calls.front(), "StopPlayback");
}

TEST_F(AirPlayList, TimesWithAFractionAndAWesternZoneReadAsTheStationsClock) {
    // -300 minutes puts the service's clock five hours west, the -05:00 below.
    backend->Db().SetServiceZoneOffset(-300);
    backend->Db().ExecuteScript(R"SQL(
INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id) VALUES(5100, 1, 50);
INSERT INTO airplays VALUES(101, '2024-03-07 10:00:00.987', '2024-03-07 10:03:20.25', 5100, 1, 50, 1);
)SQL");
    // What the service writes: the fraction, then the zone's negative offset.
    EXPECT_EQ(backend->Db().Query("SELECT service_time('2024-03-07 10:00:00.987')").rows[0][0], "2024-03-07T10:00:00.987-05:00");
    CAirPlayListDialog dialog(main, 5100, 50, logdesk::kSegmentProgrammingTitled, false, false);
    ASSERT_EQ(dialog.Rows().size(), 1u);
    // The wall clock as written, the fraction dropped rather than rounded.
    const COleDateTime start(2024, 3, 7, 10, 0, 0), end(2024, 3, 7, 10, 3, 20);
    EXPECT_EQ(dialog.Rows()[0].airplay.start.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(dialog.Rows()[0].airplay.start, start);
    EXPECT_EQ(dialog.Rows()[0].airplay.end, end);
    // The shown start equals the default Format of the time with its fraction dropped.
    Run(dialog, {[&] {
        EXPECT_EQ(Column(dialog, 3), std::vector<std::u16string>{start.Format()});
        EXPECT_EQ(Column(dialog, 4), std::vector<std::u16string>{u"03:20"});
        platform::PressKey(VK_ESCAPE);
    }});
}

TEST_F(AirPlayList, ByTitleAsksTheCountsFirstAndCancelListsNothing) {
    // The counts box is answered with Cancel.
    answers = {IDCANCEL};
    CAirPlayListDialog cancelled(main, 50, logdesk::kSegmentProgrammingTitled);
    EXPECT_EQ(Run(cancelled, {}), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    // The 3 with audio are 101 and 102 of item 5000 and the airplay of 5001; the 09:00 airplay has
    // no audio; 5002 is the import.
    EXPECT_EQ(boxes[0].text, u"This title has the following counts:\n\tAirplays with audio     3\n\tAirplays with no audio  1\n"
                             u"\tImports                 1\nDo you wish to continue?\n[Selecting OK will initially only get "
                             u"airplays with audio plus imports.]");
    // The low four bits hold the button set.
    EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_OKCANCEL));
    // Once cancelled, the dialog has fetched only the counts and no airplays.
    EXPECT_EQ(backend->Operations(), std::vector<std::string>{"GetCountAirplaysForTitle"});

    backend->ClearRequests();
    CAirPlayListDialog dialog(main, 50, logdesk::kSegmentProgrammingTitled);
    Run(dialog, {[&] {
        // The first fetch asks for airplays with audio only.
        EXPECT_NE(backend->LastRequest("get_all_airplays_for_title_with_audio_indicator3").find("onlyWithAudio>1<"),
                  std::string::npos);
        EXPECT_EQ(Text(GetDlgItem(dialog.m_hWnd, IDC_TITLER_CAPTION)), u"Count of rows with audio");
        EXPECT_EQ(Text(GetDlgItem(dialog.m_hWnd, IDC_VERIFIER_CAPTION)), u"Count of all rows");
        // 4 is the three airplays with audio plus the import; 5 adds the airplay without audio.
        EXPECT_EQ(Text(GetDlgItem(dialog.m_hWnd, IDC_TITLER_TEXT)), u"4");
        EXPECT_EQ(Text(GetDlgItem(dialog.m_hWnd, IDC_VERIFIER_TEXT_AIRPLAYS)), u"5");
        EXPECT_FALSE(Visible(dialog, IDC_REMOVE_AIRPLAY));
        // Most recent only: 5001, 5000's 11:00 airplay, and the import with its creation date.
        EXPECT_EQ(Column(dialog, 1), (std::vector<std::u16string>{u"5001", u"5000", u"5002"}));
        EXPECT_EQ(Column(dialog, 3)[2], logdesk::ParseXsdDateTime("2024-02-01T08:00:00").Format());
        ClickButton(dialog, IDC_MOST_RECENT_ONLY);
        ClickButton(dialog, IDC_WITH_AUDIO_ONLY);  // fetches the airplays without audio once
        // All five: every airplay of both items, and the import.
        EXPECT_EQ(Count(dialog), 5);
        ClickButton(dialog, IDC_WITH_AUDIO_ONLY);
        ClickButton(dialog, IDC_WITH_AUDIO_ONLY);
        // There are two fetches in all, the first with audio only and the second with
        // onlyWithAudio 0; the later toggles reuse what was fetched.
        EXPECT_EQ(backend->Requests("get_all_airplays_for_title_with_audio_indicator3").size(), 2u);
        EXPECT_NE(backend->LastRequest("get_all_airplays_for_title_with_audio_indicator3").find("onlyWithAudio>0<"),
                  std::string::npos);
        dialog.EndDialog(IDCANCEL);
    }});
}

TEST_F(AirPlayList, RowActionsGoThroughTheMainWindow) {
    // With view mode 2 and review row 4, the titling's update of the review list finds row 4.
    main.viewMode = 2;
    main.reviewRow = 4;
    main.duringPickList = [&] { main.current.title_id = 77; };  // what the titling leaves in the record
    CAirPlayListDialog dialog(main, 50, logdesk::kSegmentProgrammingTitled);
    Run(dialog, {[&] {
        main.calls.clear();
        ClickCell(List(dialog), 1, 2);  // 5000 at 11:00 on WBBB-AM
        ClickButton(dialog, IDC_MOST_RECENT_ONLY);
        // Clicking the row put item 5000 and title 50 in the saved record and station 102 in the
        // current one.
        EXPECT_EQ(main.saved.sonitrak_id, 5000);
        EXPECT_EQ(main.saved.title_id, 50);
        EXPECT_EQ(main.current.station_id, 102);
        // The import: no record, then a record whose playback changed it.
        ClickCell(List(dialog), 3, 1);
        // The first click on the import found no import info and gave the "Audio not found" box;
        // from here on it is found.
        main.importFound = true;
        dialog.openImportPlayback = [&](const logdesk::ImportPlaybackRequest& request) {
            EXPECT_EQ(request.stid, 5002);
            EXPECT_EQ(request.applicationName, u"LogdeskSoap");
            EXPECT_TRUE(request.recordRetitle);
            EXPECT_FALSE(request.titleStringsMode);
            EXPECT_EQ(request.parent, &dialog);
            // A retitle answered with OK, which leads to the closing SendSetReviewed4 5002 1 now.
            return logdesk::ImportPlaybackResult{IDOK, true, 51, 0};
        };
        // Return acts on the focused row, so row 3 is made focused and selected first.
        LVITEMW focus{};
        focus.state = focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageW(List(dialog), LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&focus));
        platform::PressKey(VK_RETURN);
    },
                 [&] {
                     // Keypad + is the main window's: the dialog hands it on.
                     platform::PressKey(VK_ADD);
                 },
                 [&] { dialog.EndDialog(IDCANCEL); }});
    // The titling call carries the clicked airplay's item, station and times, and FindReviewRow's
    // row 4 goes to UpdateReviewRowFields with title 77, the title the hook left.
    EXPECT_EQ(main.calls, (std::vector<std::string>{
                              "DoDayViewPickList 5000 102 03/05/2024 11:00:00 03/05/2024 12:05:07 noday noaction removed0",
                              "FindReviewRow 5000", "UpdateReviewRowFields 4 77", "GetImportInfo 5002",
                              "GetImportInfo 5002", "SendSetReviewed4 5002 1 now"}));
    EXPECT_EQ(errorBoxes, std::vector<std::u16string>{u"Audio not found for this item."});
    // Keypad + reaches the main window as ID_GO_PLUS.
    EXPECT_EQ(OwnerCommands(), std::vector<UINT>{ID_GO_PLUS});
}

TEST_F(AirPlayList, RemoveDeletesTheCheckedRowsAndAFailedRemovalPutsThemBack) {
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "refused");
        main.removeResult = removed;
        main.calls.clear();
        boxes.clear();
        // The two true flags make Remove and Retitle visible.
        CAirPlayListDialog dialog(main, 5000, 50, logdesk::kSegmentProgrammingTitled, true, true);
        const INT_PTR end = Run(dialog, {[&] {
            // This shows the 09:00 airplay too, giving three rows: 11:00, 10:00 and 09:00.
            ClickButton(dialog, IDC_WITH_AUDIO_ONLY);
            EXPECT_TRUE(Visible(dialog, IDC_REMOVE_AIRPLAY));
            // Remove is grey while no row is checked.
            EXPECT_FALSE(Enabled(dialog, IDC_REMOVE_AIRPLAY));
            ClickCell(List(dialog), 0, 0);
            ClickCell(List(dialog), 2, 0);
            // Row 1 is checked and then unchecked, leaving rows 0 and 2, the 11:00 and 09:00
            // airplays.
            ClickCell(List(dialog), 1, 0);
            ClickCell(List(dialog), 1, 0);  // unchecked again
            EXPECT_TRUE(Enabled(dialog, IDC_REMOVE_AIRPLAY));
            EXPECT_TRUE(Enabled(dialog, IDC_RETITLE_AIRPLAYS));
            // The first Remove is cancelled at the question and changes nothing; the second is
            // confirmed.
            answers = {IDCANCEL, IDOK};
            ClickButton(dialog, IDC_REMOVE_AIRPLAY);
            EXPECT_EQ(Count(dialog), 3);
            ClickButton(dialog, IDC_REMOVE_AIRPLAY);
            // A removal drops the two checked rows and leaves the 10:00 one; a refused removal
            // keeps all three.
            EXPECT_EQ(Count(dialog), removed ? 1 : 3);
            // Remove greys again only when no row is left checked.
            EXPECT_EQ(Enabled(dialog, IDC_REMOVE_AIRPLAY), !removed);
            platform::PressKey(VK_ESCAPE);
        }});
        // Only a removal that happened tells the opener to read the item again.
        EXPECT_EQ(end, removed ? IDOK : IDCANCEL);
        EXPECT_EQ(dialog.Changed(), removed);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, u"Permanently Delete the Selected Airplays?");
        // MB_DEFBUTTON2 makes Cancel the default button.
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONQUESTION | MB_OKCANCEL | MB_DEFBUTTON2));
        int checked = 0;
        for (const auto& row : dialog.Rows()) checked += row.checked;
        EXPECT_EQ(checked, removed ? 0 : 2);
        std::vector<std::string> removals;
        for (const auto& call : main.calls)
            if (call.rfind("RemoveAirplays", 0) == 0) removals.push_back(call);
        // Only the confirmed Remove calls the main window, with the checked airplays in list
        // order.
        EXPECT_EQ(removals, std::vector<std::string>{"RemoveAirplays 102@03/05/2024 11:00:00 103@03/05/2024 09:00:00"});
    }
}

TEST_F(AirPlayList, TheCloseBoxEndsWithOkOnlyAfterARowActionChangedSomething) {
    struct Case {
        const char* name;
        int row;               // 0 an airplay, 2 the import (most recent only)
        bool titlingWritten;   // what the main window's titling answers
        logdesk::ImportPlaybackResult playback;
        INT_PTR end;
    };
    // Hearing an import without retitling it, and titling that wrote nothing, both end as if
    // nothing had been done.
    const Case cases[] = {
        {"nothing done", -1, false, {}, IDCANCEL},
        {"titling wrote nothing", 0, false, {}, IDCANCEL},
        {"titling written", 0, true, {}, IDOK},
        {"import heard", 2, false, {IDOK, false, 50, 0}, IDCANCEL},
        {"import retitled", 2, false, {IDOK, true, 51, 0}, IDOK},
    };
    // The import is found in every case, so its row opens playback.
    main.importFound = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.dayViewPickListResult = c.titlingWritten;
        CAirPlayListDialog dialog(main, 50, logdesk::kSegmentProgrammingTitled);
        // Each import playback answers with the case's result.
        dialog.openImportPlayback = [&](const logdesk::ImportPlaybackRequest&) { return c.playback; };
        const INT_PTR end = Run(dialog, {[&] {
                                             if (c.row >= 0) ClickCell(List(dialog), c.row, 1);
                                         },
                                         [&] { PostMessageW(dialog.m_hWnd, WM_CLOSE, 0, 0); }});
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(dialog.Changed(), c.end == IDOK);
    }
}

// While a row action runs its pick list in front, a click on the list is eaten: the dialog sends
// the reviewer to the main window, which the pick list holds disabled, so the keys stay with the
// pick list.
TEST_F(AirPlayList, AClickWhileARowActionRunsIsEatenAndLeavesTheKeysWithThePickList) {
    CAirPlayListDialog dialog(main, 5000, 50, logdesk::kSegmentProgrammingTitled, false, true);
    int opened = 0;
    main.duringPickList = [&] {
        ++opened;
        // A visible popup owned by the main window, made active as the pick list a titling would
        // open.
        uitest::RecordingWindow pickList(main.window->m_hWnd, WS_POPUP | WS_CAPTION | WS_VISIBLE);
        SetActiveWindow(pickList.hwnd);
        SetFocus(pickList.hwnd);
        // A click on the list while the pick list is active; pumping the messages here lets it be
        // handled before the hook checks the result.
        platform::Click(List(dialog));
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        EXPECT_EQ(GetActiveWindow(), pickList.hwnd);
        EXPECT_EQ(GetFocus(), pickList.hwnd);
    };
    Run(dialog, {[&] { ClickCell(List(dialog), 0, 1); }, [&] { dialog.EndDialog(IDCANCEL); }});
    // The eaten click started no second row action.
    EXPECT_EQ(opened, 1);
}

// While a row's titling runs, the dialog stays as it is: held like a window a modal dialog holds,
// its close (a window manager's, the close box, Escape) is refused and brings the pick list
// forward, and the main window's keys it would pass on only beep; once the titling is over, the
// close ends the list with what it wrote counted.
TEST_F(AirPlayList, WhileARowsTitlingRunsTheCloseAndTheMainWindowsKeysAreRefusedAndTheWriteCounts) {
    CAirPlayListDialog dialog(main, 5000, 50, logdesk::kSegmentProgrammingTitled, false, true);
    main.dayViewPickListResult = true;
    int beeps = 0;
    platform::SetBeepHook([&](UINT) { ++beeps; });
    bool shownUnderTitling = false;
    HWND pickListWindow = nullptr, activeUnderTitling = nullptr;
    main.duringPickList = [&] {
        uitest::RecordingWindow pickList(main.window->m_hWnd, WS_POPUP | WS_CAPTION | WS_VISIBLE);
        pickListWindow = pickList.hwnd;
        SetActiveWindow(pickList.hwnd);
        // The system menu's close is sent while the titling is still running.
        SendMessageW(dialog.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        // A notification code of 1 marks the command as coming from an accelerator.
        SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_META_TITLE_PROMPT, 1), 0);  // Ctrl+T
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        shownUnderTitling = IsWindowVisible(dialog.m_hWnd) != FALSE;
        activeUnderTitling = GetActiveWindow();
    };
    const INT_PTR end = Run(dialog, {[&] { ClickCell(List(dialog), 0, 1); }, [&] { PostMessageW(dialog.m_hWnd, WM_CLOSE, 0, 0); }});
    platform::SetBeepHook(nullptr);
    EXPECT_TRUE(shownUnderTitling);
    EXPECT_EQ(activeUnderTitling, pickListWindow);
    EXPECT_EQ(beeps, 1);  // Ctrl+T's: the close of a held window only brings its holder forward
    // Ctrl+T was not passed on to the main window.
    EXPECT_EQ(OwnerCommands(), std::vector<UINT>{});
    // The close after the titling ends the list with OK, since the titling answered that it wrote.
    EXPECT_EQ(end, IDOK);
}

TEST_F(AirPlayList, ServiceFailuresReachTheOpenerAndRetitleFailuresAreShown) {
    // The airplay fetch answers with a fault, so the constructor throws before the dialog can be
    // shown.
    backend->PlanFault("get_all_airplays_for_sonitrak_id_with_audio_indicator", "busy");
    try {
        CAirPlayListDialog dialog(main, 5000, 50, logdesk::kSegmentProgrammingTitled, true, true);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // The message starts with the operation name and a gSOAP error and names the endpoint that
        // was called.
        EXPECT_EQ(std::string(error.what()).rfind("get_all_airplays_for_sonitrak_id_with_audio_indicator failed; gsoap error ", 0), 0u)
            << error.what();
        EXPECT_NE(std::string(error.what()).find(" Endpoint: http://127.0.0.1:"), std::string::npos);
    }
    // An HTTP 503 on the counts request also makes the constructor throw.
    backend->PlanHttpError("GetCountAirplaysForTitle", 503);
    EXPECT_THROW(CAirPlayListDialog(main, 50, logdesk::kSegmentProgrammingTitled), std::runtime_error);
    backend.reset();  // the back-end is gone
    EXPECT_THROW(CAirPlayListDialog(main, 5000, 50, logdesk::kSegmentProgrammingTitled, true, true), std::runtime_error);
}

TEST_F(AirPlayList, AComErrorWhileFetchingIsShownOverTheWindowInFrontAndTheListStillOpens) {
    // A window in front of the main window, as the review dialog the list is opened from.
    uitest::RecordingWindow front(main.window->m_hWnd, WS_POPUP | WS_VISIBLE);
    SetActiveWindow(front.hwnd);
    // Each progress step raises E_FAIL as a COM error, which fails the fetch.
    main.duringProgressStep = [] { _com_issue_error(E_FAIL); };
    CAirPlayListDialog dialog(main, 5000, 50, logdesk::kSegmentProgrammingTitled, false, false);
    // Cleared so the run below isn't failed by it.
    main.duringProgressStep = nullptr;
    ASSERT_EQ(boxes.size(), 1u) << boxes.Described();
    EXPECT_EQ(boxes[0].caption, u"AirPlay List Generation Error");
    EXPECT_EQ(boxes[0].text, static_cast<const char16_t*>(nfutil::ComErrorText(_com_error(E_FAIL))));
    EXPECT_EQ(boxes[0].owner, front.hwnd) << "the box belongs to the main window a dialog holds";
    // The list still opens and ends normally after the error.
    EXPECT_EQ(Run(dialog, {[&] { dialog.EndDialog(IDCANCEL); }}), IDCANCEL);
}

TEST_F(AirPlayList, SpaceOnTheListResumesThenPausesTheDayViewAndTheWindowKeepsItsFirstSizeAndItsLayoutWhenMinimised) {
    CAirPlayListDialog dialog(main, 5000, 50, logdesk::kSegmentProgrammingTitled, false, false);
    Run(dialog, {[&] {
                     main.calls.clear();
                     // The first Space resumes the day view's playback and the second pauses it.
                     platform::PressKey(VK_SPACE);
                 },
                 [&] { platform::PressKey(VK_SPACE); },
                 [&] {
                     RECT first;
                     GetWindowRect(dialog.m_hWnd, &first);
                     // Asked to shrink to 100 by 100, the window keeps its first width.
                     MoveWindow(dialog.m_hWnd, 0, 0, 100, 100, TRUE);
                     RECT now;
                     GetWindowRect(dialog.m_hWnd, &now);
                     EXPECT_EQ(now.right - now.left, first.right - first.left);
                     RECT list;
                     GetWindowRect(List(dialog), &list);
                     // Restored, the list is as it was and goes on following the window.
                     ExpectMinimisingKeepsTheSizeOf(dialog.m_hWnd, List(dialog));
                     // Growing the window by 40 by 30 grows the list by exactly the same amounts.
                     MoveWindow(dialog.m_hWnd, 0, 0, first.right - first.left + 40, first.bottom - first.top + 30, TRUE);
                     RECT wider;
                     GetWindowRect(List(dialog), &wider);
                     EXPECT_EQ(wider.right - wider.left, list.right - list.left + 40);
                     EXPECT_EQ(wider.bottom - wider.top, list.bottom - list.top + 30);
                     dialog.EndDialog(IDCANCEL);
                 }});
    EXPECT_EQ(main.calls, (std::vector<std::string>{"ResumePlayback", "PausePlayback"}));
}

}  // namespace
