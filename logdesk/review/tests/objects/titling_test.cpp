// The titling state without the main window: which plug-in a segment type makes current, the
// keeper putting the review's pick list back, a title's fields read with placeholders when the
// plug-in cannot give them together, and the writes a run's end makes on the back-end peer.
#include "logdesk/review/Titling.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_calls_fixture.h"
#include "logdesk/backend/ItemAirplays.h"
#include "picklist_peer/picklist_peer.h"
#include "recording_titling_host.h"
#include "uitest/message_boxes.h"
#include "uitest/test_window.h"
#include "utf.h"

namespace objecttest {
namespace {

using logdesk::Titling;
using picklistpeer::DialogEnd;

// COM is initialized before the peers are made and the two plug-ins are created. ShowFieldsIn
// points titling's field display at the recording host.
class TitlingTest : public backendcalls::BackendCallsTest {
protected:
    void SetUp() override {
        BackendCallsTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        music = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Music);
        spot = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Spot);
        ASSERT_TRUE(SUCCEEDED(titling.Music().Create(kMusicPickListVersionIndependentProgId)));
        ASSERT_TRUE(SUCCEEDED(titling.Spot().Create(kSpotsPickListVersionIndependentProgId)));
        titling.ShowFieldsIn(&host);
    }
    // The plug-ins are let go first, then the peers, with COM still initialized until the last
    // step.
    void TearDown() override {
        titling.Release();
        music.reset();
        spot.reset();
        CoUninitialize();
        BackendCallsTest::TearDown();
    }

    // The writes the back end received since the last ClearRequests, in order, each with the
    // members that tell what it wrote (the song's track map read before the dialog is no write).
    std::vector<std::string> Written() {
        // Reads, named with a leading "Get", are skipped. For example, marking item 77 reviewed
        // becomes "SetReviewed3 77 1". Any other write appears as its bare name.
        std::vector<std::string> written;
        for (const std::string& operation : backend->Operations()) {
            if (operation.rfind("Get", 0) == 0) continue;
            std::string text = operation;
            const auto member = [&](const char* name) { text += ' ' + Member(operation, name); };
            if (operation == "SetReviewed3") {
                member("sonitrak_id");
                member("reviewed");
            } else if (operation == "ChangeSTIDTypeTitle") {
                member("new_segment_type_id");
                member("new_title_id");
            } else if (operation == "insert_productivity_item5") {
                member("sonitrak_id");
            }
            written.push_back(text);
        }
        return written;
    }

    std::unique_ptr<picklistpeer::PickListPeer> music;
    std::unique_ptr<picklistpeer::PickListPeer> spot;
    RecordingHost host;
    Titling titling{host};
};

// Each titled type returns true and sets the current list, the type and junk mode. In this table
// the spot list serves the spot-not-titled and both junk types, and only the two junk types turn
// junk mode on.
TEST_F(TitlingTest, EachTitledTypeSelectsItsPlugInAndOthersChangeNothing) {
    struct Case {
        logdesk::SegmentType type;
        bool selected;
        bool spotList;
        bool junk;
    };
    const Case cases[] = {
        {logdesk::kSegmentProgrammingTitled, true, false, false},
        {logdesk::kSegmentProgrammingPartlyTitled, true, false, false},
        {logdesk::kSegmentSpotNotTitled, true, true, false},
        {logdesk::kSegmentJunk, true, true, true},
        {logdesk::kSegmentJunkReview, true, true, true},
        {logdesk::kSegmentUnknown, false, false, false},
        {logdesk::kSegmentInUse, false, false, false},
    };
    for (const Case& c : cases) {
        // Tags any failure inside the loop with the case's type.
        SCOPED_TRACE(c.type);
        // Start from the music list in junk mode, so a refused type shows it changed nothing.
        titling.Use(titling.Music(), logdesk::kSegmentProgrammingNotTitled, true);
        EXPECT_EQ(titling.SelectPickList(c.type), c.selected);
        if (!c.selected) {
            EXPECT_EQ(titling.Current(), titling.Music());
            EXPECT_EQ(titling.Type(), logdesk::kSegmentProgrammingNotTitled);
            EXPECT_TRUE(titling.JunkListMode());
            continue;
        }
        EXPECT_EQ(titling.Current(), c.spotList ? titling.Spot() : titling.Music());
        EXPECT_EQ(titling.Type(), c.type);
        EXPECT_EQ(titling.JunkListMode(), c.junk);
    }
}

