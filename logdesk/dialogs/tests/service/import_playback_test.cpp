// The import playback dialog against the back-end's audio and the scripted Netlisten player:
// OK state and duration by the audio handed over, ticks, the playback keys and hook messages,
// the two field layouts and their copy, and initialisation failures.
#include <gtest/gtest.h>

#include "comdef.h"
#include "logdesk/dialogs/ImportPlayback.h"
#include "logdesk/resources/resource.h"
#include "netlisten_peer/netlisten_peer.h"
#include "objbase.h"
#include "service_dialog_fixture.h"
#include "ui_platform.h"

namespace {

using dialogtest::ServiceDialogTest;

// Fixture for the playback tests: a COM apartment plus the scripted player peer, which records
// calls, can fail chosen calls and counts live objects. Helpers plan the item's audio row, build
// song and spot records, and read controls.
class ImportPlayback : public ServiceDialogTest {
protected:
    void SetUp() override {
        ServiceDialogTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // The peer is made after COM starts, and is reset before CoUninitialize in TearDown.
        player = std::make_unique<netlistenpeer::NetlistenPeer>();
    }
    void TearDown() override {
        player.reset();
        CoUninitialize();
        ServiceDialogTest::TearDown();
    }
    // Audio for item 7000: -1 none at all, else exactly `bytes` bytes, or `seconds` of GSM.
    void PlanAudio(int bytes, double seconds = 0) {
        // With no bytes and no seconds nothing is written, so the test that needs an explicit
        // empty row inserts one itself.
        if (bytes < 0 && seconds == 0) return;
        // Negative bytes become NULL. Seconds are stored as text from std::to_string, so 10.1 is
        // written as "10.100000".
        backend->Db().Execute("INSERT OR REPLACE INTO item_audio VALUES(7000, ?, ?)",
                              {bytes >= 0 ? backend::Int(bytes) : backend::Value(), seconds > 0 ? backend::Text(std::to_string(seconds)) : backend::Value()});
    }
    // The song record sets IsDR to 1, yet the dialog reports 0 for songs. The track map 9 is shown
    // in the value field 16 places after the first.
    static logdesk::ImportInfo Song() {
        logdesk::ImportInfo info = SongImport();
        info.titler = u"Demo Reviewer";
        info.source_type = u"import";
        info.song_AudioTrackMapID = 9;
        info.IsDR = 1;
        return info;
    }
    // Spot records carry IsDR -1. The dialog keeps it for types 17 and 49, but reports 0 for type
    // 9.
    static logdesk::ImportInfo Spot(int type) {
        logdesk::ImportInfo info;
        info.sonitrak_id = 7000;
        info.segment_type_id = logdesk::SegmentTypeOf(type);
        info.spot_accountID = 77;
        info.spot_accountName = u"Harbour Motors";
        info.spot_net_spot_title = u"Winter Sale";
        info.spot_company_name = u"Harbour Group";
        info.IsDR = -1;
        return info;
    }
    static std::u16string Item(CDialog& d, int id) { return Text(GetDlgItem(d.m_hWnd, id)); }
    static bool OkEnabled(CDialog& d) { return IsWindowEnabled(GetDlgItem(d.m_hWnd, IDOK)) != FALSE; }

