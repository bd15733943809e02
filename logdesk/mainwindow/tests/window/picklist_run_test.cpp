// The pick-list run as the review list and the meta-title dialog call it, on the window's thread:
// the title fields with the plug-in's fallback, playing the current item, and the airplay it is
// loaded from. What each action writes is tested on titling alone (logdesk/review/tests/objects).
#include "dayview/dayview.h"
#include "mediatest/sound_output.h"
#include "titling_fixture.h"
#include "utf.h"

namespace windowtest {
namespace {

using picklistpeer::DialogEnd;

class PickListRun : public TitlingTest {
public:
    // Loads the item, runs the pick list on it with the scripted end, and answers what was sent.
    std::string RunOn(CLogdeskDlg& window, int pickListType, int stid, int titleId, const DialogEnd& end,
                      bool playFirst = false) {
        picklistpeer::PickListPeer& peer = pickListType == 1 ? *music : *spot;
        // Each run starts from the item as the day holds it.
        for (const char* table : {"sonitrak_ids", "airplays"})
            backend_->Db().Execute(std::string("UPDATE ") + table + " SET segment_type_id = ?, title_id = ? WHERE sonitrak_id = ?",
                                   {backend::Int(stid == 9002 ? 17 : 1), backend::Int(titleId), backend::Int(stid)});
        EXPECT_TRUE(window.SelectPickList(logdesk::SegmentTypeOf(pickListType)));
        window.LoadLongestAirplay(stid, titleId);
        peer.QueueDialogEnd(end);
        peer.WhenDialogOpens([&peer](HWND) { peer.EndOpenDialog(); });
        logdesk::PickListRun run;
        window.GetElementFields(pickListType == 1 ? window.TitlingState().MusicPickList() : window.TitlingState().SpotPickList(), titleId, run.oldValues,
                                captions);
        run.titleId = titleId;
        run.stid = stid;
        run.playFirst = playFirst;
        run.junkListMode = window.TitlingState().JunkListMode();
        ClearRequests();
        action = window.DoPickList(run);
        return Sent({"ChangeSTIDTypeTitle", "SetReviewed3", "insert_productivity_item5", "SetAudioTrackMapIDForSonitrakID",
                     "SetIsDRForSonitrakIDWithProductivity"});
    }
    int action = 0;
    logdesk::FieldTexts captions;
};

TEST_F(PickListRun, TitleFieldsFallBackToPlaceholdersWhenThePlugInFails) {
    CLogdeskDlg window;
    Run(window, {[&] {
        logdesk::FieldTexts values, names;
        EXPECT_TRUE(window.GetElementFields(window.TitlingState().SpotPickList(), 4, values, names));
        EXPECT_EQ(values, (logdesk::FieldTexts{u"Name 4", u"Second", u"Third"}));
        EXPECT_EQ(names, (logdesk::FieldTexts{u"Account", u"Parent", u"Class"}));
        spot->FailNext("GetAllFieldsOfOneElement", E_FAIL, u"Database lookup failure");
        spot->FailNext("GetElementFieldName", E_FAIL, u"Database lookup failure");
        EXPECT_FALSE(window.GetElementFields(window.TitlingState().SpotPickList(), 4, values, names));
        const std::u16string placeholder(26, u'?');
        EXPECT_EQ(values, (logdesk::FieldTexts{placeholder, placeholder, placeholder}));
        EXPECT_EQ(names, (logdesk::FieldTexts{placeholder, u"Parent", u"Class"}));
        Close(window);
    }});
    EXPECT_TRUE(logdesk::SameFieldValues({u"a", u"b", u"c"}, {u"a", u"b", u"x"}, 2));
    EXPECT_FALSE(logdesk::SameFieldValues({u"a", u"b", u"c"}, {u"a", u"b", u"x"}, 0));
    EXPECT_FALSE(logdesk::SameFieldValues({u"a"}, {u"a", u"b"}, 0));
}

TEST_F(PickListRun, PlayingFirstStartsBeforeTheEndAndWithoutAudioAsksWhetherToEditTheFields) {
    const std::u16string noAudio = u"There isn't any audio for this element.  Would you like to edit the fields?";
    struct Case {
        const char* name;
        bool audio;
        int answer;
        int action;           // what DoPickList returns
        const char* sent;     // of the writes RunOn lists
        const char* reviewed; // the state SetReviewed3 sent: 2 heard, 1 titled unheard
        const char* titling;  // the last EnableTitling put before the dialog
    } cases[] = {
        {"plays, then titles once heard", true, 0, 7, "SetReviewed3", "2", "put_EnableTitling(0)"},
        {"no audio, No", false, IDNO, 0, "", "", ""},
        {"no audio, Yes: titles at once", false, IDYES, 7, "SetReviewed3", "1", "put_EnableTitling(1)"},
    };
    CLogdeskDlg window;
    std::string calls;
    Run(window, {[&] {
        ShowDay(window);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            music->ClearCalls();
            boxes.clear();
            ControlCalls(window);
            if (!c.audio) Control(window)->FailNextCall(dayview::kDispPlay, E_FAIL, u"No audio");
            answers = {c.answer};
            DialogEnd same = End(7, 2);
            same.formatId = 1;
            EXPECT_EQ(RunOn(window, 1, 9004, 2, same, true), c.sent);
            answers.clear();
            EXPECT_EQ(action, c.action);
            if (*c.reviewed) {
                EXPECT_EQ(Member("SetReviewed3", "reviewed"), c.reviewed);
            }
            EXPECT_EQ(music->CallsNamed({"put_EnableTitling"}), c.titling);
            EXPECT_EQ(music->CallsNamed({"EditElementWithFormat"}).empty(), c.action == 0);
            if (c.audio) {
                EXPECT_TRUE(boxes.empty());
                calls = ControlCalls(window);
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, noAudio);
                EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION));
            }
        }
        Close(window);
    }});
    const auto time = [](const COleDateTime& t) { return platform::Utf16ToUtf8(t.Format("%Y-%m-%d %H:%M:%S")) + ".000"; };
    EXPECT_NE(calls.find("Play(101, " + time(At(300)) + ", " + time(At(480)) + ", 1, " + time(At(475)) + ")"),
              std::string::npos)
        << calls;
}

