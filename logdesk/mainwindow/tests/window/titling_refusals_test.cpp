// What stops or narrows a day-view titling: an import, missing audio, a newspaper title, a
// failing plug-in, and titling held back until the hear point of a locked item.
#include "dayview/dayview.h"
#include "titling_fixture.h"
#include "utf.h"

namespace windowtest {
namespace {

using picklistpeer::DialogEnd;

// The day is reset for each case inside Table.
class TitlingRefusals : public TitlingTest {};

TEST_F(TitlingRefusals, Table) {
    struct Case {
        const char* name;
        std::function<void(TitlingTest&, CLogdeskDlg&)> arrange;
        double at;
        std::u16string box;
        const char16_t* caption;
        const char* sent;  // of the writes
        const char* spotCalls;
    };
    // Ends the spot dialog by junking, so that each case can show whether the junk's writes reach
    // the back end.
    const auto junk = [](TitlingTest& t, CLogdeskDlg&) {
        DialogEnd end;
        end.action = PickListJunk;
        t.spot->QueueDialogEnd(end);
    };
    const Case cases[] = {
        {"an import is not reclassified",
         [&](TitlingTest& t, CLogdeskDlg& w) {
             // Marking 9003, the spot at 250 s, as an import refuses the reclassification with a
             // box and no writes.
             t.backend_->Db().Execute("UPDATE sonitrak_ids SET source_type = 'import' WHERE sonitrak_id = 9003");
             junk(t, w);
         },
         250, u"Not permitted to reclassify an import!", nullptr, "", ""},
        {"a newspaper title is not recorded as replaced",
         [&](TitlingTest& t, CLogdeskDlg& w) {
             // Makes title 5 a newspaper title: the junk is still written, but the spot peer gets
             // no DeleteAndRecord.
             t.backend_->Db().ExecuteScript("CREATE TABLE IF NOT EXISTS newspaper_spots(title_id INTEGER PRIMARY KEY, "
                                            "spots INTEGER NOT NULL); INSERT OR REPLACE INTO newspaper_spots VALUES(5, 2);");
             junk(t, w);
         },
         250, u"", nullptr, "retitle_sonitrak_id5 SetReviewed4 insert_productivity_item5", ""},
        {"a known item without audio: No ends it",
         [](TitlingTest& t, CLogdeskDlg& w) {
             t.Control(w)->FailNextCall(dayview::kDispPlay, E_FAIL, u"No audio");
             // Answering No to the edit-fields question ends the titling without writes.
             t.answers = {IDNO};
         },
         10, u"There isn't any audio for this element.  Would you like to edit the fields?", nullptr, "", ""},
        {"a gap without audio ends at once",
         [](TitlingTest& t, CLogdeskDlg& w) { t.Control(w)->FailNextCall(dayview::kDispPlay, E_FAIL, u"No audio"); }, 190,
         u"There isn't any audio for this element.", nullptr, "", ""},
        {"a failing dialog member shows its error info",
         [](TitlingTest& t, CLogdeskDlg&) { t.spot->FailNext("EditElementInMarket", E_FAIL, u"Database lookup failure"); },
         250, u"Source: Orvix.SonitrakSpotsPickListSoap.1; Description: Database lookup failure", u"Edit Error", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh day, empty scripts and a new window, so nothing from an
        // earlier case carries over.
        ResetDay();
        music->ClearScript();
        spot->ClearScript();
        CLogdeskDlg window;
        Run(window, {[&] {
            ShowDay(window);
            c.arrange(*this, window);
            // Requests are cleared after arranging, so Sent counts only what the right click
            // caused.
            ClearRequests();
            RightClick(window, c.at);
            Close(window);
        }});
        if (c.box.empty()) {
            // An empty expected text means no box may appear; if one does, the first box's text is
            // printed.
            EXPECT_TRUE(boxes.empty()) << platform::Utf16ToUtf8(boxes.empty() ? u"" : boxes[0].text);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            if (c.caption) {
                EXPECT_EQ(boxes[0].caption, c.caption);
            }
        }
        EXPECT_EQ(Sent({"retitle_sonitrak_id5", "SetReviewed4", "insert_productivity_item5", "InsertAirplayEntry2"}), c.sent);
        EXPECT_EQ(spot->CallsNamed({"DeleteAndRecord"}), c.spotCalls);
        // The boxes and answers are fixture members, so they are cleared before the next case.
        boxes.clear();
        answers.clear();
    }
}

TEST_F(TitlingRefusals, ALockedItemIsTitledOnlyAfterItsHearPoint) {
    CLogdeskDlg window;
    std::string beforeHearPoint, afterHearPoint;
    Run(window, {[&] {
        ShowDay(window);
        // Runs while the music dialog is open, so the titling flag is read both before and after
        // the hear point is reached.
        music->WhenDialogOpens([&](HWND) {
            beforeHearPoint = music->CallsNamed({"put_EnableTitling"});
            FireEvent(window, dayview::kEventTimeReached);
            afterHearPoint = music->CallsNamed({"put_EnableTitling"});
            music->EndOpenDialog();
        });
        // Only the calls made by this right click are compared.
        music->ClearCalls();
        // 9005 is music not yet titled: played, it waits for its end to be heard.
        RightClick(window, 600);
        Close(window);
    }});
    EXPECT_EQ(beforeHearPoint, "put_EnableTitling(0)");
    // Titling is first switched off and then on again only once the time-reached event fires.
    EXPECT_EQ(afterHearPoint, "put_EnableTitling(0); put_EnableTitling(1)");
}

}  // namespace
}  // namespace windowtest
