// The import playback dialog's Edit: the exact writes of an applied retitle (retitle, productivity
// record, track map, direct-response flag), what ends an edit without a write, the title's strings
// reloaded, no way out but OK after a change, and the title-strings edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "logdesk/dialogs/ImportPlayback.h"
#include "netlisten_peer/netlisten_peer.h"
#include "objbase.h"
#include "picklist_peer/picklist_peer.h"
#include "service_dialog_fixture.h"
#include "ui_platform.h"

namespace {

using dialogtest::ServiceDialogTest;
using picklistpeer::DialogEnd;
using picklistpeer::PickListPeer;
using picklistpeer::Side;

// Fixture for the Edit tests: a COM apartment, one pick-list peer per side, and item 7000 seeded
// with an empty audio row and a sonitrak row whose title is 42 and track map is 4. The test's type
// picks the peer: 1 drives the music peer, any other type the spot peer.
class ImportEdit : public ServiceDialogTest {
protected:
    void SetUp() override {
        ServiceDialogTest::SetUp();
        // COM is started before the peers are made, and TearDown releases both peers before
        // CoUninitialize, the reverse order.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        music = std::make_unique<PickListPeer>(Side::Music);
        spot = std::make_unique<PickListPeer>(Side::Spot);
        // The audio row has 0 bytes and no seconds, which the playback tests show counts as no
        // audio, so OK is usable at once and no playback has to be waited for. Title 42 matches
        // the record's song_songID.
        backend->Db().ExecuteScript(
            "INSERT INTO item_audio VALUES(7000, 0, NULL);"
            "INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, audio_track_map_id, source_type) "
            "VALUES(7000, 1, 42, 4, 'import');");
    }
    void TearDown() override {
        music.reset();
        spot.reset();
        CoUninitialize();
        ServiceDialogTest::TearDown();
    }
    // Fills both the song and the spot fields, so one record serves every type. Only
    // segment_type_id changes with the type.
    static logdesk::ImportInfo Record(int type) {
        logdesk::ImportInfo info;
        info.sonitrak_id = 7000;
        info.segment_type_id = logdesk::SegmentTypeOf(type);
        info.song_songID = 42;
        info.spot_accountID = 77;
        info.song_artistName = u"River Choir";
        info.spot_accountName = u"Harbour Motors";
        return info;
    }
    // Substring match on the last request of that operation, so a fragment such as "user_id>1<"
    // pins one element's value.
    bool Has(const char* operation, const std::string& member) {
        return backend->LastRequest(operation).find(member) != std::string::npos;
    }
    std::unique_ptr<PickListPeer> music, spot;
};

// Each case is one Edit: which peer ends how, whether the retitle is recorded, the answer to the
// confirmation box, a planned service fault, whether the dialog counts as changed, and the service
// operations in order.
TEST_F(ImportEdit, AnAppliedEditWritesExactlyWhatItChangedAndOnlyOkCloses) {
    struct Case {
        const char* name;
        int type;
        DialogEnd end;
        bool recordRetitle;
        int answer;
        bool retitleFails;
        bool changed;
        std::vector<std::string> sent;  // operations besides the audio fetch, in order
    };
    // Worked cases: a song ending on title 43 with 5 is confirmed, retitled, recorded, and its
    // track map set to 5. Ending on the current title 42 only fetches the map. A music end on a
    // spot peer (type 17) sends nothing. Refusing the box (IDCANCEL) stops after the fetch. A
    // failing retitle sends no productivity record and leaves the dialog unchanged.
    const Case cases[] = {
        {"song retitled", 1, {PickListMusicTitled, 43, false, std::nullopt, 5}, true, IDOK, false, true,
         {"GetAudioTrackMapIDForSonitrakID", "retitle_sonitrak_id5", "insert_productivity_item5",
          "SetAudioTrackMapIDForSonitrakID"}},
        {"spot 19 retitled, DR set", 19, {PickListSpotTitled, 78, false, true}, true, IDOK, false, true,
         {"SetIsDRForSonitrakIDWithProductivity", "retitle_sonitrak_id5", "insert_productivity_item5"}},
        {"same title: nothing asked", 1, {PickListMusicTitled, 42}, true, IDOK, false, false, {"GetAudioTrackMapIDForSonitrakID"}},
        {"a song for a spot: nothing asked", 17, {PickListMusicTitled, 43}, true, IDOK, false, false, {}},
        {"refused", 1, {PickListMusicTitled, 43}, true, IDCANCEL, false, false, {"GetAudioTrackMapIDForSonitrakID"}},
        {"no retitle recorded", 1, {PickListMusicTitled, 43, false, std::nullopt, 4}, false, IDOK, false, true,
         {"GetAudioTrackMapIDForSonitrakID"}},
        {"retitle refused by the service", 1, {PickListMusicTitled, 43}, true, IDOK, true, false,
         {"GetAudioTrackMapIDForSonitrakID", "retitle_sonitrak_id5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes and answers are reset per case. The single answer replies to the confirmation box.
        boxes.clear();
        answers = {c.answer};
        (c.type == 1 ? music : spot)->QueueDialogEnd(c.end);
        // Both peers get fields on every case, so whichever side the type picks has titles 43 or
        // 78 to offer.
        music->SetFields(43, {u"New Artist", u"New Title"});
        spot->SetFields(78, {u"New Account", u"New Parent", u"New Class"});
        if (c.retitleFails) backend->PlanFault("retitle_sonitrak_id5");
        // The 1 and "LogdeskSoap" show up in the productivity record as user_id and
        // application_name. The flag after them decides whether the retitle is recorded. The last
        // bool false keeps the normal layout, where Cancel is shown.
        CImportPlayback dialog(7000, Record(c.type), true, 1, u"LogdeskSoap", c.recordRetitle, false, main.window);
        // The previous case may have written map 5, so each case puts map 4 back before the Edit
        // runs.
        backend->Db().Execute("UPDATE sonitrak_ids SET audio_track_map_id = 4 WHERE sonitrak_id = 7000");
        std::vector<std::function<void()>> steps = {[&] {
            // Requests are cleared just before the click, so LastRequest sees only what this Edit
            // sent.
            backend->ClearRequests();
            SendMessageW(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_EDIT), BM_CLICK, 0, 0);
            // Cancel is disabled exactly when the Edit changed something.
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDCANCEL)) == FALSE, c.changed);
            // The close box acts as Cancel. After a change it is refused, so a second step must
            // press OK. Without a change, EndDialog(IDCANCEL) ends the dialog directly.
            if (c.changed)
                SendMessageW(dialog.m_hWnd, WM_CLOSE, 0, 0);  // the close box is Cancel: refused after a change
            else
                dialog.EndDialog(IDCANCEL);
        }};
        if (c.changed) steps.push_back([&] {
            EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
            SendMessageW(GetDlgItem(dialog.m_hWnd, IDOK), BM_CLICK, 0, 0);
        });
        // The run's result ties the end code to the change: IDOK only after a change, IDCANCEL
        // otherwise.
        EXPECT_EQ(Run(dialog, steps), c.changed ? IDOK : IDCANCEL);
        std::vector<std::string> sent;
        for (const auto& operation : backend->Operations())
            if (operation != "NR_Get_Audio_From_Fingerprints") sent.push_back(operation);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(dialog.IsChanged(), c.changed);
        // For the type-19 spot the record carries old segment type 17, not 19.
        if (std::find(sent.begin(), sent.end(), "insert_productivity_item5") != sent.end()) {
            for (const char* member : {"change_info>12<", "user_id>1<", "set_reviewed>0<", "application_name>LogdeskSoap<",
                                       "old_audio_start_time_string>12/30/1899 00:00:00<", "new_review_status>0<"})
                EXPECT_TRUE(Has("insert_productivity_item5", member)) << member;
            EXPECT_TRUE(Has("insert_productivity_item5", c.type == 1 ? "old_segment_type_id>1<" : "old_segment_type_id>17<"));
        }
        // The song's new title is 43 even when no retitle is recorded. The track map is written as
        // 5 only when it is.
        if (c.type == 1 && c.changed) {
            EXPECT_EQ(dialog.GetTitleID(), 43);
            if (c.recordRetitle) {
                EXPECT_TRUE(Has("SetAudioTrackMapIDForSonitrakID", "audioTrackMapID>5<"));
            }
        }
        // The spot's DR flag goes out as -1, and the dialog reports both the flag and title 78.
        if (c.type == 19 && c.changed) {
            EXPECT_TRUE(Has("SetIsDRForSonitrakIDWithProductivity", "isDR>-1<"));
            EXPECT_EQ(dialog.GetTitleID(), 78);
            EXPECT_EQ(dialog.GetIsDR(), -1);
        }
        // Two boxes: the confirmation first, then the error, which begins with the operation name,
        // a CRLF and "gsoap error ".
        if (c.retitleFails) {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].text.rfind(u"retitle_sonitrak_id5 failed\r\ngsoap error ", 0), 0u);
        }
        // Peer call logs are cleared so the next case's checks see only its own calls.
        music->ClearCalls();
        spot->ClearCalls();
    }
}

