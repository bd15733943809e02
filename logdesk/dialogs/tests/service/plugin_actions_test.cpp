// The review dialogs with the scripted pick-list plug-ins: the airplay list's Re-title, the
// meta-title dialog's Ctrl+R through a plug-in, and the import playback's own plug-in set-up.
#include <gtest/gtest.h>

#include "comdef.h"
#include "commctrl.h"
#include "logdesk/dialogs/AirPlayListDialog.h"
#include "logdesk/dialogs/ImportPlayback.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "netlisten_peer/netlisten_peer.h"
#include "objbase.h"
#include "picklist_peer/picklist_peer.h"
#include "service_dialog_fixture.h"
#include "ui_platform.h"

namespace {

using dialogtest::ServiceDialogTest;
using picklistpeer::PickListPeer;
using picklistpeer::Side;

// Adds a COM apartment to the service fixture, plus a music and a spot pick-list peer that record
// calls and answer with queued results, and the two pick-list COM objects created by ProgID, which
// main receives as its music and spot plug-ins.
class PlugInActions : public ServiceDialogTest {
protected:
    // The base SetUp runs first so backend exists for the seeding script, and COM is initialised
    // before either CreateInstance; a failed ASSERT here ends SetUp, and gtest then skips the test
    // body.
    void SetUp() override {
        ServiceDialogTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        music = std::make_unique<PickListPeer>(Side::Music);
        spot = std::make_unique<PickListPeer>(Side::Spot);
        musicObject.CreateInstance(u"Orvix.SonitrakMusicPickListSoap");
        spotObject.CreateInstance(u"Orvix.SonitrakSpotsPickListSoap");
        ASSERT_TRUE(musicObject && spotObject);
        main.music = musicObject;
        main.spot = spotObject;
        // Seeds titles 50 and 51, sonitrak id 5000 on title 50, and airplays 101 and 102 both on
        // 5000, so the airplay list for 5000 opens with two rows.
        backend->Db().ExecuteScript(R"SQL(
INSERT INTO titles VALUES(50, 1, 'Test Song', 'Test Artist', 9), (51, 1, 'Other Song', 'Other Artist', 0);
INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id) VALUES(5000, 1, 50);
INSERT INTO airplays VALUES(101, '2024-03-05 10:00:00', '2024-03-05 10:03:20', 5000, 1, 50, 1),
 (102, '2024-03-05 11:00:00', '2024-03-05 12:05:07', 5000, 1, 50, 1);
)SQL");
    }
    // Undoes SetUp in reverse: every COM pointer, including the copies in main, is released before
    // CoUninitialize, because interfaces must not outlive the apartment; the base fixture goes
    // last.
    void TearDown() override {
        main.music = main.spot = nullptr;
        musicObject = nullptr;
        spotObject = nullptr;
        music.reset();
        spot.reset();
        CoUninitialize();
        ServiceDialogTest::TearDown();
    }
    static HWND List(CDialog& d, int id) { return GetDlgItem(d.m_hWnd, id); }

    std::unique_ptr<PickListPeer> music, spot;
    ISonitrakPickListPtr musicObject, spotObject;
};