    std::unique_ptr<netlistenpeer::NetlistenPeer> player;
};

TEST_F(ImportPlayback, TheAudioHandedOverDecidesOkAndTheDuration) {
    struct Case {
        const char* name;
        int bytes;
        double seconds;
        bool played;
        const char16_t* duration;
        size_t handedOver;  // the bytes the player was given
    };
    // The threshold is 33 bytes: 32 bytes are never handed to the player, and 33 are handed over
    // whole but still show a zero duration. Ten seconds of GSM show as 00:00:10.
    const Case cases[] = {
        {"no audio", -1, 0, false, u"00:00:00", 0},
        {"32 bytes", 32, 0, false, u"00:00:00", 0},
        {"33 bytes", 33, 0, true, u"00:00:00", 33},
        {"ten seconds of GSM", -1, 10.1, true, u"00:00:10", 556 * 33},  // 556 whole frames of 160 samples
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty audio table so no earlier row is left over.
        backend->Db().Execute("DELETE FROM item_audio");
        if (c.bytes < 0 && c.seconds == 0)
            backend->Db().Execute("INSERT INTO item_audio VALUES(7000, 0, NULL)");
        else
            PlanAudio(c.bytes, c.seconds);
        player->ClearCalls();
        // With the third argument false the Edit button is hidden, and Escape ends the dialog with
        // IDCANCEL.
        CImportPlayback dialog(7000, Song(), false, 1, u"LogdeskSoap", true, false, main.window);
        const INT_PTR end = Run(dialog, {[&] {
            // OK starts disabled exactly when there is audio to play, because it must be heard
            // first.
            EXPECT_EQ(OkEnabled(dialog), !c.played);
            EXPECT_EQ(Item(dialog, IDC_IMPORT_DURATION), c.duration);
            EXPECT_EQ(Item(dialog, IDC_IMPORT_POSITION), u"00:00:00");
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_EDIT)));
            platform::PressKey(VK_ESCAPE);
        }});
        EXPECT_EQ(end, IDCANCEL);
        EXPECT_NE(backend->LastRequest("NR_Get_Audio_From_Fingerprints").find("sonitrakID>7000<"), std::string::npos);
        if (c.played) {
            // The player is set up in a fixed order: source, then duration, then rewind to 0.
            // Closing a playing dialog pauses it last.
            const auto calls = player->Calls();
            ASSERT_GE(calls.size(), 3u);
            EXPECT_EQ(calls[0].rfind("SetArrayPlaySource(", 0), 0u);
            EXPECT_EQ(calls[1], "get_duration");
            EXPECT_EQ(calls[2], "put_PlayedFraction(0)");
            EXPECT_EQ(calls.back(), "put_Paused(1)");  // closing pauses a playing player
            EXPECT_EQ(player->Audio().size(), c.handedOver);
        } else {
            EXPECT_TRUE(player->Calls().empty());
        }
        // Every player object is released once the dialog ends, whether or not it played.
        EXPECT_EQ(player->ObjectsAlive(), 0);
    }
}