// A close asked while the Edit is inside the dialog's own plug-in (a window manager's close of the
// held dialog, or Cancel reaching it) leaves the dialog and its plug-in as they are, and brings
// the plug-in's dialog forward: the edit goes on and writes its retitle, and only OK ends after it.
TEST_F(ImportEdit, ACloseAskedDuringTheEditLeavesThePlugInAndTheRetitleIsWritten) {
    answers = {IDOK};
    music->QueueDialogEnd({PickListMusicTitled, 43, false, std::nullopt, 5});
    music->SetFields(43, {u"New Artist", u"New Title"});
    CImportPlayback dialog(7000, Record(1), true, 1, u"LogdeskSoap", true, false, main.window);
    bool shownUnderEdit = false;
    HWND pickList = nullptr, activeUnderEdit = nullptr;
    // Runs while the plug-in's dialog is open inside the Edit click: it sends both kinds of close
    // to the held dialog, records what is shown and active, then lets the plug-in finish.
    music->WhenDialogOpens([&](HWND opened) {
        pickList = opened;
        SendMessageW(dialog.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        shownUnderEdit = IsWindowVisible(dialog.m_hWnd) != FALSE;
        activeUnderEdit = GetActiveWindow();
        music->EndOpenDialog();
    });
    EXPECT_EQ(Run(dialog, {[&] {
                  backend->ClearRequests();
                  SendMessageW(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_EDIT), BM_CLICK, 0, 0);
                  EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
                  SendMessageW(GetDlgItem(dialog.m_hWnd, IDOK), BM_CLICK, 0, 0);
              }}),
              IDOK);
    EXPECT_TRUE(shownUnderEdit);
    // The close requests brought the plug-in's dialog to the front instead of ending anything.
    EXPECT_EQ(activeUnderEdit, pickList);
    EXPECT_TRUE(Has("retitle_sonitrak_id5", ">43<")) << backend->LastRequest("retitle_sonitrak_id5");
    EXPECT_EQ(dialog.GetTitleID(), 43);
    EXPECT_TRUE(dialog.IsChanged());
}

