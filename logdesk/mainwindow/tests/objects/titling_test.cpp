// The titling state without the main window: which plug-in a segment type makes current, the
// keeper putting the review's pick list back, and a title's fields read with placeholders when
// the plug-in cannot give them together.
#include "logdesk/mainwindow/Titling.h"

#include <memory>

#include <gtest/gtest.h>

#include "picklist_peer/picklist_peer.h"

namespace objecttest {
namespace {

using logdesk::Titling;

// Each test runs in a single-threaded COM apartment, with a music peer and a spot peer made before
// Titling's two lists are created; TearDown releases the titling first, then the peers, and only
// then leaves COM.
class TitlingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT failing in SetUp stops the test before its body runs, so no case runs without
        // both lists.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        music = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Music);
        spot = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Spot);
        ASSERT_TRUE(SUCCEEDED(titling.Music().Create(kMusicPickListVersionIndependentProgId)));
        ASSERT_TRUE(SUCCEEDED(titling.Spot().Create(kSpotsPickListVersionIndependentProgId)));
    }
    void TearDown() override {
        titling.Release();
        music.reset();
        spot.reset();
        CoUninitialize();
    }

    std::unique_ptr<picklistpeer::PickListPeer> music;
    std::unique_ptr<picklistpeer::PickListPeer> spot;
    Titling titling;
};

// Titled and partly titled programming select the music list; spot-not-titled, junk and junk
// review select the spot list, the last two in junk list mode; unknown and in-use segments return
// false.
TEST_F(TitlingTest, EachTitledTypeSelectsItsPlugInAndOthersChangeNothing) {
    struct Case {
        int type;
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

// A Keeper restores the current list, the type and junk mode when it leaves scope, unless Keep was
// called on it, in which case the selection made inside it stays.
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

// When the plug-in gives the fields together, GetElementFields fills both vectors and returns
// true; the 'stale' entries show the vectors are replaced, not appended to.
TEST_F(TitlingTest, FieldsComeTogetherOrAsPlaceholdersWithTheCaptions) {
    music->SetCaptions({u"Artist", u"Title"});
    music->SetFields(5, {u"Queen", u"Sos"});
    logdesk::FieldTexts values{u"stale"}, captions{u"stale"};
    EXPECT_TRUE(Titling::GetElementFields(titling.Music().Get(), 5, values, captions));
    EXPECT_EQ(values, (logdesk::FieldTexts{u"Queen", u"Sos"}));
    EXPECT_EQ(captions, (logdesk::FieldTexts{u"Artist", u"Title"}));

    // Each FailNext fails the next call of that method once. The values then become one
    // placeholder per caption, only the first caption (whose name lookup failed) is a placeholder
    // while 'Title' is still read, and the call returns false.
    music->FailNext("GetAllFieldsOfOneElement", E_FAIL, u"no fields");
    music->FailNext("GetElementFieldName", E_FAIL, u"no name");
    EXPECT_FALSE(Titling::GetElementFields(titling.Music().Get(), 5, values, captions));
    EXPECT_EQ(values, (logdesk::FieldTexts{logdesk::kMissingFieldValue, logdesk::kMissingFieldValue}));
    EXPECT_EQ(captions, (logdesk::FieldTexts{logdesk::kMissingFieldValue, u"Title"}));
}

}  // namespace
}  // namespace objecttest
