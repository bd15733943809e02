// The day view's titling without the main window, against the back-end peer and the scripted
// song plug-in: what each end of the dialog over a known item writes and records, and what an
// import refuses.
#include "logdesk/review/DayViewTitling.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "picklist_peer/picklist_peer.h"
#include "utf.h"
#include "window_less_writes_fixture.h"

namespace objecttest {
namespace {

class DayViewTitlingTest : public WindowLessWritesTest {
protected:
    void SetUp() override {
        WindowLessWritesTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        music = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Music);
        ASSERT_TRUE(SUCCEEDED(titling.Music().Create(kMusicPickListVersionIndependentProgId)));
        music->SetCaptions({u"Artist", u"Title"});
        music->SetFields(2, {u"Queen", u"Sos"});
        music->SetFields(6, {u"Abba", u"Sos"});
    }
    void TearDown() override {
        titling.Release();
        music.reset();
        CoUninitialize();
        WindowLessWritesTest::TearDown();
    }

    // Item 9004 as the back end holds it (titled song 2, reviewed, one airplay five days ago) and
    // as the window shows it.
    void HoldItem() {
        const COleDateTime now = COleDateTime::GetCurrentTime();
        const COleDateTime start =
            COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 10, 0, 0) - COleDateTimeSpan(5.0);
        const COleDateTime end = start + COleDateTimeSpan(180 / 86400.0);
        const auto stored = [](const COleDateTime& t) { return platform::Utf16ToUtf8(t.Format("%Y-%m-%d %H:%M:%S")); };
        backend->Db().Execute(
            "INSERT OR REPLACE INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(9004, 1, 2, 1)");
        backend->Db().Execute("INSERT OR REPLACE INTO airplays VALUES(101, ?, ?, 9004, 1, 2, 1)",
                              {backend::Text(stored(start)), backend::Text(stored(end))});
        host.current.segment_type_id = logdesk::kSegmentProgrammingTitled;
        host.current.title_id = 2;
        host.current.start = start;
        host.current.end = end;
        host.saved = host.current;
        host.calls.clear();
        boxes.clear();
        backend->ClearRequests();
    }
    // The writes the back end received, in order (reads left out).
    std::vector<std::string> Written() {
        std::vector<std::string> written;
        for (const std::string& operation : backend->Operations())
            if (operation.rfind("Get", 0) != 0 && operation.rfind("get_", 0) != 0) written.push_back(operation);
        return written;
    }

    std::unique_ptr<picklistpeer::PickListPeer> music;
    logdesk::Titling titling{host};
    logdesk::DayViewTitling dayView{host, titling};
};

// Each end of the dialog over a titled song: a new title is written, its reviewed state reset and
// the change recorded for the reviewer; an end that changes nothing writes nothing. The window
// marks the item in the day view, plays it, and stops the play when the dialog ends.
TEST_F(DayViewTitlingTest, EachEndOverAKnownItemWritesWhatItChanged) {
    struct Case {
        const char* name;
        LONG action;
        LONG returnedTitle;
        bool result;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"same title and fields", PickListMusicTitled, 2, false, {}},
        {"skipped", PickListSkip, 0, false, {}},
        {"new title", PickListMusicTitled, 6, true, {"retitle_sonitrak_id5", "SetReviewed4", "insert_productivity_item5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldItem();
        picklistpeer::DialogEnd end;
        end.action = c.action;
        end.elementId = c.returnedTitle;
        music->QueueDialogEnd(end);
        int action = 0;
        std::vector<int> removed;
        EXPECT_EQ(dayView.Run(9004, 101, host.current.start, host.current.end, true, &action, removed), c.result);
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(Written(), c.writes);
        EXPECT_EQ(host.calls, (std::vector<std::string>{"StopPlayback", "MarkDayViewItem", "DayViewStart",
                                                        "PlayForTitling", "StopPlayback"}));
        EXPECT_TRUE(removed.empty());
        EXPECT_TRUE(boxes.empty());
    }
    // The last case's retitle and record: the item, its old and new title, and why it changed.
    EXPECT_EQ(Member("retitle_sonitrak_id5", "sonitrak_id"), "9004");
    EXPECT_EQ(Member("retitle_sonitrak_id5", "title_id"), "6");
    EXPECT_EQ(Member("retitle_sonitrak_id5", "user_id"), std::to_string(kUser));
    EXPECT_EQ(Member("SetReviewed4", "sonitrak_id"), "9004");
    EXPECT_EQ(Member("insert_productivity_item5", "sonitrak_id"), "9004");
    EXPECT_EQ(Member("insert_productivity_item5", "old_title_id"), "2");
    EXPECT_EQ(Member("insert_productivity_item5", "new_title_id"), "6");
    EXPECT_EQ(Member("insert_productivity_item5", "change_info"),
              std::to_string(logdesk::kChangeTitle | logdesk::kChangeFields | logdesk::kChangeReviewReset |
                             logdesk::kChangeVerifyVerifier));
    EXPECT_EQ(Member("insert_productivity_item5", "user_id"), std::to_string(kUser));
}

// An import keeps its type and title: a new title is refused with the day view's words, nothing is
// written, and the item shows its title again.
TEST_F(DayViewTitlingTest, AnImportIsNotRetitled) {
    HoldItem();
    host.import = true;
    picklistpeer::DialogEnd end;
    end.action = PickListMusicTitled;
    end.elementId = 6;
    music->QueueDialogEnd(end);
    std::vector<int> removed;
    EXPECT_FALSE(dayView.Run(9004, 101, host.current.start, host.current.end, true, nullptr, removed));
    EXPECT_EQ(Written(), std::vector<std::string>{});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Not permitted to retitle an import from DayView mode!");
    EXPECT_EQ(host.current.title_id, 2);
}

}  // namespace
}  // namespace objecttest