// A Keeper takes note of the list, type and junk mode when it is made, and puts them back when it
// goes. Keep() stops that, so the selection made inside the scope stays.
TEST_F(TitlingTest, KeeperPutsThePickListBackUnlessKept) {
    titling.Use(titling.Spot(), logdesk::kSegmentJunkReview, true);
    {
        Titling::Keeper shown(titling);
        titling.SelectPickList(logdesk::kSegmentProgrammingTitled);
    }
    EXPECT_EQ(titling.Current(), titling.Spot());
    EXPECT_EQ(titling.Type(), logdesk::kSegmentJunkReview);
    EXPECT_TRUE(titling.JunkListMode());
    {
        Titling::Keeper shown(titling);
        titling.SelectPickList(logdesk::kSegmentProgrammingTitled);
        shown.Keep();
    }
    EXPECT_EQ(titling.Current(), titling.Music());
    EXPECT_EQ(titling.Type(), logdesk::kSegmentProgrammingTitled);
    EXPECT_FALSE(titling.JunkListMode());
}

// A dialog keeps the pick list while it titles; a search typed in it shows a list with the pick
// list it chose. The dialog's end leaves that list's pick list in place.
TEST_F(TitlingTest, AKeeperKeptInsideAnotherLeavesItsChoiceWhenTheOuterGoes) {
    // Starts from the spot list in junk mode, so a plain restore would be visible as spot and junk
    // review.
    titling.Use(titling.Spot(), logdesk::kSegmentJunkReview, true);
    {
        Titling::Keeper dialog(titling);
        titling.SelectPickList(logdesk::kSegmentSpotTitled);
        {
            Titling::Keeper search(titling);
            titling.SelectPickList(logdesk::kSegmentProgrammingTitled);
            search.Keep();
        }
        titling.SelectPickList(logdesk::kSegmentSpotTitled);
    }
    // Neither the spot selection made last inside the dialog nor the state from before it
    // survives: the outer keeper's end puts back what the kept inner keeper chose.
    EXPECT_EQ(titling.Current(), titling.Music());
    EXPECT_EQ(titling.Type(), logdesk::kSegmentProgrammingTitled);
    EXPECT_FALSE(titling.JunkListMode());
}

TEST_F(TitlingTest, FieldsComeTogetherOrAsPlaceholdersWithTheCaptions) {
    music->SetCaptions({u"Artist", u"Title"});
    music->SetFields(5, {u"Queen", u"Sos"});
    // Both outputs start with a stale entry, so the checks below show the outputs are replaced,
    // not appended to.
    logdesk::FieldTexts values{u"stale"}, captions{u"stale"};
    EXPECT_TRUE(titling.GetElementFields(titling.Music().Get(), 5, values, captions));
    EXPECT_EQ(values, (logdesk::FieldTexts{u"Queen", u"Sos"}));
    EXPECT_EQ(captions, (logdesk::FieldTexts{u"Artist", u"Title"}));

    // FailNext fails only the next call of each name. Here the first caption read fails and the
    // second succeeds, which gives a placeholder followed by "Title".
    music->FailNext("GetAllFieldsOfOneElement", E_FAIL, u"no fields");
    music->FailNext("GetElementFieldName", E_FAIL, u"no name");
    // False when placeholders were used. There is one placeholder per caption, so with two
    // captions the values are two placeholders.
    EXPECT_FALSE(titling.GetElementFields(titling.Music().Get(), 5, values, captions));
    EXPECT_EQ(values, (logdesk::FieldTexts{logdesk::kMissingFieldValue, logdesk::kMissingFieldValue}));
    EXPECT_EQ(captions, (logdesk::FieldTexts{logdesk::kMissingFieldValue, u"Title"}));
}