TEST_F(ImportPlayback, TicksEnableOkOnceHeardAndKeysAndHookMessagesMoveThePlayer) {
    // Ten seconds of audio. The expected moves below match whole seconds of that item.
    PlanAudio(-1, 10.1);
    CImportPlayback dialog(7000, Song(), false, 1, u"LogdeskSoap", true, false, main.window);
    struct Step {
        const char* name;
        std::function<void(HWND)> act;
        double before;
        std::vector<std::string> puts;
    };
    const auto key = [](UINT vk, bool ctrl = false) {
        return [vk, ctrl](HWND) {
            if (ctrl)
                platform::PressKey(vk, {VK_CONTROL});
            else
                platform::PressKey(vk);
        };
    };
    const auto message = [](UINT id, WPARAM wParam = 0) {
        return [id, wParam](HWND d) { PostMessageW(d, id, wParam, 0); };
    };
    // Worked moves: from 0.55 (5 s), keypad 3 and skip +3 go to 8 s (0.8), and keypad 1 to 2 s
    // (0.2). Skip -30 and keypad 4 from 0.99 clamp at 0. Ctrl+End and go-to-end stop one second
    // short, at 0.9. Keypad 5 and play audio rewind to 0 first only when already at 1.0. End
    // without Ctrl, set start and key press move nothing.
    const std::vector<Step> steps = {
        {"keypad 3", key(VK_NUMPAD3), 0.55, {"put_PlayedFraction(0.8)"}},
        {"keypad 1", key(VK_NUMPAD1), 0.55, {"put_PlayedFraction(0.2)"}},
        {"keypad 6", key(VK_NUMPAD6), 0.55, {"put_PlayedFraction(1)"}},
        {"keypad 7", key(VK_NUMPAD7), 0.55, {"put_PlayedFraction(0)"}},
        {"keypad 9", key(VK_NUMPAD9), 0.0, {"put_PlayedFraction(1)"}},
        {"keypad 4", key(VK_NUMPAD4), 0.99, {"put_PlayedFraction(0)"}},
        {"Ctrl+End", key(VK_END, true), 0.55, {"put_PlayedFraction(0.9)"}},
        {"Ctrl+Home", key(VK_HOME, true), 0.55, {"put_PlayedFraction(0)"}},
        {"keypad 2", key(VK_NUMPAD2), 0.55, {"put_Paused(1)"}},
        {"keypad 8", key(VK_NUMPAD8), 0.55, {"put_Paused(1)"}},
        {"keypad 5 at the end", key(VK_NUMPAD5), 1.0, {"put_PlayedFraction(0)", "put_Paused(0)"}},
        {"keypad 5 inside", key(VK_NUMPAD5), 0.55, {"put_Paused(0)"}},
        {"skip +3", message(WM_PICKLIST_SKIP, 3), 0.55, {"put_PlayedFraction(0.8)"}},
        {"skip -30", message(WM_PICKLIST_SKIP, static_cast<WPARAM>(-30)), 0.55, {"put_PlayedFraction(0)"}},
        {"play", message(WM_APP + 5), 0.55, {"put_Paused(0)"}},
        {"pause", message(WM_PICKLIST_PAUSEAUDIO), 0.55, {"put_Paused(1)"}},
        {"play audio", message(WM_PICKLIST_PLAYAUDIO), 1.0, {"put_PlayedFraction(0)", "put_Paused(0)"}},
        {"go to start", message(WM_PICKLIST_GOTOSTART), 0.55, {"put_PlayedFraction(0)"}},
        {"go to end", message(WM_PICKLIST_GOTOEND), 0.55, {"put_PlayedFraction(0.9)"}},
        {"set start beeps", message(WM_PICKLIST_SETSTART), 0.55, {}},
        {"key press", message(WM_PICKLIST_KEYPRESS, 'A'), 0.55, {}},
        {"End alone", key(VK_END), 0.55, {}},
    };
    std::vector<std::function<void()>> run;
    run.push_back([&] {
        // Any timer id counts as a tick. At 0.5 of ten seconds the position reads 00:00:05, and OK
        // stays disabled.
        player->SetPlayedFraction(0.5);
        PostMessageW(dialog.m_hWnd, WM_TIMER, 5, 0);  // any timer is a tick
    });
    run.push_back([&] {
        EXPECT_EQ(Item(dialog, IDC_IMPORT_POSITION), u"00:00:05");
        EXPECT_FALSE(OkEnabled(dialog));
        // 0.96 counts as heard and enables OK. Winding back to 0 afterwards leaves OK enabled.
        player->SetPlayedFraction(0.96);
        PostMessageW(dialog.m_hWnd, WM_TIMER, IDT_IMPORT_POSITION, 0);
    });
    run.push_back([&] {
        EXPECT_TRUE(OkEnabled(dialog));
        player->SetPlayedFraction(0);
        PostMessageW(dialog.m_hWnd, WM_TIMER, IDT_IMPORT_POSITION, 0);
    });
    run.push_back([&] { EXPECT_TRUE(OkEnabled(dialog)); });
    // Each step takes two queue turns: the first sets the position, clears the log and acts, and
    // the second reads only the put_ calls the act caused.
    for (const Step& step : steps) {
        run.push_back([&] {
            player->SetPlayedFraction(step.before);
            player->ClearCalls();
            step.act(dialog.m_hWnd);
        });
        run.push_back([&] {
            std::vector<std::string> puts;
            for (const auto& call : player->Calls())
                if (call.rfind("put_", 0) == 0) puts.push_back(call);
            EXPECT_EQ(puts, step.puts) << step.name;
        });
    }
    // Keypad plus is not handled by the player. It reaches the owner as a single ID_GO_PLUS
    // command.
    run.push_back([&] { platform::PressKey(VK_ADD); });
    run.push_back([&] { SendMessageW(GetDlgItem(dialog.m_hWnd, IDOK), BM_CLICK, 0, 0); });
    EXPECT_EQ(Run(dialog, run), IDOK);
    EXPECT_EQ(OwnerCommands(), std::vector<UINT>{ID_GO_PLUS});
}

