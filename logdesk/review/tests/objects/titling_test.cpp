// The titling state without the main window: which plug-in a segment type makes current, the
// keeper putting the review's pick list back, and a title's fields read with placeholders when
// the plug-in cannot give them together.
#include "logdesk/review/Titling.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "picklist_peer/picklist_peer.h"
#include "recording_titling_host.h"

namespace objecttest {
namespace {

using logdesk::Titling;

class TitlingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        music = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Music);
        spot = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Spot);
        ASSERT_TRUE(SUCCEEDED(titling.Music().Create(kMusicPickListVersionIndependentProgId)));
        ASSERT_TRUE(SUCCEEDED(titling.Spot().Create(kSpotsPickListVersionIndependentProgId)));
        titling.ShowFieldsIn(&host);
    }
    void TearDown() override {
        titling.Release();
        music.reset();
        spot.reset();
        CoUninitialize();
    }

    std::unique_ptr<picklistpeer::PickListPeer> music;
    std::unique_ptr<picklistpeer::PickListPeer> spot;
    RecordingHost host;
    Titling titling{host};
};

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

TEST_F(TitlingTest, FieldsComeTogetherOrAsPlaceholdersWithTheCaptions) {
    music->SetCaptions({u"Artist", u"Title"});
    music->SetFields(5, {u"Queen", u"Sos"});
    logdesk::FieldTexts values{u"stale"}, captions{u"stale"};
    EXPECT_TRUE(titling.GetElementFields(titling.Music().Get(), 5, values, captions));
    EXPECT_EQ(values, (logdesk::FieldTexts{u"Queen", u"Sos"}));
    EXPECT_EQ(captions, (logdesk::FieldTexts{u"Artist", u"Title"}));

    music->FailNext("GetAllFieldsOfOneElement", E_FAIL, u"no fields");
    music->FailNext("GetElementFieldName", E_FAIL, u"no name");
    EXPECT_FALSE(titling.GetElementFields(titling.Music().Get(), 5, values, captions));
    EXPECT_EQ(values, (logdesk::FieldTexts{logdesk::kMissingFieldValue, logdesk::kMissingFieldValue}));
    EXPECT_EQ(captions, (logdesk::FieldTexts{logdesk::kMissingFieldValue, u"Title"}));
}

// The run over the current record without a window: what each end of the dialog writes, in order.
TEST_F(TitlingTest, EachEndOfTheRunWritesWhatItAsksFor) {
    struct Case {
        const char* name;
        LONG action;
        LONG returnedTitle;
        int reviewedAfter;
        int newTitleAfter;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"same title kept", PickListMusicTitled, 5, logdesk::kReviewed, 5,
         {"StopPlayback", "ApplyPendingSplit 5", "ReplaceTitleFields 5", "SendSetReviewed3 77 1"}},
        {"new title", PickListMusicTitled, 6, logdesk::kNotReviewed, 6, {"StopPlayback", "SendChangeSTIDTypeTitle 1 6"}},
        {"junk outside junk mode", PickListJunk, 0, logdesk::kNotReviewed, 0, {"StopPlayback", "SendChangeTypeTitle 9 0"}},
        {"skipped", PickListSkip, 0, logdesk::kNotReviewed, 5, {"StopPlayback", "InsertProductivityItem5 77"}},
    };
    music->SetCaptions({u"Artist", u"Title"});
    music->SetFields(5, {u"Queen", u"Sos"});
    music->SetFields(6, {u"Abba", u"Sos"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.current = {};
        host.current.sonitrak_id = 77;
        host.current.title_id = 5;
        host.current.segment_type_id = logdesk::kSegmentProgrammingTitled;
        host.saved = host.current;
        host.calls.clear();
        ASSERT_TRUE(titling.SelectPickList(logdesk::kSegmentProgrammingTitled));
        picklistpeer::DialogEnd end;
        end.action = c.action;
        end.elementId = c.returnedTitle;
        music->QueueDialogEnd(end);
        logdesk::PickListRun run;
        run.titleId = 5;
        run.stid = 77;
        run.oldValues = {u"Queen", u"Sos"};
        EXPECT_EQ(titling.DoPickList(run), c.action);
        EXPECT_EQ(host.calls, c.writes);
        EXPECT_EQ(run.reviewedState, c.reviewedAfter);
        EXPECT_EQ(run.newTitleId, c.newTitleAfter);
        EXPECT_TRUE(titling.LastTitleWriteSucceeded());
    }
}

}  // namespace
}  // namespace objecttest