TEST_F(PlugInActions, RetitleMovesEachCheckedAirplayToOneNewItemAndAFailedMoveStaysChecked) {
    // Each case queues the plug-in's answer as action and title; createFails and a nonzero moves
    // plan faults on the two back-end calls, and creates, moves and rowsLeft are the expected
    // request counts and rows left after the click.
    struct Case {
        const char* name;
        LONG action, title;
        bool createFails;
        size_t creates, moves;
        size_t rowsLeft;
    };
    // Only a music answer with a new title, 51, asks for a new item; the spot answer and the
    // unchanged title 50 send nothing and leave both rows.
    const Case cases[] = {
        {"spot title", PickListSpotTitled, 51, false, 0, 0, 2},
        {"same title", PickListMusicTitled, 50, false, 0, 0, 2},
        {"no new item", PickListMusicTitled, 51, true, 1, 0, 2},
        {"moved, the first move refused", PickListMusicTitled, 51, false, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database and one request recorder, so requests and boxes are cleared
        // here, and the moved airplay is put back at the end of its case.
        backend->ClearRequests();
        boxes.clear();
        // Queued before the dialog runs, because the Re-title click inside the step opens the
        // plug-in, which takes this answer.
        music->QueueDialogEnd({c.action, c.title});
        if (c.createFails) backend->PlanFault("CreateNewSTIDForRetitles");
        // The planned fault refuses the first ChangeAirplaySTID request. The checks below show
        // that this was airplay 102, which stays listed and checked, while airplay 101's request,
        // the last one, went through.
        if (c.moves) backend->PlanFault("ChangeAirplaySTID");
        CAirPlayListDialog dialog(main, 5000, 50, logdesk::kSegmentProgrammingTitled, true, true);
        const INT_PTR end = Run(dialog, {[&] {
            // Clicking column 0 of rows 0 and 1 checks both airplays, so the re-title applies to
            // each of them.
            ClickCell(List(dialog, IDC_AIRPLAY_ROWS), 0, 0);
            ClickCell(List(dialog, IDC_AIRPLAY_ROWS), 1, 0);
            SendMessageW(GetDlgItem(dialog.m_hWnd, IDC_RETITLE_AIRPLAYS), BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessageW(List(dialog, IDC_AIRPLAY_ROWS), LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(c.rowsLeft));
            PostMessageW(dialog.m_hWnd, WM_CLOSE, 0, 0);  // the close box
        }});
        // A row that moved is a change the opener reads again.
        EXPECT_EQ(end, c.rowsLeft < 2 ? IDOK : IDCANCEL);
        // Every case opens the plug-in on title 50, including the cases that change nothing; the
        // calls are cleared so the next case sees only its own.
        EXPECT_EQ(music->CallsNamed({"EditElement"}), "EditElement(50)");
        music->ClearCalls();
        EXPECT_EQ(backend->Requests("CreateNewSTIDForRetitles").size(), c.creates);
        EXPECT_EQ(backend->Requests("ChangeAirplaySTID").size(), c.moves);
        if (c.creates) {
            // user_id 1 comes from the main.rights value set in the fixture's SetUp, and
            // old_sonitrak_id is the item the dialog was opened on.
            const std::string create = backend->LastRequest("CreateNewSTIDForRetitles");
            for (const char* member : {"segment_type_id>1<", "title_id>51<", "old_sonitrak_id>5000<", "user_id>1<",
                                       "application_name>LogdeskSoap<"})
                EXPECT_NE(create.find(member), std::string::npos) << member;
        }
        if (c.createFails) {
            ASSERT_EQ(boxes.size(), 1u);
            // rfind with position 0 matches only at the start, so this checks that the message
            // begins with the prefix, whatever error text follows.
            EXPECT_EQ(boxes[0].text.rfind(u"Create new sonitrak ID for retitles failed.\r\ngsoap error ", 0), 0u);
        }
        if (c.moves) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text.rfind(u"Change airplay STID failed.\r\ngsoap error ", 0), 0u);
            // The database row holds 2024-03-05 10:00:00; the request carries it as
            // month/day/year, 03/05/2024 10:00:00, which is airplay 101's start.
            EXPECT_NE(backend->LastRequest("ChangeAirplaySTID").find("dtStartTimeStr>03/05/2024 10:00:00<"), std::string::npos);
            ASSERT_EQ(dialog.Rows().size(), 1u);
            EXPECT_TRUE(dialog.Rows()[0].checked);
            EXPECT_EQ(dialog.Rows()[0].airplay.station_id, 102);
            // The back-end moved the other airplay; put it back for the next case.
            backend->Db().Execute("UPDATE airplays SET sonitrak_id = 5000 WHERE station_id = 101");
        }
    }
}