TEST_F(ImportPlayback, UnderOneSecondOfAudioSkipsDoNothing) {
    // 33 bytes is audio under one second: keys and skip messages reach the dialog but never move
    // the player.
    PlanAudio(33);
    CImportPlayback dialog(7000, Song(), false, 1, u"LogdeskSoap", true, false, main.window);
    Run(dialog, {[&] {
        player->ClearCalls();
        platform::PressKey(VK_NUMPAD3);
        PostMessageW(dialog.m_hWnd, WM_PICKLIST_SKIP, 3, 0);
    },
                 [&] {
                     EXPECT_TRUE(player->CallsNamed("put_PlayedFraction").empty());
                     dialog.EndDialog(IDCANCEL);
                 }});
}

TEST_F(ImportPlayback, BothLayoutsShowTheirPairsAndCopyOnlyTheVisibleOnes) {
    backend->Db().Execute("INSERT INTO item_audio VALUES(7000, 0, NULL)");
    CImportPlayback song(7000, Song(), false, 1, u"LogdeskSoap", true, false, main.window);
    // The song layout labels its pairs by field name. The value 4 places after the first is
    // hidden. The copy is tab-separated pairs joined by CRLF, starting with the five shown and
    // including the audio duration.
    Run(song, {[&] {
        EXPECT_EQ(Item(song, IDC_IMPORT_FIRST_LABEL), u"artistName");
        EXPECT_EQ(Item(song, IDC_IMPORT_FIRST_VALUE), u"River Choir");
        EXPECT_EQ(Item(song, IDC_IMPORT_FIRST_VALUE + 16), u"9");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(song.m_hWnd, IDC_IMPORT_FIRST_VALUE + 4)));
        PostMessageW(song.m_hWnd, WM_PICKLIST_COPYCLIPBOARD, 0, 0);
    },
               [&] {
                   const std::u16string copied = ClipboardText();
                   EXPECT_EQ(copied.rfind(u"artistName\tRiver Choir\r\ntitleName\tBlue Water\r\nsongID\t42\r\ntitler\tDemo "
                                          u"Reviewer\r\nsonitrak_id\t7000\r\n",
                                          0),
                             0u)
                       << platform::Utf16ToUtf8(copied);
                   EXPECT_NE(copied.find(u"\r\nAudio Duration\t00:00:00\r\n"), std::u16string::npos);
                   song.EndDialog(IDCANCEL);
               }});
    EXPECT_EQ(song.GetTitleID(), 42);
    EXPECT_EQ(song.GetIsDR(), 0);  // only spots carry the flag

    // Spots in title-strings mode (last bool true) show account fields, with net spot title and
    // company name at offsets 19 and 18, and hide Cancel. The title ID they report is the account
    // ID 77.
    for (int type : {17, 49, 9}) {
        CImportPlayback spot(7000, Spot(type), false, 1, u"LogdeskSoap", true, true, main.window);
        Run(spot, {[&] {
            EXPECT_EQ(Item(spot, IDC_IMPORT_FIRST_LABEL), u"accountName");
            EXPECT_EQ(Item(spot, IDC_IMPORT_FIRST_VALUE + 19), u"Winter Sale");
            EXPECT_EQ(Item(spot, IDC_IMPORT_FIRST_VALUE + 18), u"Harbour Group");
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(spot.m_hWnd, IDCANCEL)));  // title-strings mode
            spot.EndDialog(IDOK);
        }});
        EXPECT_EQ(spot.GetTitleID(), 77);
        EXPECT_EQ(spot.GetIsDR(), type == 9 ? 0 : -1);
    }
}

// A failed audio fetch leaves DoModal through Run as std::runtime_error, its text starting with
// the operation name. Player failures leave as _com_error: a refused interface gives E_POINTER,
// and a failed SetArrayPlaySource gives E_FAIL. No player object stays alive in either case.
TEST_F(ImportPlayback, InitialisationFailuresLeaveDoModalWithTheErrorHoldingNothing) {
    PlanAudio(-1, 3.1);
    backend->PlanFault("NR_Get_Audio_From_Fingerprints");
    {
        CImportPlayback dialog(7000, Song(), false, 1, u"LogdeskSoap", true, false, main.window);
        try {
            Run(dialog, {});
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind("NR_Get_Audio_From_Fingerprints failed; gsoap error ", 0), 0u);
        }
    }
    for (const char* failing : {"interface", "SetArrayPlaySource"}) {
        SCOPED_TRACE(failing);
        const bool refuse = std::string(failing) == "interface";
        player->RefuseInterface(refuse);
        if (!refuse) player->FailNext("SetArrayPlaySource", E_FAIL);
        CImportPlayback dialog(7000, Song(), false, 1, u"LogdeskSoap", true, false, main.window);
        try {
            Run(dialog, {});
            ADD_FAILURE() << "no error";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), refuse ? E_POINTER : E_FAIL);
        }
        EXPECT_EQ(player->ObjectsAlive(), 0);
        // The refusal is turned off again so the next round's player hands out its interface.
        player->RefuseInterface(false);
    }
}