// Writes that end no edit question still reach the opener: Escape and the close box are held
// until OK ends the dialog, in title-strings mode (Cancel hidden) as after a DR flag alone.
TEST_F(ImportEdit, AfterAnyWriteOnlyOkEndsTheDialog) {
    struct Case {
        const char* name;
        int type;
        bool titleStrings;
        DialogEnd end;
        bool changed;
        int isDR;
        std::vector<std::string> sent;
    };
    // Title strings: editing title 42's strings writes nothing through the service, yet the dialog
    // counts as changed. DR alone: a skip that sets DR writes only the flag, leaves IsChanged
    // false, and still makes OK the only way out.
    const Case cases[] = {
        {"title strings edited", 1, true, {PickListMusicTitled, 42}, true, 0, {}},
        {"DR flag alone", 17, false, {PickListSkip, 77, false, true}, false, -1, {"SetIsDRForSonitrakIDWithProductivity"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        answers = {IDOK};
        (c.type == 1 ? music : spot)->QueueDialogEnd(c.end);
        music->SetFields(42, {u"Renamed Choir", u"Blue Water"});
        logdesk::ImportInfo info = Record(c.type);
        // IsDR starts at 0, so in the DR case GetIsDR moving to -1 shows the write.
        info.IsDR = 0;
        CImportPlayback dialog(7000, info, true, 1, u"LogdeskSoap", true, c.titleStrings, main.window);
        const INT_PTR end = Run(dialog, {[&] {
            backend->ClearRequests();
            SendMessageW(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_EDIT), BM_CLICK, 0, 0);
            // Focus goes to OK so that Escape reaches the dialog as a keyboard cancel, not through
            // an edit field.
            SetFocus(GetDlgItem(dialog.m_hWnd, IDOK));
            platform::PressKey(VK_ESCAPE);
        },
                                         [&] {
                                             EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd)) << "Escape was held";
                                             SendMessageW(dialog.m_hWnd, WM_CLOSE, 0, 0);
                                         },
                                         [&] {
                                             EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd)) << "the close box was held";
                                             SendMessageW(GetDlgItem(dialog.m_hWnd, IDOK), BM_CLICK, 0, 0);
                                         }});
        EXPECT_EQ(end, IDOK);
        EXPECT_EQ(dialog.IsChanged(), c.changed);
        EXPECT_EQ(dialog.GetIsDR(), c.isDR);
        std::vector<std::string> sent;
        for (const auto& operation : backend->Operations())
            if (operation != "NR_Get_Audio_From_Fingerprints") sent.push_back(operation);
        EXPECT_EQ(sent, c.sent);
        music->ClearCalls();
        spot->ClearCalls();
    }
}

