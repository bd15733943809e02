// Each request of titling answered with a fault: the box its failure shows (or the thrown text
// reaching the handler's "Unknown error"), what is not sent after it, and a window that goes on.
#include <algorithm>

#include "dayview/dayview.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/service/DataSetReader.h"
#include "titling_fixture.h"
#include "utf.h"

namespace windowtest {
namespace {

using picklistpeer::DialogEnd;

class TitlingFailures : public TitlingTest {
public:
    // Junk on the spot 9003 from a right click on it.
    void JunkKnownSpot(CLogdeskDlg& window) {
        DialogEnd junk;
        junk.action = PickListJunk;
        spot->QueueDialogEnd(junk);
        spot->WhenDialogOpens([this](HWND) { spot->EndOpenDialog(); });
        RightClick(window, 250);
    }
    // A fingerprinted DR spot over the 30 s gap.
    void TitleTheGap(CLogdeskDlg& window) {
        DialogEnd titled;
        titled.action = PickListSpotTitled;
        titled.elementId = 4;
        titled.withFingerprint = true;
        titled.isDR = true;
        spot->QueueDialogEnd(titled);
        spot->WhenDialogOpens([this](HWND) { spot->EndOpenDialog(); });
        RightClick(window, 190);
    }
    // A cut of 9004's end while its dialog is open, then a new title.
    void SplitKnownSong(CLogdeskDlg& window) {
        DialogEnd titled;
        titled.action = PickListMusicTitled;
        titled.elementId = 3;
        music->QueueDialogEnd(titled);
        music->WhenDialogOpens([this, &window](HWND) {
            Control(window)->SetPlaybackPoint(At(360).m_dt);
            AnswerListenOrSplit(IDC_SPLIT);
            window.SendMessage(WM_APP + 10);
            music->EndOpenDialog();
        });
        RightClick(window, 400);
    }
    // A fault reaches a two-way call as code 2; a one-way send sees the HTTP status.
    std::u16string Shown(const char* words, int code) {
        return platform::Utf8ToUtf16(std::string(words) + "\r\ngsoap error " + std::to_string(code) +
                                     "\r\nEndpoint:\r\nhttp://127.0.0.1:" +
                                     std::to_string(backend_->Server().HttpPort()) + "/Sonitrak_DB_WS/Service1.asmx");
    }
};

TEST_F(TitlingFailures, EachFaultShowsItsFormAndTheWindowGoesOn) {
    enum Scenario { kJunk, kGap, kSplit };
    struct Case {
        const char* operation;
        Scenario scenario;
        const char* shownWords;  // the shown form's words, or nullptr for the thrown form ("Unknown error")
        const char16_t* caption;
        std::vector<const char*> notSent;  // requests that must not follow
    };
    const Case cases[] = {
        {"get_title_id_and_type_for_sonitrak_id", kJunk, nullptr, u"Error", {"retitle_sonitrak_id5"}},
        {"IsThisImportedFingerprint", kJunk, "Error getting import information", nullptr, {}},
        {"GetNumNewspaperSpotsWithTitle", kJunk, nullptr, u"Error", {"retitle_sonitrak_id5"}},
        {"retitle_sonitrak_id5", kJunk, "Error retitling sonitrak ID", nullptr, {"SetReviewed4", "insert_productivity_item5"}},
        {"SetReviewed4", kJunk, nullptr, u"Error", {"insert_productivity_item5"}},
        {"insert_productivity_item5", kJunk, "Insert productivity item (5)", nullptr, {}},
        {"DeleteAirplays", kGap, "Error removing airplays.", nullptr, {}},
        {"InsertAirplayEntry2", kGap, nullptr, u"Error", {"SonitrakFingerprint_Add2", "insert_productivity_item4"}},
        {"SonitrakFingerprint_Add2", kGap, "Sonitrak Fingerprint Add (2) failed", nullptr, {}},
        {"insert_productivity_item4", kGap, "Insert productivity item (4)", nullptr, {}},
        {"SetIsDRForSonitrakIDWithProductivity", kGap, "Error setting DR data", nullptr, {}},
        {"ReCrossCheckRelated2", kSplit, "Error setting items to be recrosschecked.", nullptr, {}},
        {"SonitrakFingerprint_RemoveFromAllStations", kSplit, nullptr, u"Error", {"DiscoverySplit", "retitle_sonitrak_id5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        ResetDay();
        music->ClearScript();
        spot->ClearScript();
        boxes.clear();
        errorBoxes.clear();
        CLogdeskDlg window;
        bool usable = false;
        Run(window, {[&] {
            ShowDay(window);
            ClearRequests();
            PlanFault(c.operation);
            switch (c.scenario) {
            case kJunk: JunkKnownSpot(window); break;
            case kGap: TitleTheGap(window); break;
            case kSplit: SplitKnownSong(window); break;
            }
            // Still usable: a hover fills the record box.
            FireMouse(window, dayview::kEventPositionChanged, At(10).m_dt, At(0).m_dt, At(180).m_dt, 9001, 1, 1);
            usable = ItemText(window.m_hWnd, IDC_STID) == u"9001" || window.IsRecordFrozen();
            Close(window);
        }});
        EXPECT_TRUE(usable);
        bool found = false;
        for (const Box& box : boxes) {
            const bool oneWay = std::string(c.operation).rfind("insert_productivity", 0) == 0;
            if (c.shownWords ? box.text == Shown(c.shownWords, oneWay ? 500 : 2)
                             : box.text == u"Unknown error" && box.caption == std::u16string(c.caption))
                found = true;
        }
        EXPECT_TRUE(found) << [&] {
            std::string all;
            for (const Box& box : boxes) all += platform::Utf16ToUtf8(box.caption + u": " + box.text) + "\n";
            return all;
        }();
        const auto sent = Operations();
        const auto failedAt = std::find(sent.begin(), sent.end(), c.operation);
        EXPECT_NE(failedAt, sent.end());
        for (const char* after : c.notSent) EXPECT_EQ(std::find(failedAt, sent.end(), after), sent.end()) << after;
    }
}

// A split the service refuses, by a fault or by an answer naming no row as the item's own: its
// one box, an item left without an identifier, and nothing more written for it.
TEST_F(TitlingFailures, ARefusedSplitShowsOneBoxAndLeavesTheItemWithoutAnIdentifier) {
    const std::string noItemRow =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:ns1=\"http://services.sonitrak.example/Sonitrak_DB_WS/\"><SOAP-ENV:Body><ns1:DiscoverySplitResponse>"
        "<ns1:DiscoverySplitResult><xsd:schema/><diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\">"
        "<NewDataSet xmlns=\"\"><Table><station_id>101</station_id><sonitrak_id>9104</sonitrak_id><main>0</main></Table>"
        "</NewDataSet></diffgr:diffgram></ns1:DiscoverySplitResult></ns1:DiscoverySplitResponse></SOAP-ENV:Body>"
        "</SOAP-ENV:Envelope>";
    for (const bool fault : {true, false}) {
        SCOPED_TRACE(fault ? "a fault" : "no row of the item");
        ResetDay();
        music->ClearScript();
        boxes.clear();
        errorBoxes.clear();
        if (fault)
            PlanFault("DiscoverySplit");
        else
            backend_->Db().Execute(
                "INSERT INTO planned_faults(operation, http_status, content_type, body) VALUES(?, 200, ?, ?)",
                {backend::Text("DiscoverySplit"), backend::Text("application/soap+xml; charset=utf-8"), backend::Text(noItemRow)});
        CLogdeskDlg window;
        int stidAfter = -1;
        Run(window, {[&] {
            ShowDay(window);
            ClearRequests();
            SplitKnownSong(window);
            stidAfter = window.CurrentAirplay().sonitrak_id;
            Close(window);
        }});
        EXPECT_EQ(errorBoxes, std::vector<std::u16string>{u"Error changing times of suspect in Airplay database table.\r\n"});
        for (const Box& box : boxes) ADD_FAILURE() << "a second box: " << platform::Utf16ToUtf8(box.text);
        EXPECT_EQ(stidAfter, 0);
        EXPECT_EQ(Sent({"DiscoverySplit", "SonitrakFingerprint_Add2", "retitle_sonitrak_id5", "SetReviewed4",
                        "insert_productivity_item5"}),
                  "DiscoverySplit");
    }
}

// A split the service made stays on record when the retitle after it fails: the reviewed state
// is reset and the productivity record tells of the split alone.
TEST_F(TitlingFailures, ACommittedSplitIsRecordedWhenItsRetitleFails) {
    CLogdeskDlg window;
    Run(window, {[&] {
        ShowDay(window);
        ClearRequests();
        PlanFault("retitle_sonitrak_id5");
        SplitKnownSong(window);
        Close(window);
    }});
    bool retitleBox = false;
    for (const Box& box : boxes) retitleBox = retitleBox || box.text == Shown("Error retitling sonitrak ID", 2);
    EXPECT_TRUE(retitleBox);
    EXPECT_EQ(Sent({"DiscoverySplit", "retitle_sonitrak_id5", "SetReviewed4", "insert_productivity_item5"}),
              "DiscoverySplit retitle_sonitrak_id5 SetReviewed4 insert_productivity_item5");
    EXPECT_EQ(Member("insert_productivity_item5", "sonitrak_id"), "9004");
    EXPECT_EQ(Member("insert_productivity_item5", "new_title_id"), "2");
    EXPECT_EQ(Member("insert_productivity_item5", "new_segment_type_id"), "1");
    const int changeInfo = std::stoi(Member("insert_productivity_item5", "change_info"));
    EXPECT_EQ(changeInfo & (0x2 | 0x4 | 0x8), 0) << changeInfo;
    EXPECT_TRUE(changeInfo & 0x10) << changeInfo;
}

// A split whose answer holds a data set too large to read: its own text is shown where the
// split was sent, and the titling goes on as after any failed split.
TEST_F(TitlingFailures, ASplitAnswerTooLargeToReadShowsItsOwnText) {
    const std::string dataSet = "<diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\">"
                                "<NewDataSet xmlns=\"\"><Table><station_id>" +
                                std::string(logdesk::service::kMaxDataSetBytes, '7') +
                                "</station_id></Table></NewDataSet></diffgr:diffgram>";
    const std::string answer =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:ns1=\"http://services.sonitrak.example/Sonitrak_DB_WS/\"><SOAP-ENV:Body><ns1:DiscoverySplitResponse>"
        "<ns1:DiscoverySplitResult><xsd:schema/>" + dataSet +
        "</ns1:DiscoverySplitResult></ns1:DiscoverySplitResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    backend_->Db().Execute("INSERT INTO planned_faults(operation, http_status, content_type, body) VALUES(?, 200, ?, ?)",
                           {backend::Text("DiscoverySplit"), backend::Text("application/soap+xml; charset=utf-8"),
                            backend::Text(answer)});
    CLogdeskDlg window;
    Run(window, {[&] {
        ShowDay(window);
        SplitKnownSong(window);
        Close(window);
    }});
    const auto shown = [&](const std::u16string& text) {
        return text.starts_with(u"The service's answer holds a data set of 17 MiB, more than the 16 MiB");
    };
    EXPECT_TRUE(std::any_of(errorBoxes.begin(), errorBoxes.end(), shown)) << errorBoxes.size() << " error boxes";
    EXPECT_EQ(backend_->Db().Query("SELECT * FROM planned_faults").rows.size(), 0u) << "the split was not sent";
}

}  // namespace
}  // namespace windowtest