// The run over the current record without a window: what each end of the dialog asks of the
// window and writes on the back end, in order.
TEST_F(TitlingTest, EachEndOfTheRunWritesWhatItAsksFor) {
    // Each case scripts the dialog's action and the title it returns. It checks the host steps and
    // writes in order, plus the run's resulting reviewed state and new title.
    struct Case {
        const char* name;
        LONG action;
        LONG returnedTitle;
        int reviewedAfter;
        int newTitleAfter;
        std::vector<std::string> steps;
        std::vector<std::string> writes;
    };
    // Returning title 5 keeps the run's title, so the item is only marked reviewed and its fields
    // are replaced. Title 6 changes the type and title instead. The skip case only records
    // productivity and leaves newTitleId at 5.
    const Case cases[] = {
        {"same title kept", PickListMusicTitled, 5, logdesk::kReviewed, 5,
         {"StopPlayback", "ReplaceTitleFields 5"}, {"SetReviewed3 77 1"}},
        {"new title", PickListMusicTitled, 6, logdesk::kNotReviewed, 6, {"StopPlayback"}, {"ChangeSTIDTypeTitle 1 6"}},
        {"junk outside junk mode", PickListJunk, 0, logdesk::kNotReviewed, 0, {"StopPlayback"}, {"ChangeSTIDTypeTitle 9 0"}},
        {"skipped", PickListSkip, 0, logdesk::kNotReviewed, 5, {"StopPlayback"}, {"insert_productivity_item5 77"}},
    };
    music->SetCaptions({u"Artist", u"Title"});
    music->SetFields(5, {u"Queen", u"Sos"});
    music->SetFields(6, {u"Abba", u"Sos"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is rebuilt for each case, so nothing a previous run changed leaks into the
        // next one. The saved copy matches the current record.
        host.current = {};
        host.current.sonitrak_id = 77;
        host.current.title_id = 5;
        host.current.segment_type_id = logdesk::kSegmentProgrammingTitled;
        host.saved = host.current;
        host.calls.clear();
        backend->ClearRequests();
        // The music list is selected again for each case; a titled type is always accepted.
        ASSERT_TRUE(titling.SelectPickList(logdesk::kSegmentProgrammingTitled));
        picklistpeer::DialogEnd end;
        end.action = c.action;
        end.elementId = c.returnedTitle;
        music->QueueDialogEnd(end);
        logdesk::PickListRun run;
        run.titleId = 5;
        run.stid = 77;
        run.oldValues = {u"Queen", u"Sos"};
        // DoPickList hands back the action the dialog ended with.
        EXPECT_EQ(titling.DoPickList(run), c.action);
        EXPECT_EQ(host.calls, c.steps);
        EXPECT_EQ(Written(), c.writes);
        EXPECT_EQ(run.reviewedState, c.reviewedAfter);
        EXPECT_EQ(run.newTitleId, c.newTitleAfter);
        // In every case here, skip included, the run reports its title write as successful.
        EXPECT_TRUE(titling.LastTitleWriteSucceeded());
    }
}

// The pick-list run over an item of station 101's day: what each action writes in and out of junk
// list mode, and the track map and DR flag only when they changed.
class PickListRun : public TitlingTest {
protected:
    // Nothing is built if the base setup skipped or failed fatally.
    void SetUp() override {
        TitlingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Titles 1 and 2 get music fields and titles 4 and 5 get spot fields. Each has three
        // fields, for example "Name 4", "Second", "Third".
        for (int title : {1, 2, 4, 5})
            (title < 4 ? music : spot)
                ->SetFields(title, {u"Name " + platform::Utf8ToUtf16(std::to_string(title)), u"Second", u"Third"});
        const COleDateTime now = COleDateTime::GetCurrentTime();
        // The day is 10:00 five days back. Station 101's airplays in that hour are deleted, so
        // reruns start from the same two items.
        const COleDateTime day = COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 10, 0, 0) - COleDateTimeSpan(5.0);
        const auto stored = [](const COleDateTime& t) { return platform::Utf16ToUtf8(t.Format("%Y-%m-%d %H:%M:%S")); };
        backend->Db().Execute("DELETE FROM airplays WHERE station_id = 101 AND start_time >= ? AND start_time < ?",
                              {backend::Text(stored(day)), backend::Text(stored(day + COleDateTimeSpan(1.0 / 24)))});
        const struct {
            int stid, segmentType, titleId, from, to;
        } airplays[] = {{9002, 17, 4, 210, 240}, {9004, 1, 2, 300, 480}};
        for (const auto& a : airplays) {
            backend->Db().Execute(
                "INSERT OR REPLACE INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(?, ?, ?, 1)",
                {backend::Int(a.stid), backend::Int(a.segmentType), backend::Int(a.titleId)});
            backend->Db().Execute("INSERT INTO airplays VALUES(101, ?, ?, ?, ?, ?, 1)",
                                  {backend::Text(stored(day + COleDateTimeSpan(a.from / 86400.0))),
                                   backend::Text(stored(day + COleDateTimeSpan(a.to / 86400.0))), backend::Int(a.stid),
                                   backend::Int(a.segmentType), backend::Int(a.titleId)});
        }
        // The recording window's handle stands as titling's owner window. Detach in TearDown keeps
        // owner from holding that handle after it is gone.
        owner.Attach(parent.hwnd);
        host.window = &owner;
    }
    void TearDown() override {
        host.window = nullptr;
        owner.Detach();
        TitlingTest::TearDown();
    }

    // The element defaults to 0 for ends that return no title.
    static DialogEnd End(LONG action, LONG element = 0) {
        DialogEnd end;
        end.action = action;
        end.elementId = element;
        return end;
    }
    // Makes the item's longest airplay the current record, runs the pick list on it with the
    // scripted end, and answers what was written.
    std::string RunOn(int pickListType, int stid, int titleId, const DialogEnd& end) {
        // Pick-list type 1 drives the music peer; any other type drives the spot peer.
        picklistpeer::PickListPeer& peer = pickListType == 1 ? *music : *spot;
        // Each run starts from the item as the day holds it.
        for (const char* table : {"sonitrak_ids", "airplays"})
            backend->Db().Execute(std::string("UPDATE ") + table + " SET segment_type_id = ?, title_id = ? WHERE sonitrak_id = ?",
                                  {backend::Int(stid == 9002 ? 17 : 1), backend::Int(titleId), backend::Int(stid)});
        // Selects by the given pick-list type, which also sets the junk mode the run then copies.
        EXPECT_TRUE(titling.SelectPickList(logdesk::SegmentTypeOf(pickListType)));
        logdesk::AirplayRow row;
        bool audioExists = false;
        // The item must have an airplay with audio, and its longest airplay becomes the current
        // record.
        EXPECT_TRUE(logdesk::backend::FetchLongestAirplay(stid, row, audioExists) && audioExists);
        host.current = row;
        host.current.title_id = titleId;
        host.saved = host.current;
        peer.QueueDialogEnd(end);
        // The peer ends the dialog as soon as it opens, using the queued end, so the run never
        // waits.
        peer.WhenDialogOpens([&peer](HWND) { peer.EndOpenDialog(); });
        logdesk::PickListRun run;
        logdesk::FieldTexts captions;
        // The old values are read before ClearRequests, so these reads stay out of the result.
        titling.GetElementFields(pickListType == 1 ? titling.MusicPickList() : titling.SpotPickList(), titleId, run.oldValues,
                                 captions);
        run.titleId = titleId;
        run.stid = stid;
        run.junkListMode = titling.JunkListMode();
        backend->ClearRequests();
        // The action is kept in a member so the tests can compare it with the scripted one.
        action = titling.DoPickList(run);
        std::string sent;
        // Only the five writes of interest are kept, in the order they were sent: a changed track
        // map gives "SetAudioTrackMapIDForSonitrakID SetReviewed3".
        for (const std::string& operation : backend->Operations())
            for (const char* name : {"ChangeSTIDTypeTitle", "SetReviewed3", "insert_productivity_item5",
                                     "SetAudioTrackMapIDForSonitrakID", "SetIsDRForSonitrakIDWithProductivity"})
                if (operation == name) sent += (sent.empty() ? "" : " ") + operation;
        return sent;
    }

    uitest::MessageBoxRecorder boxes;
    uitest::RecordingWindow parent;
    CWnd owner;
    int action = 0;
};