TEST_F(PickListRun, WithoutASoundOutputTheFirstPlaySaysSoOnceAndTitlingGoesOnWithoutAsking) {
    // The day view plays through the product's own sound output, which this machine lacks.
    const auto noOutput = media::testing::UseNoSoundOutput();
    CLogdeskDlg window;
    Run(window, {[&] {
        ShowDay(window);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "first play" : "second play");
            music->ClearCalls();
            boxes.clear();
            DialogEnd same = End(7, 2);
            same.formatId = 1;
            EXPECT_EQ(RunOn(window, 1, 9004, 2, same, true), "SetReviewed3");
            EXPECT_EQ(action, 7);
            // Nothing can be heard, so titling does not wait for it: titled unheard.
            EXPECT_EQ(Member("SetReviewed3", "reviewed"), "1");
            EXPECT_EQ(music->CallsNamed({"put_EnableTitling"}), "put_EnableTitling(1)");
            if (run == 0) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_NE(boxes[0].text.find(u"No sound output could be opened"), std::u16string::npos)
                    << platform::Utf16ToUtf8(boxes[0].text);
                EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
            } else {
                EXPECT_TRUE(boxes.empty()) << platform::Utf16ToUtf8(boxes[0].text);
            }
        }
        // A click on an airplay plays nothing and says nothing more; no playback starts.
        FireMouse(window, dayview::kEventLeftClick, At(310).m_dt, At(300).m_dt, At(480).m_dt, 9004, 1, 2);
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(window.Playback()->IsPlaying());
        Close(window);
    }});
}

TEST_F(PickListRun, ALongestAirplayOlderThanTheMediaGivesWayToTheLongestSinceWithItsFormat) {
    // 9004 once aired longer, twenty days back: before the station's oldest media.
    AddAirplay(9004, 1, 2, -20 * 86400, -20 * 86400 + 600);
    CLogdeskDlg window;
    Run(window, {[&] {
        ShowDay(window);
        ClearRequests();
        EXPECT_TRUE(window.GetLongestAirplay(9004, 2, logdesk::kSegmentProgrammingTitled));
        EXPECT_EQ(Member("get_longest_airplay_of_sonitrak_id_since2", "sonitrak_id"), "9004");
        const auto time = [](const COleDateTime& t) { return platform::Utf16ToUtf8(t.Format("%Y-%m-%d %H:%M:%S")); };
        EXPECT_EQ(time(window.CurrentAirplay().start), time(At(300)));
        // The station's format, which only the first reply carries, so that a re-choice with
        // nothing changed changes no format.
        EXPECT_EQ(window.CurrentAirplay().format_id, 1);
        EXPECT_EQ(window.SavedAirplay().format_id, 1);
        Close(window);
    }});
}

}  // namespace
}  // namespace windowtest