// A player failing in a tick that comes while the Edit is inside the plug-in says so over the
// plug-in's dialog, the window in front: owned by it, the box holds it as a modal box holds its
// owner, rather than leaving it live beside the box. The edit then goes on.
TEST_F(ImportEdit, APlayerFailingDuringTheEditSaysSoOverThePlugInsDialog) {
    // Ten seconds of audio make the dialog create a player, so a tick has a player to query.
    backend->Db().Execute("INSERT OR REPLACE INTO item_audio VALUES(7000, NULL, '10.1')");
    netlistenpeer::NetlistenPeer player;
    CImportPlayback dialog(7000, Record(1), true, 1, u"LogdeskSoap", true, false, main.window);
    HWND pickList = nullptr;
    music->WhenDialogOpens([&](HWND opened) {
        pickList = opened;
        // The failure is planned inside the plug-in's dialog, so the error box appears while that
        // dialog is in front.
        player.FailNext("get_PlayedFraction", E_FAIL);
        SendMessageW(dialog.m_hWnd, WM_TIMER, IDT_IMPORT_POSITION, 0);
        music->EndOpenDialog();
    });
    Run(dialog, {[&] {
        SendMessageW(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_EDIT), BM_CLICK, 0, 0);
        dialog.EndDialog(IDOK);
    }});
    ASSERT_NE(pickList, nullptr) << "the plug-in's dialog never opened";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, pickList) << "the box does not hold the plug-in's dialog";
    EXPECT_EQ(player.ObjectsAlive(), 0) << "the broken player is let go";
}

TEST_F(ImportEdit, TitleStringsEditAsksThenReloadsTheFields) {
    // IDCANCEL refuses the confirmation, so no plug-in end is queued and nothing is edited. IDOK
    // accepts, and the queued end applies.
    for (int answer : {IDCANCEL, IDOK}) {
        boxes.clear();
        answers = {answer};
        music->SetFields(42, {u"Renamed Choir", u"Blue Water"});
        if (answer == IDOK) music->QueueDialogEnd({PickListMusicTitled, 42});  // anything but -1 applies
        CImportPlayback dialog(7000, Record(1), true, 1, u"LogdeskSoap", true, true, main.window);
        Run(dialog, {[&] {
            SendMessageW(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_EDIT), BM_CLICK, 0, 0);
            // The first value reloads from the peer's fields for 42 only when the edit was
            // accepted. Otherwise it keeps the record's artist.
            EXPECT_EQ(Text(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_FIRST_VALUE)), answer == IDOK ? u"Renamed Choir" : u"River Choir");
            dialog.EndDialog(IDOK);
        }});
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].text, u"Are you sure you want to change the strings for TitleID 42 for ALL fingerprints using this TitleID?");
        EXPECT_EQ(dialog.IsChanged(), answer == IDOK);
        // The plug-in's string editor is called once, with title 42, only on acceptance.
        EXPECT_EQ(music->CallsNamed({"EditElementFields"}), answer == IDOK ? "EditElementFields(42)" : "");
        music->ClearCalls();
    }
}

}  // namespace