// The failed player counts as no audio: OK opens, as it must where it is the only way out.
TEST_F(ImportPlayback, APlayerFailingInATickStopsTheTimerSaysSoOnceAndLeavesOkUsable) {
    PlanAudio(-1, 10.1);
    CImportPlayback dialog(7000, Song(), false, 1, u"LogdeskSoap", true, false, main.window);
    bool okBefore = true;
    // The dialog's own timer may have ticked before the failure is planned, on a loaded machine.
    std::size_t asksBefore = 0;
    const INT_PTR end = Run(dialog, {[&] {
        okBefore = OkEnabled(dialog);
        // Earlier asks are counted, so the check at the end counts only the asks from the failing
        // tick onward.
        asksBefore = player->CallsNamed("get_PlayedFraction").size();
        player->FailNext("get_PlayedFraction", E_FAIL);
        PostMessageW(dialog.m_hWnd, WM_TIMER, IDT_IMPORT_POSITION, 0);
    },
                 [&] {
                     // A second tick after the failure must not ask the player again: exactly one
                     // ask follows asksBefore.
                     PostMessageW(dialog.m_hWnd, WM_TIMER, IDT_IMPORT_POSITION, 0);
                 },
                 [&] {
                     EXPECT_TRUE(OkEnabled(dialog));
                     EXPECT_EQ(player->ObjectsAlive(), 0) << "the broken player is let go";
                     SendMessageW(GetDlgItem(dialog.m_hWnd, IDOK), BM_CLICK, 0, 0);
                 }});
    EXPECT_EQ(end, IDOK);
    EXPECT_FALSE(okBefore);
    // The failure is reported in one box, not once per tick.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(player->CallsNamed("get_PlayedFraction").size(), asksBefore + 1) << "asked again after it failed";
}

// A player that refuses to play or to pause never reaches the end that enables OK: it is let go
// as a broken one is, and the item is taken as one without audio, so that OK (after an edit the
// only way out) ends the dialog.
TEST_F(ImportPlayback, APlayerRefusingToPlayOrPauseIsLetGoAndLeavesOkUsable) {
    for (UINT message : {UINT{WM_PICKLIST_PLAYAUDIO}, UINT{WM_PICKLIST_PAUSEAUDIO}}) {
        SCOPED_TRACE(message == WM_PICKLIST_PLAYAUDIO ? "play" : "pause");
        boxes.clear();
        PlanAudio(-1, 10.1);
        CImportPlayback dialog(7000, Song(), false, 1, u"LogdeskSoap", true, false, main.window);
        bool okBefore = true;
        const INT_PTR end = Run(dialog, {[&] {
                                             okBefore = OkEnabled(dialog);
                                             // The next pause or play call fails. Whichever
                                             // message is sent, the player is dropped and OK
                                             // enabled, with one box.
                                             player->FailNext("put_Paused", E_FAIL);
                                             SendMessageW(dialog.m_hWnd, message, 0, 0);
                                         },
                                         [&] {
                                             EXPECT_TRUE(OkEnabled(dialog));
                                             EXPECT_EQ(player->ObjectsAlive(), 0) << "the refusing player is let go";
                                             SendMessageW(GetDlgItem(dialog.m_hWnd, IDOK), BM_CLICK, 0, 0);
                                         }});
        EXPECT_EQ(end, IDOK);
        EXPECT_FALSE(okBefore);
        EXPECT_EQ(boxes.size(), 1u);
    }
}

}  // namespace