// Every case runs on item 9002 with title 4. Outside the junk list, returning title 4 only marks
// the item reviewed, while inside it the same title still changes type and title. Junk inside the
// junk list only marks the item reviewed, and both skip and action 0 only record productivity.
TEST_F(PickListRun, ActionsInAndOutOfJunkListMode) {
    struct Case {
        const char* name;
        int pickListType;
        DialogEnd end;
        const char* sent;
        const char* newType;  // of ChangeSTIDTypeTitle, when sent
    };
    const Case cases[] = {
        {"junk", 17, End(1), "ChangeSTIDTypeTitle", "9"},
        {"spot, no title", 17, End(2), "ChangeSTIDTypeTitle", "18"},
        {"music, no title", 17, End(3), "ChangeSTIDTypeTitle", "10"},
        {"spot, partly titled", 17, End(4, 5), "ChangeSTIDTypeTitle", "19"},
        {"music, partly titled", 17, End(5, 1), "ChangeSTIDTypeTitle", "12"},
        {"spot, titled anew", 17, End(6, 5), "ChangeSTIDTypeTitle", "17"},
        {"spot, the same title", 17, End(6, 4), "SetReviewed3", ""},
        {"music, titled", 17, End(7, 1), "ChangeSTIDTypeTitle", "1"},
        {"skip", 17, End(-1), "insert_productivity_item5", ""},
        {"other end", 17, End(0), "insert_productivity_item5", ""},
        {"junk list: junk", 9, End(1), "SetReviewed3", ""},
        {"junk list: spot, titled", 9, End(6, 5), "ChangeSTIDTypeTitle", "17"},
        {"junk list: the same title", 9, End(6, 4), "ChangeSTIDTypeTitle", "17"},
        {"junk list: skip", 9, End(-1), "insert_productivity_item5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunOn(c.pickListType, 9002, 4, c.end), c.sent);
        EXPECT_EQ(action, c.end.action);
        // The members are checked only for cases that send ChangeSTIDTypeTitle.
        if (*c.newType) {
            EXPECT_EQ(Member("ChangeSTIDTypeTitle", "new_segment_type_id"), c.newType);
            EXPECT_EQ(Member("ChangeSTIDTypeTitle", "sonitrak_id"), "9002");
        }
        EXPECT_TRUE(titling.LastTitleWriteSucceeded());
    }
    // No case shows a box; if one does, its text is printed.
    EXPECT_TRUE(boxes.empty()) << platform::Utf16ToUtf8(boxes.empty() ? u"" : boxes[0].text);
}

// A type-and-title change the back end refuses shows its one box over the window and leaves the
// titling unwritten: nothing is sent after it and the caller is told the write failed.
TEST_F(PickListRun, ARefusedTypeAndTitleChangeShowsOneBoxAndWritesNothingAfterIt) {
    const struct {
        const char* name;
        DialogEnd end;
    } cases[] = {{"junk", End(1)}, {"spot, no title", End(2)}};
    // The fault is planned again for each case, and the boxes are cleared, so each case is checked
    // on its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        backend->PlanFault("ChangeSTIDTypeTitle", "database is down");
        // Only the refused change appears: nothing is sent after it.
        EXPECT_EQ(RunOn(17, 9002, 4, c.end), "ChangeSTIDTypeTitle");
        EXPECT_FALSE(titling.LastTitleWriteSucceeded());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, u"Review Edit Error") << platform::Utf16ToUtf8(boxes[0].text);
    }
}

