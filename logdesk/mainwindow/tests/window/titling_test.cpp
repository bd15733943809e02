// Titling from the day view with the scripted plug-ins: their set-up and feeds, the unknown gap
// that becomes an airplay, the walk, and the split of a known item; asserted on what the back
// end received.
#include <atomic>

#include "dayview/dayview.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "titling_fixture.h"
#include "ui_platform.h"
#include "utf.h"
#include "wintime.h"

namespace windowtest {
namespace {

using picklistpeer::DialogEnd;

// Hides the header's End within this file and adds whether the dialog end carries a fingerprint.
DialogEnd End(LONG action, LONG element = 0, bool fingerprint = false) {
    DialogEnd end;
    end.action = action;
    end.elementId = element;
    end.withFingerprint = fingerprint;
    return end;
}

class Titling : public TitlingTest {};

TEST_F(Titling, PlugInsAreSetUpInOrderAndFedTogether) {
    CLogdeskDlg window;
    HWND owner = nullptr;
    Run(window, {[&] {
        owner = window.m_hWnd;
        // The start and stop events feed the plug-ins, and ApplyNewPassword sends the new password
        // to both.
        FireEvent(window, dayview::kEventPlaybackStarted);
        FireEvent(window, dayview::kEventPlaybackStopped);
        EXPECT_TRUE(window.ApplyNewPassword(_bstr_t(u"new-secret")));
        Close(window);
    }});
    // The back end's local HTTP port, quoted the way the peers record string arguments.
    const std::string site = "\"http://127.0.0.1:" + std::to_string(backend_->Server().HttpPort()) + "\"";
    // Only the spot peer gets put_EnableClassCreation and put_PromptForDR; each peer gets
    // put_wsPassword twice, once at set-up and once after ApplyNewPassword, with the value masked.
    EXPECT_EQ(music->CallsNamed({"put_ws", "put_EnableTitleCreation", "put_EnableClassCreation", "InitParameter",
                                 "put_PromptForDR", "put_EnableTitling"}),
              "put_wsSite(" + site + "); put_wsUserName(\"reviewer\"); put_wsPassword(***); put_EnableTitleCreation(1); "
              "InitParameter(\"reviewer\", window); put_EnableTitling(1); put_wsPassword(***)");
    EXPECT_EQ(spot->CallsNamed({"put_ws", "put_EnableTitleCreation", "put_EnableClassCreation", "InitParameter",
                                "put_PromptForDR", "put_EnableTitling"}),
              "put_wsSite(" + site + "); put_wsUserName(\"reviewer\"); put_wsPassword(***); put_EnableTitleCreation(1); "
              "put_EnableClassCreation(1); InitParameter(\"reviewer\", window); put_PromptForDR(1); put_EnableTitling(1); "
              "put_wsPassword(***)");
    EXPECT_EQ(music->Owner(), owner);
    // The spot peer holds the password passed to ApplyNewPassword.
    EXPECT_EQ(spot->Password(), u"new-secret");
    // Playback started: one tick into both plug-ins at once.
    for (auto* peer : {music.get(), spot.get()}) {
        const std::string feed = peer->CallsNamed({"put_PlaybackRegionDescription", "put_BroadcastTime", "put_ElementTime"});
        EXPECT_NE(feed.find("put_PlaybackRegionDescription("), std::string::npos) << feed;
        EXPECT_NE(feed.find("; put_BroadcastTime("), std::string::npos) << feed;
        EXPECT_NE(feed.find("; put_ElementTime("), std::string::npos) << feed;
    }
}

// The position feed follows the platform's steady clock, held still here and moved by hand: each
// step runs only after the timer messages its move made due.
TEST_F(Titling, PlaybackFeedsBothPlugInsEachSecondUntilItStops) {
    struct ManualTicks {
        // The destructor puts the platform clock back even when an assertion ends the test early.
        std::atomic<ULONGLONG> now{5'000'000};
        ManualTicks() { platform::SetSteadyClockForTesting([this] { return now.load(); }); }
        ~ManualTicks() { platform::ResetSteadyClockForTesting(); }
    } ticks;
    CLogdeskDlg window;
    const auto pointAt = [&](double seconds) { Control(window)->SetPlaybackPoint(At(seconds).m_dt); };
    Run(window, {[&] {
                     // The item 0 - 180 s, then a range past its end held without sound, so that
                     // the control's point stays where the test puts it.
                     FireMouse(window, dayview::kEventLeftClick, At(10).m_dt, At(0).m_dt, At(180).m_dt, 9001, 1, 1);
                     window.Playback()->PlayFrom(false, At(200), At(10), At(0));
                     music->ClearCalls();
                     spot->ClearCalls();
                     // The start event feeds the first tick at once, at point 10.
                     pointAt(10);
                     FireEvent(window, dayview::kEventPlaybackStarted);
                     pointAt(11);
                     // 999 ms after the first tick is not yet due, so no tick is fed.
                     ticks.now += 999;  // not yet a second
                 },
                 [&] {
                     // The clock now reaches 1000 ms, so the tick at point 11 is fed.
                     ticks.now += 1;
                 },
                 [&] {
                     // The point is now past the item's end, so the next tick reports a different
                     // region.
                     pointAt(183);  // past the item's end
                     ticks.now += 1000;
                 },
                 [&] {
                     FireEvent(window, dayview::kEventPlaybackStopped);
                     pointAt(190);
                     // Once playback has stopped, even 5 seconds of ticks feed nothing more.
                     ticks.now += 5000;
                 },
                 [&] { Close(window); }});
    const auto tick = [](int region, double seconds, int elementSeconds) {
        return "put_PlaybackRegionDescription(" + std::to_string(region) + "); put_BroadcastTime(" +
               platform::Utf16ToUtf8(At(seconds).Format("%Y-%m-%d %H:%M:%S")) + "); put_ElementTime(" +
               std::to_string(elementSeconds) + "s)";
    };
    // The first two ticks fall inside the item, in region 0, with element times 10 and 11 s; at
    // 183 the region is 1 and the element time is 3, three seconds past the item's 180 s end.
    const std::string expected = tick(0, 10, 10) + "; " + tick(0, 11, 11) + "; " + tick(1, 183, 3);
    for (auto* peer : {music.get(), spot.get()})
        EXPECT_EQ(peer->CallsNamed({"put_PlaybackRegionDescription", "put_BroadcastTime", "put_ElementTime"}), expected);
}

TEST_F(Titling, OnlyTheSpotPlugInWithoutASongProgId) {
    // An empty song ProgID leaves the music pick list uncreated without any error box.
    SetParameter("prog_progid", 1, "");
    CLogdeskDlg window;
    Run(window, {[&] {
        EXPECT_EQ(window.TitlingState().MusicPickList(), nullptr);
        EXPECT_NE(window.TitlingState().SpotPickList(), nullptr);
        Close(window);
    }});
    EXPECT_EQ(music->ObjectsCreated(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Titling, APlugInWithoutTheInterfaceEndsTheSetUpWithThePointerError) {
    // The music peer is set up first, so its refusal stops the set-up before the spot peer is
    // created.
    music->RefuseInterface(true);
    CLogdeskDlg window;
    Run(window, {[&] { Close(window); }});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Error");
    EXPECT_EQ(boxes[0].text, u"Invalid pointer");
    EXPECT_EQ(spot->ObjectsCreated(), 0);
}

TEST_F(Titling, AnUnknownGapOpensTheDialogTheDurationAndPlugInsChoose) {
    // For the gaps, 30 s is within the 60 s maximum and goes to the spot dialog; 90 s exceeds it
    // and goes to the song dialog.
    SetParameter("max_spot_duration", 7, "60");
    struct Case {
        const char* name;
        double at;
        bool withSpot;
        const char* spotCalls;
        const char* musicCalls;
    };
    const Case cases[] = {
        {"30 s gap: the spot dialog", 190, true, "CreateElementForUnknownInMarket(0, 1)", ""},
        {"90 s gap: the song dialog", 500, true, "", "CreateElementForUnknown(0)"},
        {"30 s gap, no spot plug-in: the song dialog", 190, false, "", "CreateElementForUnknown(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty spot ProgID, every gap goes to the song dialog.
        SetParameter("spot_progid", 1, c.withSpot ? "Orvix.SonitrakSpotsPickListSoap" : "");
        music->ClearCalls();
        spot->ClearCalls();
        CLogdeskDlg window;
        Run(window, {[&] {
            ShowDay(window);
            // Skip does not walk on from a gap while "Listen to Unknowns" is off.
            for (auto* peer : {music.get(), spot.get()}) peer->WhenDialogOpens([peer](HWND) { peer->EndOpenDialog(); });
            RightClick(window, c.at);
            Close(window);
        }});
        EXPECT_EQ(spot->CallsNamed({"Create", "Edit"}), c.spotCalls);
        EXPECT_EQ(music->CallsNamed({"Create", "Edit"}), c.musicCalls);
    }
}

TEST_F(Titling, AGapStretchedOverTwoAirplaysBecomesOneNewFingerprintedAirplay) {
    CLogdeskDlg window;
    // The spot dialog titles the gap as title 4 with a fingerprint and marks it as DR.
    DialogEnd titled = End(PickListSpotTitled, 4, true);
    titled.isDR = true;
    spot->QueueDialogEnd(titled);
    std::string controlCalls;
    Run(window, {[&] {
        ShowDay(window);
        spot->WhenDialogOpens([&](HWND) {
            // Play past the gap's end, then set its end at the start of the item after the two spots.
            window.SendMessage(WM_APP + 12);
            // The point the control reports at the start of 9004: that row's own start.
            for (const auto& row : window.DayList()->Rows())
                if (row.sonitrak_id == 9004) Control(window)->SetPlaybackPoint(row.start.m_dt);
            ControlCalls(window);
            // Answers OK to the question about removing the spots the stretched gap covers.
            answers = {IDOK};
            // Queued before the Alt+End below, which returns only after the question closes.
            AnswerListenOrSplit(IDC_SPLIT);
            window.SendMessage(WM_APP + 10);
            controlCalls = ControlCalls(window);
            spot->EndOpenDialog();
        });
        ClearRequests();
        RightClick(window, 190);
        Close(window);
    }});
    ASSERT_EQ(boxes.size(), 1u);
    // The new span from 180 to 300 covers 9002 (210 to 240) and 9003 (240 to 300), hence two.
    EXPECT_EQ(boxes[0].text, u"OK to remove 2 airplay(s) in performing this operation?");
    EXPECT_NE(controlCalls.find("SetItemEnd("), std::string::npos) << controlCalls;
    EXPECT_EQ(Sent({"DeleteAirplays", "InsertAirplayEntry2", "SonitrakFingerprint_Add2", "insert_productivity_item4",
                    "SetIsDRForSonitrakIDWithProductivity"}),
              "DeleteAirplays InsertAirplayEntry2 SonitrakFingerprint_Add2 insert_productivity_item4 "
              "SetIsDRForSonitrakIDWithProductivity");
    // Both removed starts must appear in the request, the earlier one first.
    const std::string xml = Member("DeleteAirplays", "xmlData");
    const auto first = xml.find(platform::Utf16ToUtf8(At(210).Format()));
    const auto second = xml.find(platform::Utf16ToUtf8(At(240).Format()));
    EXPECT_NE(first, std::string::npos) << xml;
    EXPECT_NE(second, std::string::npos) << xml;
    EXPECT_LT(first, second);
    // The new airplay runs from the gap's start at 180 to 9004's start at 300.
    EXPECT_EQ(Member("InsertAirplayEntry2", "start_time_string"), platform::Utf16ToUtf8(At(180).Format("%m/%d/%Y %H:%M:%S")));
    EXPECT_EQ(Member("InsertAirplayEntry2", "end_time_string"), platform::Utf16ToUtf8(At(300).Format("%m/%d/%Y %H:%M:%S")));
    EXPECT_EQ(Member("InsertAirplayEntry2", "source_id"), "7");
    EXPECT_EQ(Member("InsertAirplayEntry2", "segment_type_id"), "17");
    EXPECT_EQ(Member("InsertAirplayEntry2", "title_id"), "4");
    // The inserted row is the only one with these values; its identifier must match the
    // fingerprint, productivity and DR requests.
    const auto inserted = backend_->Db().Query("SELECT sonitrak_id FROM airplays WHERE station_id = 101 AND title_id = 4 "
                                               "AND segment_type_id = 17 AND source_id = 7");
    ASSERT_EQ(inserted.rows.size(), 1u);
    const std::string newStid = inserted.rows[0][0].value_or("");
    EXPECT_EQ(Member("SonitrakFingerprint_Add2", "sonitrakID"), newStid);
    EXPECT_EQ(Member("insert_productivity_item4", "sonitrak_id"), newStid);
    EXPECT_EQ(Member("insert_productivity_item4", "change_info"), "1");
    // The old audio times are the zero COleDateTime, because the airplay is new.
    EXPECT_EQ(Member("insert_productivity_item4", "old_audio_start_time_string"), "12/30/1899 00:00:00");
    EXPECT_EQ(Member("insert_productivity_item4", "old_audio_end_time_string"), "12/30/1899 00:00:00");
    EXPECT_EQ(Member("SetIsDRForSonitrakIDWithProductivity", "sonitrakID"), newStid);
}

// The split's question and its boxes ("OK to remove N airplay(s)...?", the minimum duration) are
// opened by the keys the pick list passes on to the main window: each belongs to the pick list in
// front and holds it, so that its OK cannot end the titling under them; Alt+End typed into the
// question (the pick list's keys are the thread's) opens no second question and only beeps.
TEST_F(Titling, TheSplitsQuestionAndBoxesHoldThePickListAndAltEndInTheQuestionOpensNothing) {
    struct Case {
        const char* name;
        const char* minimumSeconds;
        std::u16string box;
    };
    const Case cases[] = {
        {"the airplays to remove", "0", u"OK to remove 2 airplay(s) in performing this operation?"},
        {"the minimum duration", "1000", u"The duration of this item would be less than the minimum value.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDay();
        SetParameter("min_split_duration", 7, c.minimumSeconds);
        spot->ClearScript();
        spot->QueueDialogEnd(End(-1));
        HWND pickList = nullptr, questionOwner = nullptr;
        bool pickListEnabledUnderQuestion = true;
        int secondQuestions = 0, beeps = 0, beepsOfTheSecond = -1;
        // Counts every beep; the hook is removed after Run, because it captures locals of this
        // loop pass.
        platform::SetBeepHook([&](UINT) { ++beeps; });
        CLogdeskDlg window;
        Run(window, {[&] {
            ShowDay(window);
            spot->WhenDialogOpens([&](HWND dialog) {
                pickList = dialog;
                window.SendMessage(WM_APP + 12);  // plays past the gap's end
                for (const auto& row : window.DayList()->Rows())
                    if (row.sonitrak_id == 9004) Control(window)->SetPlaybackPoint(row.start.m_dt);
                // Cancels the box the split shows, whether it is the removal question or the
                // minimum-duration refusal.
                answers = {IDCANCEL};
                // Queued before the first Alt+End, so it runs with the question in front.
                platform::RunWhenIdle([&] {
                    HWND question = GetActiveWindow();
                    questionOwner = GetWindow(question, GW_OWNER);
                    pickListEnabledUnderQuestion = IsWindowEnabled(pickList) != FALSE;
                    // A second question would be the window in front once the thread is idle.
                    platform::RunWhenIdle([&, question] {
                        HWND active = GetActiveWindow();
                        // Anything other than the same question, or a window without a Split
                        // button, is not a second question.
                        if (active == question || !GetDlgItem(active, IDC_SPLIT)) return;
                        ++secondQuestions;
                        EndDialog(active, IDCANCEL);
                    });
                    const int before = beeps;
                    // A second Alt+End while the question is up must beep once and open nothing.
                    window.SendMessage(WM_APP + 10);  // Alt+End typed into the question
                    beepsOfTheSecond = beeps - before;
                    ::SendMessageW(question, WM_COMMAND, MAKEWPARAM(IDC_SPLIT, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(GetDlgItem(question, IDC_SPLIT)));
                });
                window.SendMessage(WM_APP + 10);  // Alt+End: the split of the gap's end
                spot->EndOpenDialog();
            });
            RightClick(window, 190);
            Close(window);
        }});
        platform::SetBeepHook(nullptr);
        EXPECT_EQ(questionOwner, pickList);
        EXPECT_FALSE(pickListEnabledUnderQuestion);
        EXPECT_EQ(secondQuestions, 0);
        EXPECT_EQ(beepsOfTheSecond, 1);
        // The second case refuses because the stretched gap, from 180 to 300, is 120 s, below the
        // 1000 s minimum.
        ASSERT_EQ(boxes.size(), 1u) << boxes.Described();
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].owner, pickList);  // which a box holds while it is up
        boxes.clear();
        answers.clear();
    }
}

// Another station picked in the combo box without View Day: the day shown is still station
// 101's, and what is titled on it goes there.
TEST_F(Titling, AnotherStationPickedWithoutViewDayLeavesTheTitlingOnTheDayShown) {
    CLogdeskDlg window;
    spot->QueueDialogEnd(End(PickListSpotTitled, 4, true));
    Run(window, {[&] {
        ShowDay(window);
        const HWND combo = GetDlgItem(window.m_hWnd, IDC_COMBO_STATION);
        // Picks another station in the combo box without pressing View Day.
        SendMessageW(combo, CB_SETCURSEL, 2, 0);
        window.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMBO_STATION, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        ASSERT_EQ(window.CurrentStation().station_id, 103);
        spot->WhenDialogOpens([&](HWND) { spot->EndOpenDialog(); });
        ClearRequests();
        RightClick(window, 190);
        Close(window);
    }});
    EXPECT_EQ(Sent({"InsertAirplayEntry2", "SonitrakFingerprint_Add2", "insert_productivity_item4"}),
              "InsertAirplayEntry2 SonitrakFingerprint_Add2 insert_productivity_item4");
    // Every write still names station 101, the station of the day shown.
    EXPECT_EQ(Member("InsertAirplayEntry2", "station_id"), "101");
    EXPECT_EQ(Member("SonitrakFingerprint_Add2", "stationID"), "101");
    EXPECT_EQ(Member("insert_productivity_item4", "audio_station_id"), "101");
}

TEST_F(Titling, ANewAirplayShorterThanTheMinimumIsRefused) {
    // The gap from 180 to 210 lasts 30 s, below the 40 s minimum, so nothing is written.
    SetParameter("min_spot_duration", 7, "40");
    CLogdeskDlg window;
    spot->QueueDialogEnd(End(PickListSpotTitled, 4, true));
    Run(window, {[&] {
        ShowDay(window);
        spot->WhenDialogOpens([&](HWND) { spot->EndOpenDialog(); });
        ClearRequests();
        RightClick(window, 190);
        Close(window);
    }});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"The duration of this item would be less than the minimum value.\r\n");
    EXPECT_EQ(Sent({"DeleteAirplays", "InsertAirplayEntry2", "SonitrakFingerprint_Add2", "insert_productivity_item4",
                    "insert_productivity_item5"}),
              "");
}

TEST_F(Titling, TheWalkGoesOnAfterEachSkip) {
    struct Case {
        const char* name;
        bool listenToUnknowns;
        const char* musicCalls;
        const char* spotCalls;
        const char* junked;
    };
    const Case cases[] = {
        {"known items only", false, "EditElement(1)", "EditElementInMarket(4, 1); EditElementInMarket(5, 1)", "9003"},
        {"with the gaps", true, "EditElement(1)", "CreateElementForUnknownInMarket(0, 1); EditElementInMarket(4, 1)", "9002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        music->ClearScript();
        spot->ClearScript();
        // Skip, Skip, then Junk; whichever plug-in each item goes to. An end is taken when its
        // dialog opens: the junk is queued while the second is open.
        int opened = 0;
        // Each peer gets three callbacks, enough for every dialog it could open in either walk.
        for (auto* peer : {music.get(), spot.get()})
            for (int i = 0; i < 3; ++i)
                peer->WhenDialogOpens([&, peer](HWND) {
                    if (++opened == 2) {
                        music->QueueDialogEnd(End(PickListJunk));
                        spot->QueueDialogEnd(End(PickListJunk));
                    }
                    peer->EndOpenDialog();
                });
        CLogdeskDlg window;
        Run(window, {[&] {
            ShowDay(window);
            // Sets the checkbox directly, without a click message.
            CheckDlgButton(window.m_hWnd, IDC_LISTEN_UNKNOWNS, c.listenToUnknowns ? BST_CHECKED : BST_UNCHECKED);
            ClearRequests();
            RightClick(window, 10);
            Close(window);
        }});
        EXPECT_EQ(music->CallsNamed({"Create", "Edit"}), c.musicCalls);
        EXPECT_EQ(spot->CallsNamed({"Create", "Edit"}), c.spotCalls);
        EXPECT_EQ(Member("retitle_sonitrak_id5", "sonitrak_id"), c.junked);
        // In both walks, junk retitles the item to segment type 9 and title 0.
        EXPECT_EQ(Member("retitle_sonitrak_id5", "segment_type"), "9");
        EXPECT_EQ(Member("retitle_sonitrak_id5", "title_id"), "0");
        EXPECT_EQ(Sent({"retitle_sonitrak_id5", "SetReviewed4", "insert_productivity_item5"}),
                  "retitle_sonitrak_id5 SetReviewed4 insert_productivity_item5");
        EXPECT_EQ(Member("insert_productivity_item5", "set_reviewed"), "3");
        // Type, title and fields changed; the item had been reviewed.
        EXPECT_EQ(Member("insert_productivity_item5", "change_info"), std::to_string(0x2 | 0x4 | 0x8 | 0x20));
        // A spot title that is no newspaper title is recorded as replaced.
        EXPECT_EQ(spot->CallsNamed({"DeleteAndRecord"}), std::string("DeleteAndRecord(") + (c.junked == std::string("9003") ? "5" : "4") + ", 0)");
    }
}

TEST_F(Titling, SplitOfAKnownItemWhileItsDialogIsOpen) {
    // The peer_switches row decides whether the split returns a new identifier for the cut item.
    backend_->Db().ExecuteScript("CREATE TABLE IF NOT EXISTS peer_switches(name TEXT PRIMARY KEY, value INTEGER NOT NULL);");
    struct Case {
        const char* name;
        bool newStid;
    };
    for (const Case& c : {Case{"same identifier", false}, Case{"a new identifier", true}}) {
        SCOPED_TRACE(c.name);
        ResetDay();
        backend_->Db().Execute("INSERT OR REPLACE INTO peer_switches VALUES('split_gives_new_stid', ?)",
                               {backend::Int(c.newStid ? 1 : 0)});
        // The music dialog titles 9004 as title 3 once it ends.
        music->QueueDialogEnd(End(PickListMusicTitled, 3));
        std::string afterSplit, afterUndo;
        COleDateTime endAfterSplit, endAfterUndo, secondCutEnd;
        int beeps = 0;
        platform::SetBeepHook([&](UINT) { ++beeps; });
        CLogdeskDlg window;
        Run(window, {[&] {
            ShowDay(window);
            music->WhenDialogOpens([&](HWND) {
                // Cuts 9004, which runs from 300 to 480, so that it ends at 360.
                CutEndAt(window, 360);
                endAfterSplit = window.CurrentAirplay().end;
                afterSplit = ControlCalls(window);
                // A side moves once until undone: a second cut only beeps.
                CutEndAt(window, 340);
                secondCutEnd = window.CurrentAirplay().end;
                // Undoes the cut, so the end goes back to 480 and the item is played again.
                window.SendMessage(WM_APP + 11);
                endAfterUndo = window.CurrentAirplay().end;
                afterUndo = ControlCalls(window);
                // After the undo, the same side can be cut again.
                CutEndAt(window, 360);
                music->EndOpenDialog();
            });
            ClearRequests();
            RightClick(window, 400);
            Close(window);
        }});
        platform::SetBeepHook(nullptr);
        EXPECT_EQ(endAfterSplit, At(360));
        EXPECT_EQ(secondCutEnd, At(360));
        // Only the second cut, made before the undo, beeps.
        EXPECT_EQ(beeps, 1);
        EXPECT_NE(afterSplit.find("SetItemEnd(" + platform::Utf16ToUtf8(At(360).Format("%Y-%m-%d %H:%M:%S")) + "."),  // the control plays on in real time: milliseconds vary
                  std::string::npos)
            << afterSplit;
        EXPECT_EQ(endAfterUndo, At(480));
        EXPECT_NE(afterUndo.find("Play(101, "), std::string::npos) << afterUndo;
        // Sent keeps repeats, so SonitrakFingerprint_Add2 appears twice in the expected list.
        EXPECT_EQ(Sent({"ReCrossCheckRelated2", "SonitrakFingerprint_RemoveFromAllStations", "DiscoverySplit",
                        "SonitrakFingerprint_Add2", "retitle_sonitrak_id5", "SetReviewed4", "insert_productivity_item5"}),
                  "ReCrossCheckRelated2 SonitrakFingerprint_RemoveFromAllStations DiscoverySplit SonitrakFingerprint_Add2 "
                  "SonitrakFingerprint_Add2 retitle_sonitrak_id5 SetReviewed4 insert_productivity_item5");
        EXPECT_EQ(Member("DiscoverySplit", "sonitrakID"), "9004");
        // The split records 9004's end moving from 480 to 360.
        EXPECT_EQ(Member("DiscoverySplit", "oldEndTimeString"), platform::Utf16ToUtf8(At(480).Format("%m/%d/%Y %H:%M:%S")));
        EXPECT_EQ(Member("DiscoverySplit", "newEndTimeString"), platform::Utf16ToUtf8(At(360).Format("%m/%d/%Y %H:%M:%S")));
        EXPECT_EQ(Member("SonitrakFingerprint_Add2", "sourceID"), "10");
        const std::string kept = Member("retitle_sonitrak_id5", "sonitrak_id");
        // With the switch on, the retitled identifier differs from 9004 and is reported as
        // changed_sonitrak_id with bit 0x100 set; with it off, changed_sonitrak_id is "0".
        EXPECT_EQ(kept != "9004", c.newStid) << kept;
        EXPECT_EQ(Member("retitle_sonitrak_id5", "title_id"), "3");
        const int changeInfo = std::stoi(Member("insert_productivity_item5", "change_info"));
        EXPECT_TRUE(changeInfo & 0x10) << changeInfo;
        EXPECT_EQ((changeInfo & 0x100) != 0, c.newStid) << changeInfo;
        EXPECT_EQ(Member("insert_productivity_item5", "changed_sonitrak_id"), c.newStid ? kept : "0");
        EXPECT_EQ(Member("insert_productivity_item5", "sonitrak_id"), "9004");
    }
}

// The listen-or-split question a playback key opens under the pick list belongs to the pick list
// and holds it: its OK cannot end the titling, nor Alt+End open a second question, while it is up.
TEST_F(Titling, TheSplitQuestionHoldsThePickListItIsAskedOver) {
    music->QueueDialogEnd(End(PickListSkip));
    HWND pickList = nullptr, owner = nullptr;
    bool pickListEnabled = true;
    CLogdeskDlg window;
    Run(window, {[&] {
        ShowDay(window);
        music->WhenDialogOpens([&](HWND dialog) {
            pickList = dialog;
            // Puts the playback point inside 9004, which runs from 300 to 480.
            Control(window)->SetPlaybackPoint(At(360).m_dt);
            // Queued before Alt+End; it records the question's owner and the pick list's enabled
            // state, then cancels the question.
            platform::RunWhenIdle([&] {
                HWND question = GetActiveWindow();
                owner = GetWindow(question, GW_OWNER);
                pickListEnabled = IsWindowEnabled(pickList);
                ::SendMessageW(GetDlgItem(question, IDCANCEL), BM_CLICK, 0, 0);
            });
            window.SendMessage(WM_APP + 10);  // Alt+End, as the pick list's keyboard hook posts it
            music->EndOpenDialog();
        });
        RightClick(window, 400);
        Close(window);
    }});
    // A pick list that never opened would leave both handles null and pass the owner check.
    ASSERT_NE(pickList, nullptr);
    EXPECT_EQ(owner, pickList);
    EXPECT_FALSE(pickListEnabled);
}

// A cut refused for its minimum duration is told by its box alone, without a beep after it.
TEST_F(Titling, ACutShorterThanTheMinimumShowsItsBoxWithoutABeep) {
    // Cutting 9004 at 360 leaves 60 s, below the 1000 s minimum, so its end stays at 480.
    SetParameter("min_split_duration", 7, "1000");
    int refusalBeeps = 0;
    // Counts only beeps of type (UINT)-1.
    platform::SetBeepHook([&](UINT type) { refusalBeeps += type == static_cast<UINT>(-1) ? 1 : 0; });
    COleDateTime endAfterCut;
    CLogdeskDlg window;
    Run(window, {[&] {
        ShowDay(window);
        music->WhenDialogOpens([&](HWND) {
            CutEndAt(window, 360);
            endAfterCut = window.CurrentAirplay().end;
            music->EndOpenDialog();
        });
        RightClick(window, 400);
        Close(window);
    }});
    platform::SetBeepHook(nullptr);
    EXPECT_EQ(endAfterCut, At(480));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"The duration of this item would be less than the minimum value.\r\n");
    EXPECT_EQ(refusalBeeps, 0);
}

TEST_F(Titling, MinimumDurationOfACut) {
    SetParameter("min_split_duration", 7, "10");
    SetParameter("min_spot_duration", 7, "20");
    struct Case {
        const char* split;
        const char* minSpot;
        double seconds;
        bool allowed;
    };
    const Case cases[] = {
        {"1", "0", 9.4, false}, {"1", "0", 9.6, true},   // counted as 9 and 10 s against min_split_duration
        {"1", "1", 9.6, false}, {"1", "1", 19.6, true},  // both flags: min_spot_duration
        {"0", "1", 9.6, true},                           // the old method keeps min_split_duration
    };
    for (const Case& c : cases) {
        // Names each case by its two flags and the duration, for example "10 9.400000".
        SCOPED_TRACE(std::string(c.split) + c.minSpot + " " + std::to_string(c.seconds));
        // DIS_SplitAirplay and DIS_SplitAirplay_MinSpot choose which minimum applies, as the case
        // comments note.
        SetParameter("DIS_SplitAirplay", 1, c.split);
        SetParameter("DIS_SplitAirplay_MinSpot", 1, c.minSpot);
        boxes.clear();
        CLogdeskDlg window;
        bool allowed = false;
        Run(window, {[&] {
            // Checks a span from At(0) to At(seconds) on station 101 directly, without a split.
            allowed = window.CheckMinimumDuration(At(0), At(c.seconds), 101);
            Close(window);
        }});
        EXPECT_EQ(allowed, c.allowed);
        // Every refusal shows the minimum-duration box once.
        if (!c.allowed) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, u"The duration of this item would be less than the minimum value.\r\n");
        }
    }
}

}  // namespace
}  // namespace windowtest