// Ctrl+R on the first row, then a button in the prompt that comes up, runs the plug-in. Its answer
// is sent as one RetitleSonitrakIDAndDescendants request, or an error box is shown when the answer
// is only partly titled.
TEST_F(PlugInActions, MetaTitleRetitleTakesThePlugInsAnswer) {
    backend->Db().ExecuteScript("INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id) VALUES(5001, 1, 50);");
    struct Case {
        const char* name;
        int button;
        LONG action, title;
        const char* sent;  // the type and title sent, or nullptr for none
        const char* edited;
    };
    const Case cases[] = {
        {"music titled", IDC_RETITLE_MUSIC, PickListMusicTitled, 51, "newSegmentType>1<", "EditElement(50)"},
        {"spot titled: another kind starts from no title", IDC_RETITLE_SPOT, PickListSpotTitled, 61,
         "newSegmentType>17<", "EditElement(0)"},
        {"junk from the plug-in", IDC_RETITLE_MUSIC, PickListJunk, 0, "newSegmentType>9<", "EditElement(50)"},
        {"partly titled", IDC_RETITLE_MUSIC, PickListMusicNoTitle, 0, nullptr, "EditElement(50)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend->ClearRequests();
        boxes.clear();
        (c.button == IDC_RETITLE_SPOT ? spot : music)->QueueDialogEnd({c.action, c.title});
        CMetaTitleDlg dialog(main, 9, musicObject, spotObject, true);
        Run(dialog, {[&] {
                         LVITEMW first{};
                         // wParam 0 targets the first row, and the mask makes both bits take
                         // effect, so Ctrl+R acts on a row that is selected and focused.
                         first.state = first.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
                         SendMessageW(List(dialog, IDC_META_TITLE_ITEMS), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
                         // The next step looks the button up in the active window, the prompt this
                         // key opened, not in the dialog itself.
                         platform::PressKey('R', {VK_CONTROL});
                     },
                     [&] { SendMessageW(GetDlgItem(GetActiveWindow(), c.button), BM_CLICK, 0, 0); },
                     [&] { dialog.EndDialog(IDCANCEL); }});
        // This is the peer the answer was queued on; a spot answer edits element 0, where a music
        // answer edits 50.
        auto& peer = c.button == IDC_RETITLE_SPOT ? spot : music;
        EXPECT_EQ(peer->CallsNamed({"EditElement"}), c.edited);
        peer->ClearCalls();
        EXPECT_EQ(backend->Requests("RetitleSonitrakIDAndDescendants").size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_NE(backend->LastRequest("RetitleSonitrakIDAndDescendants").find(c.sent), std::string::npos);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, u"You must either select Junk or give a full title to the item.");
            EXPECT_EQ(boxes[0].caption, u"Error retitling item");
        }
        // A sent re-title can change 5000 or 5001 in the database, so both are reset to type 1 and
        // title 50 and each case starts from the same state.
        backend->Db().Execute("UPDATE sonitrak_ids SET segment_type_id = 1, title_id = 50 WHERE sonitrak_id IN (5000, 5001)");
    }
}

// The import dialog sets up its own pick-list by segment type: type 1 uses the music peer, and
// types 17 and 2 use the spot peer. Each peer is owned by the dialog's window and gets title
// creation switched on.
TEST_F(PlugInActions, ImportPlaybackSetsUpItsOwnPlugInByTypeAndHandsItTheDialogWindow) {
    netlistenpeer::NetlistenPeer player;
    backend->Db().Execute("INSERT INTO item_audio VALUES(7000, 0, NULL)");
    struct Case {
        int type;
        PickListPeer* peer;
        std::string order;
    };
    // Type 2's empty order leaves the call sequence unchecked; its owner, password and
    // title-creation checks below still run.
    const Case cases[] = {
        {1, music.get(),
         "put_wsSite; put_wsUserName; put_wsPassword; put_EnableTitleCreation; InitParameter; put_EnableTitling"},
        {17, spot.get(),
         "put_wsSite; put_wsUserName; put_wsPassword; put_EnableTitleCreation; put_EnableClassCreation; InitParameter; "
         "put_EnableTitling; put_PromptForDR"},
        {2, spot.get(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        music->ClearCalls();
        spot->ClearCalls();
        logdesk::ImportInfo info;
        info.sonitrak_id = 7000;
        info.segment_type_id = logdesk::SegmentTypeOf(c.type);
        CImportPlayback dialog(7000, info, true, 1, u"LogdeskSoap", true, false, main.window);
        HWND window = nullptr;
        Run(dialog, {[&] {
            // Captured while the dialog is up, because once DoModal has returned m_hWnd no longer
            // names a window.
            window = dialog.m_hWnd;
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_EDIT)));
            dialog.EndDialog(IDOK);
        }});
        std::string order;
        // Builds the call names in order, dropping put_ElementTime calls wherever they fall and
        // cutting each call at its first '(', so put_wsSite(...) becomes put_wsSite.
        for (const std::string& call : c.peer->Calls()) {
            if (call.rfind("put_ElementTime", 0) == 0) continue;
            order += (order.empty() ? "" : "; ") + call.substr(0, call.find('('));
        }
        if (!c.order.empty()) {
            EXPECT_EQ(order, c.order);
        }
        // The plug-in's owner is the import dialog's own window, not the main.window passed to the
        // constructor.
        EXPECT_EQ(c.peer->Owner(), window);
        EXPECT_NE(c.peer->CallsNamed({"put_wsPassword"}).find("***"), std::string::npos);
        EXPECT_EQ(c.peer->CallsNamed({"put_EnableTitleCreation"}), "put_EnableTitleCreation(1)");
    }
    // With the music peer refusing its interface, a programming-titled import fails in DoModal
    // with a _com_error of E_POINTER, which Run carries out of its bounded call and rethrows here.
    music->RefuseInterface(true);
    logdesk::ImportInfo info;
    info.segment_type_id = logdesk::kSegmentProgrammingTitled;
    CImportPlayback refused(7000, info, true, 1, u"LogdeskSoap", true, false, main.window);
    try {
        Run(refused, {});
        ADD_FAILURE() << "no error";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
}

}  // namespace