TEST_F(PickListRun, TrackMapAndDRAreWrittenOnlyWhenTheyChanged) {
    // The song dialog keeps the station's format.
    DialogEnd same = End(7, 2);
    same.formatId = 1;
    // Keeping format 1 with no new map writes only the reviewed state.
    EXPECT_EQ(RunOn(1, 9004, 2, same), "SetReviewed3");
    DialogEnd otherMap = End(7, 2);
    otherMap.formatId = 1;
    otherMap.trackMap = 33;
    // A map of 33 is written before the reviewed state.
    EXPECT_EQ(RunOn(1, 9004, 2, otherMap), "SetAudioTrackMapIDForSonitrakID SetReviewed3");
    EXPECT_EQ(Member("SetAudioTrackMapIDForSonitrakID", "audioTrackMapID"), "33");
    // The song plug-in's map goes back to 0 after it was read.
    EXPECT_NE(music->CallsNamed({"put_AudioTrackMapID"}).rfind("put_AudioTrackMapID(0)"), std::string::npos);

    DialogEnd sameDR = End(6, 4);
    sameDR.isDR = false;
    // With DR unchanged, only the reviewed state is written; setting DR sends the DR write first,
    // with isDR "1".
    EXPECT_EQ(RunOn(17, 9002, 4, sameDR), "SetReviewed3");
    DialogEnd newDR = End(6, 4);
    newDR.isDR = true;
    EXPECT_EQ(RunOn(17, 9002, 4, newDR), "SetIsDRForSonitrakIDWithProductivity SetReviewed3");
    EXPECT_EQ(Member("SetIsDRForSonitrakIDWithProductivity", "isDR"), "1");
}

}  // namespace
}  // namespace objecttest
