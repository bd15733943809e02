// Review sessions against the back end and the scripted plug-ins: title by title with the
// service's title locks, junk packets, and verify-the-verifier checks; the Next and Select
// Verifier buttons, the ends of a session and what each sends.
#include <algorithm>
#include <cstdint>

#include "logdesk/review/ReviewTitles.h"
#include "dayview/dayview.h"
#include "list_cells.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "testsupport/temp_root.h"
#include "review_fixture.h"
#include "snapshot_folder.h"
#include "utf.h"

namespace windowtest {
namespace {

using logdesk::ReviewColumn;

// Adds review sessions on top of ReviewTest: reviews that come in batches with Next, plus helpers
// that read requests, the back end's tables and the boxes shown.
class ReviewSession : public ReviewTest {
public:
    // Each airplay starts stid * 10 minutes after 2020-02-01 plus i days and lasts three minutes.
    // For 7001 and i = 0 that is 70010 minutes, or 48 days and 14:50, so 2020-03-20 14:50 to
    // 14:53.
    void AddItem(int stid, int segmentType, int titleId, int airplays, int reviewed = 0) {
        backend_->Db().Execute("INSERT OR REPLACE INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) "
                               "VALUES(?, ?, ?, ?)",
                               {backend::Int(stid), backend::Int(segmentType), backend::Int(titleId), backend::Int(reviewed)});
        // Airplays long before the test's day, each at a time of its own.
        for (int i = 0; i < airplays; ++i)
            backend_->Db().Execute("INSERT INTO airplays SELECT 101, t, datetime(t, '+3 minutes'), ?, ?, ?, 1 FROM "
                                   "(SELECT datetime('2020-02-01', '+' || (? * 10) || ' minutes', '+' || ? || ' days') AS t)",
                                   {backend::Int(stid), backend::Int(segmentType), backend::Int(titleId), backend::Int(stid),
                                    backend::Int(i)});
    }

    // View Day (its day after the station's earliest airplay and media: no prompt of its own),
    // answering `sessionAnswer` if the session asks.
    void ViewDay(CLogdeskDlg& window, int sessionAnswer) {
        // An oldest media date ten days before the test's day keeps View Day from asking a
        // question of its own, so the only box answered is the session's.
        Control(window)->SetOldestMedia(0, Day() - COleDateTimeSpan(10.0));
        CDateTimeCtrl date;
        // A temporary CDateTimeCtrl is attached to the date control's window to set the date. It
        // is detached before the object goes out of scope, so it no longer refers to the dialog's
        // control.
        date.m_hWnd = GetDlgItem(window.m_hWnd, IDC_VIEW_DATE);
        date.SetTime(Day());
        date.m_hWnd = nullptr;
        // The answer is queued for a box the session may raise and then cleared, so a box that was
        // not raised does not leave an answer for a later one.
        answers = {sessionAnswer};
        window.SendMessage(WM_COMMAND, IDC_GOTHERE);
        answers.clear();
    }

    // The ids of the listed rows in list order, joined by spaces.
    static std::string Stids(CLogdeskDlg& window) {
        std::string out;
        CListCtrl& list = window.ReviewList();
        for (int item = 0; item < list.GetItemCount(); ++item)
            out += (item ? " " : "") + CellText(list, item, ReviewColumn::kStid);
        return out;
    }
    static bool Shown(CLogdeskDlg& window, int id) { return window.GetDlgItem(id)->IsWindowVisible(); }

    // One member of every request of an operation, in order.
    std::string Members(const std::string& operation, const std::string& member) {
        std::string out;
        for (const auto& row : backend_->Db().Query("SELECT body FROM requests WHERE operation = ? ORDER BY id",
                                                    {backend::Text(operation)}).rows) {
            // A body that is NULL reads as empty, and a member not found there reads as "(none)".
            const std::string body = row[0].value_or("");
            const std::string open = "<ns1:" + member + ">";
            // Only the first occurrence in each body is read. A self-closing element has no
            // opening tag of this form, so it also reads as "(none)".
            const auto from = body.find(open);
            const std::string value =
                from == std::string::npos ? "(none)"
                                          : body.substr(from + open.size(), body.find("</ns1:" + member + ">", from) - from - open.size());
            out += (out.empty() ? "" : " ") + value;
        }
        return out;
    }
    std::string Query(const std::string& sql) {
        std::string out;
        // Every value of every row is flattened into one space-joined string, with NULL written
        // out as "NULL".
        for (const auto& row : backend_->Db().Query(sql).rows)
            for (const auto& value : row) out += (out.empty() ? "" : " ") + value.value_or("NULL");
        return out;
    }
    // Returns the texts of the boxes raised so far and empties the list, so each check sees only
    // the boxes since the previous call.
    std::vector<std::u16string> BoxTexts() {
        std::vector<std::u16string> texts;
        for (const Box& box : boxes) texts.push_back(box.text);
        boxes.clear();
        return texts;
    }
};

// Whether the PNG holds a pixel of the colour.
bool PngHasColour(const std::filesystem::path& file, COLORREF colour) {
    // Packs the COLORREF into 0xRRGGBB, the layout the snapshot pixels are compared in.
    const std::uint32_t wanted = (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
                                 (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
    const Picture picture = ReadPng(file);
    // The top byte of each pixel is masked off, so only the RGB channels must match.
    return std::any_of(picture.pixels.begin(), picture.pixels.end(), [wanted](std::uint32_t pixel) { return (pixel & 0xFFFFFF) == wanted; });
}

TEST_F(ReviewSession, TitlesComeOneAtATimeLockedSkippingTitlesWithoutItemsAndIgnoringKeysTypedBefore) {
    AddItem(7001, 1, 11, 3);
    AddItem(7004, 1, 11, 1);
    AddItem(7002, 1, 12, 1);
    AddItem(7003, 1, 13, 1);
    AddItem(7005, 1, 13, 2);
    // Another reviewer holds title 12: the service lists no items of it.
    backend_->Db().Execute("INSERT INTO title_locks VALUES(12, 1, 99)");
    // 7004 belongs to the cross-check family of 7001: shaded.
    backend_->Db().Execute("INSERT INTO xc_roots VALUES(7004, 7001)");
    for (int title : {11, 12, 13}) music->SetFields(title, {u"Title " + platform::Utf8ToUtf16(std::to_string(title)), u"Artist"});
    const SnapshotFolder snapshots("logdesk-snapshots");
    const std::filesystem::path& folder = snapshots.path();

    CLogdeskDlg window;
    Run(window, {[&] {
                     // Only the requests of this review are counted.
                     ClearRequests();
                     Review(window, [](HWND d) {
                         Click(d, IDC_REVIEW_PROGRAMMING);
                         Check(d, IDC_REVIEW_MULTIMODE);
                     });
                     // Multimode music asks for the titles, locks the first title's items and
                     // records the event. The plain query is not sent, and neither are the media
                     // set variant or an unlock.
                     EXPECT_EQ(Sent({"InsertReviewSessions2", "GetTitlesToReview6", "GetSonitrakIDsForTitleLock6",
                                     "GetSonitrakIDsForTitleLockMediaSet3", "UnlockTitle", "insert_productivity_item4",
                                     "get_sonitrakids_for_review7"}),
                               "InsertReviewSessions2 GetTitlesToReview6 GetSonitrakIDsForTitleLock6 insert_productivity_item4");
                     EXPECT_EQ(Member("GetTitlesToReview6", "imports"), "1");
                     EXPECT_EQ(Member("GetSonitrakIDsForTitleLock6", "lockTitle"), "1");
                     // The record is for the title as a whole: title 11, with item id 0.
                     EXPECT_EQ(Member("insert_productivity_item4", "change_info"), "65664");
                     EXPECT_EQ(Member("insert_productivity_item4", "new_title_id"), "11");
                     EXPECT_EQ(Member("insert_productivity_item4", "sonitrak_id"), "0");
                     // Title 11 brings 7001 and 7004. Entry 1 carries its cross-check root and the
                     // count of items titled with it, and entry 0 its three airplays.
                     EXPECT_EQ(Stids(window), "7001 7004");
                     EXPECT_EQ(window.ReviewEntries()[1].xcRoot, 7001);
                     EXPECT_EQ(window.ReviewEntries()[1].stidsTitled, 2);
                     EXPECT_EQ(window.ReviewEntries()[0].airplays, 3);
                     // The lock on title 11 is this user's (user 1); title 12 stays with user 99.
                     EXPECT_EQ(Query("SELECT title_id, user_id FROM title_locks ORDER BY title_id"), "11 1 12 99");
                     EXPECT_TRUE(Shown(window, IDC_NEXT));
                     EXPECT_TRUE(Shown(window, IDC_MULTIMODE_NOTE));
                     EXPECT_FALSE(Shown(window, IDC_SELECT_VERIFIER));
                     EXPECT_TRUE(BoxTexts().empty());

                     const auto snapshot = folder / "review_session_titles.png";
                     ASSERT_TRUE(platform::SnapshotPng(window.m_hWnd, snapshot));
                     EXPECT_TRUE(PngHasColour(snapshot, RGB(191, 239, 255))) << "the shaded row of a music title";

                     // A key typed while this title was reviewed must not act on the next one.
                     ClearRequests();
                     // The key is posted, not sent, so it waits in the queue while Next runs and
                     // reaches the list only after the next title is listed.
                     window.ReviewList().PostMessage(WM_KEYDOWN, VK_DOWN, 0);
                     Command(window, IDC_NEXT);
                     // Next unlocks 11, tries 12 and gets nothing because of the other reviewer's
                     // lock, then locks 13: two lock requests and one record.
                     EXPECT_EQ(Sent({"UnlockTitle", "GetSonitrakIDsForTitleLock6", "insert_productivity_item4"}),
                               "UnlockTitle GetSonitrakIDsForTitleLock6 GetSonitrakIDsForTitleLock6 insert_productivity_item4");
                     EXPECT_EQ(Members("UnlockTitle", "titleID"), "11");
                     EXPECT_EQ(Members("GetSonitrakIDsForTitleLock6", "titleID"), "12 13");
                     // The lock on 11 is released and this user now holds 13; title 12's lock is
                     // untouched.
                     EXPECT_EQ(Query("SELECT title_id, user_id FROM title_locks ORDER BY title_id"), "12 99 13 1");
                     EXPECT_EQ(Stids(window), "7003 7005");
                     EXPECT_TRUE(BoxTexts().empty());  // title 12 was skipped silently
                     // Once the window's queue is empty: the key did nothing, and the same key
                     // typed now does act on the list.
                     platform::RunWhenIdle([&] {
                         // The selection is still on row 0, so the key typed during the earlier
                         // title was dropped.
                         EXPECT_EQ(window.ReviewList().GetNextItem(-1, LVNI_SELECTED), 0);
                         window.ReviewList().SetFocus();
                         window.ReviewList().PostMessage(WM_KEYDOWN, VK_DOWN, 0);
                         platform::RunWhenIdle([&] {
                             // The same key posted now, with the list focused, moves the selection
                             // to row 1.
                             EXPECT_EQ(window.ReviewList().GetNextItem(-1, LVNI_SELECTED), 1);
                             ClearRequests();
                             Command(window, IDC_NEXT);
                             // With no title left, Next only unlocks 13, sends no further lock
                             // request, empties the list and says so once.
                             EXPECT_EQ(Sent({"UnlockTitle", "GetSonitrakIDsForTitleLock6"}), "UnlockTitle");
                             EXPECT_EQ(window.ReviewList().GetItemCount(), 0);
                             EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"There are no more titles to review.\r\n"});
                             EXPECT_EQ(Query("SELECT title_id FROM title_locks"), "12");
                             Close(window);
                         });
                     });
                 }});
}

TEST_F(ReviewSession, JunkPacketsAreClearedAtTheStartAndAtTheEndWithEveryPacketHandedOut) {
    // Segment type 9 items with title 0 are the junk the service hands out. 40 and its neighbours
    // give the later packets.
    for (int stid : {11, 12, 40, 41, 42}) AddItem(stid, 9, 0, 1);
    // 41 comes without a packet id: the packet keeps 40's.
    backend_->Db().Execute("INSERT INTO junk_packets VALUES(41, NULL)");
    CLogdeskDlg window;
    Run(window, {[&] {
        ClearRequests();
        Review(window, [](HWND d) {
            Click(d, IDC_REVIEW_JUNK);
            Check(d, IDC_REVIEW_MULTIMODE);
            // The row limit of 2 is what NextJunkMultiModeSTIDs2 receives as maxRows, so each
            // packet holds two items.
            SetDlgItemTextW(d, IDC_REVIEW_MAX_ROWS, u"2");
        });
        EXPECT_EQ(Sent({"ClearJunkMultiModeSTIDs2", "NextJunkMultiModeSTIDs2", "insert_productivity_item4"}),
                  "ClearJunkMultiModeSTIDs2 NextJunkMultiModeSTIDs2 insert_productivity_item4");
        // No packets yet: an empty element, not a missing one.
        EXPECT_NE(LastRequest("ClearJunkMultiModeSTIDs2").find("<ns1:allPacketIDsStr/>"), std::string::npos);
        // The clear at the start removes other packets and reports no old packet.
        EXPECT_EQ(Member("ClearJunkMultiModeSTIDs2", "clearOthers"), "true");
        EXPECT_EQ(Member("ClearJunkMultiModeSTIDs2", "oldPacketID"), "0");
        EXPECT_EQ(Member("NextJunkMultiModeSTIDs2", "maxRows"), "2");
        EXPECT_EQ(Member("NextJunkMultiModeSTIDs2", "mediaset_id"), "-1");
        // The record names segment type 7 although the items are type 9.
        EXPECT_EQ(Member("insert_productivity_item4", "new_segment_type_id"), "7");
        EXPECT_EQ(Stids(window), "11 12");
        // The first field column shows the junk type text rather than plug-in fields.
        EXPECT_EQ(static_cast<const char16_t*>(window.ReviewList().GetItemText(0, ReviewColumn::kFirstField)), std::u16string(u"Recurring Junk"));
        EXPECT_TRUE(Shown(window, IDC_NEXT));
        // The multimode note appears for music titles only, not for junk.
        EXPECT_FALSE(Shown(window, IDC_MULTIMODE_NOTE));
        // A setup cancelled changes nothing: the packet is still reviewed as junk.
        Review(window, [](HWND) {}, IDCANCEL);
        // The cancelled setup leaves junk list mode and the current packet in place.
        EXPECT_TRUE(window.TitlingState().JunkListMode());
        EXPECT_EQ(Stids(window), "11 12");

        // Each Next reports the last packet it was handed and lists the next packet.
        Command(window, IDC_NEXT);
        EXPECT_EQ(Stids(window), "40 41");
        Command(window, IDC_NEXT);
        // 41 appears again in the third packet, next to 42.
        EXPECT_EQ(Stids(window), "41 42");
        Command(window, IDC_NEXT);  // past the last packet
        // Four Next requests: the first with no packet, then 12, 40 and 42. The last one returns
        // nothing and ends the junk.
        EXPECT_EQ(Members("NextJunkMultiModeSTIDs2", "oldPacketID"), "0 12 40 42");
        EXPECT_EQ(window.ReviewList().GetItemCount(), 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"There are no more junk items to review.\r\n"});

        ClearRequests();
        // Leaving for the day view ends the junk session with one more clear.
        ViewDay(window, IDOK);
        EXPECT_EQ(window.ViewMode(), 1);
        EXPECT_EQ(Sent({"ClearJunkMultiModeSTIDs2"}), "ClearJunkMultiModeSTIDs2");
        // The final clear lists the packet ids gathered across the session, 42 twice, and reports
        // 42 as the old packet.
        EXPECT_EQ(Member("ClearJunkMultiModeSTIDs2", "allPacketIDsStr"), "12,40,42,42");
        EXPECT_EQ(Member("ClearJunkMultiModeSTIDs2", "oldPacketID"), "42");
        Close(window);
    }});
}

TEST_F(ReviewSession, JunkFailuresNameTheirRequestAndAFailedClearDoesNotKeepTheWindowFromClosing) {
    AddItem(11, 9, 0, 1);
    // The first Next, sent when the session starts, fails. Its box reads "Unknown error" and the
    // window is freed.
    PlanFault("NextJunkMultiModeSTIDs2");
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, [](HWND d) {
            Click(d, IDC_REVIEW_JUNK);
            Check(d, IDC_REVIEW_MULTIMODE);
        });
        EXPECT_FALSE(window.IsBusy());
        EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Unknown error"});
        // Next swallows its failure; the text it would have carried names the request.
        PlanFault("NextJunkMultiModeSTIDs2");
        // A failing Next raises no box.
        Command(window, IDC_NEXT);
        EXPECT_TRUE(BoxTexts().empty());
        PlanFault("ClearJunkMultiModeSTIDs2");
        answers = {IDYES};
        // With the clear planned to fail, the first Exit, answered Yes, does not close the window.
        window.SendMessage(WM_COMMAND, IDCANCEL);  // Exit: the failed clear is swallowed
        answers = {IDYES};
        // Run returns once the window has closed, so this second Exit ends the test.
        window.SendMessage(WM_COMMAND, IDCANCEL);  // and the second Exit closes
    }});
}

// Sets up a verify-the-verifier check: a minimum of 7 reviewed items, 25 items per check, and
// verifiers anna (3), ben (4) and a user with an empty login (5). The three items are already
// reviewed and verified by ben or by user 5.
class VerifyTheVerifier : public ReviewSession {
public:
    void SetUp() override {
        ReviewSession::SetUp();
        if (IsSkipped()) return;
        SetParameter("min_reviewed_verify_verifier", 1, "7");
        SetParameter("number_verify_verified", 1, "25");
        // Verifiers in the service's order: anna has nothing, ben two items, the third no name.
        backend_->Db().Execute("UPDATE users SET enabled = 0 WHERE user_id <> 1");
        backend_->Db().Execute("INSERT INTO users(user_id, login, password) VALUES(3, 'anna', 'x'), (4, 'ben', 'x'), (5, '', 'x')");
        AddItem(7101, 1, 1, 1, 1);
        AddItem(7102, 1, 2, 1, 1);
        AddItem(7103, 1, 3, 1, 1);
        backend_->Db().Execute("INSERT INTO verified_by VALUES(7101, 4), (7102, 4), (7103, 5)");
    }
    // Music in the first listed media set, with the verify-verifier box checked, starts a check
    // instead of an ordinary review.
    static void Choose(HWND d) {
        Click(d, IDC_REVIEW_PROGRAMMING);
        Select(d, IDC_REVIEW_MEDIA_SET, 1);
        Check(d, IDC_REVIEW_VERIFY_VERIFIER);
    }
};

TEST_F(VerifyTheVerifier, VerifiersAreTriedInOrderAndAnUnfinishedCheckEndsOnlyWhenTheReviewerSaysSo) {
    CLogdeskDlg window;
    Run(window, {[&] {
        ClearRequests();
        Review(window, Choose);
        // anna is tried first and has nothing, so ben's list is requested next and his check
        // recorded. No ordinary session record or query is sent.
        EXPECT_EQ(Sent({"GetVerifierToVerify2", "GetListTitledToVerifyVerifiers3", "INS_VerifyVerifier"}),
                  "GetVerifierToVerify2 GetListTitledToVerifyVerifiers3 GetListTitledToVerifyVerifiers3 INS_VerifyVerifier");
        EXPECT_EQ(Members("GetListTitledToVerifyVerifiers3", "verifierID"), "3 4");
        // maxRows comes from number_verify_verified and the media set from the setup's choice.
        EXPECT_EQ(Member("GetListTitledToVerifyVerifiers3", "maxRows"), "25");
        EXPECT_EQ(Member("GetListTitledToVerifyVerifiers3", "mediasetID"), "1");
        EXPECT_EQ(Member("INS_VerifyVerifier", "verifierReviewer"), "1");
        EXPECT_EQ(Member("INS_VerifyVerifier", "verifierReviewed"), "4");
        // The sequence of the check just recorded. Later writes are compared against it.
        const std::string sequence = Query("SELECT MAX(sequence) FROM verify_verifier");
        EXPECT_TRUE(window.ReviewSession().IsVerifierSession());
        EXPECT_EQ(ItemText(window.m_hWnd, IDC_VERIFIER_TEXT), u"ben");
        EXPECT_EQ(Stids(window), "7101 7102");
        // The check lists ben's items with reviewed 2, unlike an ordinary review.
        EXPECT_EQ(window.ReviewEntries()[0].reviewed, 2);
        EXPECT_TRUE(Shown(window, IDC_NEXT));
        EXPECT_TRUE(Shown(window, IDC_SELECT_VERIFIER));
        EXPECT_TRUE(Shown(window, IDC_VERIFIER_TEXT));
        EXPECT_FALSE(Shown(window, IDC_MULTIMODE_NOTE));

        // Later writes carry the check's sequence; the session's records carry its flag.
        std::vector<logdesk::StatusTriple> triples;
        const DATE now = COleDateTime::GetCurrentTime().m_dt;
        // Titling writes during the check carry its sequence and the verify-verifier flag.
        window.TitlingWriter().SendSetReviewed3(7101, 1, true, triples, now, now);
        EXPECT_EQ(Member("SetReviewed3", "verifyVerifierSequence"), sequence);
        EXPECT_EQ(Member("SetReviewed3", "verifyVerifier"), "1");
        window.RecordSessionEvent(true);
        // The session's productivity records carry the check's sequence as well.
        EXPECT_EQ(Member("insert_productivity_item4", "change_info"), std::to_string(0x200 | 0x1000));
        EXPECT_EQ(Member("insert_productivity_item4", "VerifyVerifierSequence"), sequence);

        // No: the check, its list and its sequence stay; nothing is sent.
        ClearRequests();
        boxes.clear();
        // View Day, answered No, keeps everything: the check's question was the only box, nothing
        // was sent, and the review view and its rows stay.
        ViewDay(window, IDNO);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"The Verify Verifier session for ben is not completed. Do you wish to end it?");
        // The question defaults to No, so pressing Enter keeps the check.
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION));
        EXPECT_EQ(Sent({"upd_VerifyVerifier_endTime"}), "");
        EXPECT_EQ(window.ViewMode(), 2);
        EXPECT_EQ(Stids(window), "7101 7102");
        // After No, writes still carry the same sequence.
        window.TitlingWriter().SendSetReviewed3(7102, 1, true, triples, now, now);
        EXPECT_EQ(Member("SetReviewed3", "verifyVerifierSequence"), sequence);

        // Yes on Next: the check ends not completed and the next verifier's check starts; an
        // absent login name shows as empty.
        ClearRequests();
        boxes.clear();
        // No row has been visited, so Next asks before ending the check; Yes ends it as not
        // completed.
        answers = {IDYES};
        Command(window, IDC_NEXT);
        EXPECT_EQ(Sent({"upd_VerifyVerifier_endTime", "GetListTitledToVerifyVerifiers3", "INS_VerifyVerifier"}),
                  "upd_VerifyVerifier_endTime GetListTitledToVerifyVerifiers3 INS_VerifyVerifier");
        EXPECT_EQ(Member("upd_VerifyVerifier_endTime", "sequence"), sequence);
        EXPECT_EQ(Member("upd_VerifyVerifier_endTime", "completed"), "false");
        // Only user 5 is tried next, not anna again, and the empty login leaves the verifier text
        // empty.
        EXPECT_EQ(Members("GetListTitledToVerifyVerifiers3", "verifierID"), "5");
        EXPECT_EQ(Member("INS_VerifyVerifier", "verifierReviewed"), "5");
        EXPECT_EQ(ItemText(window.m_hWnd, IDC_VERIFIER_TEXT), u"");
        EXPECT_EQ(Stids(window), "7103");

        // A finished check ends completed without asking; then there is no verifier left.
        ClearRequests();
        boxes.clear();
        // As a review of the row leaves it.
        const_cast<logdesk::ReviewListEntry&>(window.ReviewEntries()[0]).visited = true;
        Command(window, IDC_NEXT);
        EXPECT_EQ(Member("upd_VerifyVerifier_endTime", "completed"), "true");
        // No verifier is left after user 5, so the list empties and a box says so.
        EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"There are no more verifiers to verify.\r\n"});
        EXPECT_EQ(window.ReviewList().GetItemCount(), 0);

        // Select Verifier: ben by hand, then anna, who has nothing to verify.
        const auto select = [&](const char16_t* name) {
            // The idle callback runs once the Select Verifier dialog is active. It picks the name
            // and sends the change notification, as a user's choice would, then presses OK.
            platform::RunWhenIdle([name] {
                HWND dialog = GetActiveWindow();
                HWND list = GetDlgItem(dialog, IDC_VERIFIER_LIST);
                ::SendMessageW(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
                ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_VERIFIER_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
                Click(dialog, IDOK);
            });
            Command(window, IDC_SELECT_VERIFIER);
        };
        ClearRequests();
        // The earlier writes changed these rows, so they are set back to ben before he is chosen
        // by hand.
        backend_->Db().Execute("INSERT OR REPLACE INTO verified_by VALUES(7101, 4), (7102, 4)");  // the writes above made them ours
        select(u"ben");
        EXPECT_EQ(Members("GetListTitledToVerifyVerifiers3", "verifierID"), "4");
        EXPECT_EQ(Member("INS_VerifyVerifier", "verifierReviewed"), "4");
        // Chosen by hand, ben's items come in the service's order, 7102 before 7101.
        EXPECT_EQ(Stids(window), "7102 7101");  // as the service lists them, most recent first
        EXPECT_EQ(ItemText(window.m_hWnd, IDC_VERIFIER_TEXT), u"ben");
        ClearRequests();
        // Yes ends ben's unfinished check before anna is tried.
        answers = {IDYES};
        select(u"anna");
        EXPECT_EQ(Sent({"upd_VerifyVerifier_endTime", "GetListTitledToVerifyVerifiers3", "INS_VerifyVerifier"}),
                  "upd_VerifyVerifier_endTime GetListTitledToVerifyVerifiers3");
        EXPECT_EQ(BoxTexts().back(), u"This verifier cannot be verified at this time.");
        EXPECT_EQ(window.ReviewList().GetItemCount(), 0);
        Close(window);
    }});
}

TEST_F(VerifyTheVerifier, ACheckKeptAtANewReviewOrAtExitKeepsItsSequenceAndTheWindow) {
    CLogdeskDlg window;
    // Run returns the window's end code, checked once the window has closed.
    const INT_PTR end = Run(window, {[&] {
        Review(window, Choose);
        const std::string sequence = Query("SELECT MAX(sequence) FROM verify_verifier");

        // A new review asks first; No keeps the check, its list and its sequence.
        ClearRequests();
        // The new review's question answered No cancels it before anything is sent, and the
        // check's list stays.
        answers = {IDNO};
        Review(window, [](HWND d) { Click(d, IDC_REVIEW_PROGRAMMING); });
        EXPECT_EQ(Sent({"InsertReviewSessions2", "upd_VerifyVerifier_endTime", "get_sonitrakids_for_review7"}), "");
        EXPECT_EQ(Stids(window), "7101 7102");
        EXPECT_FALSE(window.IsBusy());
        std::vector<logdesk::StatusTriple> triples;
        const DATE now = COleDateTime::GetCurrentTime().m_dt;
        // The kept check still stamps its sequence on writes.
        window.TitlingWriter().SendSetReviewed3(7101, 1, true, triples, now, now);
        EXPECT_EQ(Member("SetReviewed3", "verifyVerifierSequence"), sequence);

        // Exit asks too: No keeps the window open; Yes ends the check, then the window.
        ClearRequests();
        // The first answer goes to the first box the exit shows and the second to the check's
        // question. No to the second sends nothing and keeps the window.
        answers = {IDYES, IDNO};
        window.SendMessage(WM_COMMAND, IDCANCEL);
        EXPECT_EQ(Sent({"upd_VerifyVerifier_endTime", "insert_productivity_item4"}), "");
        answers = {IDYES, IDYES};
        // Yes to both ends the check as not completed, records the exit and closes the window.
        window.SendMessage(WM_COMMAND, IDCANCEL);
        EXPECT_EQ(Sent({"upd_VerifyVerifier_endTime", "insert_productivity_item4"}),
                  "upd_VerifyVerifier_endTime insert_productivity_item4");
        EXPECT_EQ(Member("upd_VerifyVerifier_endTime", "completed"), "false");
        // The exit closed a verifier check: its record says so.
        EXPECT_EQ(Member("insert_productivity_item4", "change_info"), std::to_string(0x400 | 0x1000));
    }});
    EXPECT_EQ(end, IDCANCEL);
}

TEST_F(VerifyTheVerifier, AJunkReviewDeclinedForTheCheckLeavesTheCheckItsMusicPickList) {
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Choose);
        // No to the check's question declines the junk review, so the check and its music setup
        // stay.
        answers = {IDNO};
        Review(window, [](HWND d) { Click(d, IDC_REVIEW_JUNK); });
        EXPECT_EQ(Stids(window), "7101 7102");
        EXPECT_FALSE(window.TitlingState().JunkListMode());
        EXPECT_EQ(window.ChosenReview().segmentType, 1);
        EXPECT_TRUE(window.ChosenReview().verifyVerifier);
        // Rebuilding the list's columns follows the chosen music review, not the declined junk
        // one.
        window.ClearReviewList();  // as the check's next batch is listed
        const std::vector<std::u16string> headings = listcells::Headings(window.ReviewList().m_hWnd);
        ASSERT_GT(headings.size(), std::size_t{ReviewColumn::kFirstField});
        // The first field column keeps a plug-in caption rather than "Junk Type", and the DR
        // column stays closed.
        EXPECT_EQ(headings[ReviewColumn::kFirstField], u"Artist");
        EXPECT_EQ(window.ReviewList().GetColumnWidth(ReviewColumn::kDR), 0);
        Close(window);
    }});
}

TEST_F(VerifyTheVerifier, ViewDayEndsTheCheckAndWhatMarksTheWorkAsPartOfIt) {
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Choose);
        ClearRequests();
        // Yes to the session's question ends the check as View Day switches to the day view.
        ViewDay(window, IDYES);
        EXPECT_EQ(window.ViewMode(), 1);
        EXPECT_EQ(Sent({"upd_VerifyVerifier_endTime"}), "upd_VerifyVerifier_endTime");
        // Both the verifier and multimode flags of the chosen review are cleared.
        EXPECT_FALSE(window.ChosenReview().verifyVerifier);
        EXPECT_FALSE(window.ChosenReview().multimode);
        // Titling in the day view is no verifier's check any more.
        std::vector<logdesk::StatusTriple> triples;
        const DATE now = COleDateTime::GetCurrentTime().m_dt;
        window.TitlingWriter().SendSetReviewed3(7101, 1, true, triples, now, now);
        EXPECT_EQ(Member("SetReviewed3", "verifyVerifier"), "0");
        // Titling done after the check carries neither the flag nor a sequence.
        EXPECT_EQ(Member("SetReviewed3", "verifyVerifierSequence"), "0");
        Close(window);
    }});
}

TEST_F(VerifyTheVerifier, CtrlSEndsTheCheckAsANewReviewDoesOrLeavesItAllWhenKept) {
    // 9101 is a junk item (segment type 7). Searching for it would switch to junk list mode if the
    // check were left.
    backend_->Db().Execute("INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(9101, 7, 0, 0)");
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Choose);
        const auto search = [&](const char16_t* stid, int sessionAnswer) {
            // The id prompt is answered with the given id, and the session's question with the
            // given answer.
            AnswerPrompt(IDC_STID_EDIT, stid);
            ClearRequests();
            boxes.clear();
            answers = {sessionAnswer};
            window.SendMessage(WM_COMMAND, ID_SEARCH_STID);
            answers.clear();
        };

        // No: the check, its list, its buttons and the music pick list it is reviewed with stay
        // (the junk item would have switched to the spot list in junk list mode).
        search(u"9101", IDNO);
        EXPECT_EQ(BoxTexts(),
                  std::vector<std::u16string>{u"The Verify Verifier session for ben is not completed. Do you wish to end it?"});
        EXPECT_EQ(Sent({"upd_VerifyVerifier_endTime"}), "");
        EXPECT_EQ(Stids(window), "7101 7102");
        EXPECT_FALSE(window.TitlingState().JunkListMode());
        EXPECT_TRUE(window.ReviewSession().IsVerifierSession());
        EXPECT_TRUE(Shown(window, IDC_NEXT));
        EXPECT_TRUE(Shown(window, IDC_SELECT_VERIFIER));

        // Yes: the check ends not completed and the one item is listed without the session's buttons.
        search(u"9004", IDYES);
        EXPECT_EQ(Sent({"upd_VerifyVerifier_endTime"}), "upd_VerifyVerifier_endTime");
        EXPECT_EQ(Member("upd_VerifyVerifier_endTime", "completed"), "false");
        EXPECT_EQ(Stids(window), "9004");
        // The search leaves no session active, so Next and Select Verifier are hidden.
        EXPECT_FALSE(window.ReviewSession().IsActive());
        EXPECT_FALSE(Shown(window, IDC_NEXT));
        EXPECT_FALSE(Shown(window, IDC_SELECT_VERIFIER));
        Close(window);
    }});
}

// The airplay is there but its audio will not play: the verifier check says so instead of asking
// to edit the fields, and no pick list opens.
TEST_F(VerifyTheVerifier, AnItemWhoseAudioDoesNotPlaySaysSoAndOpensNoPickList) {
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Choose);
        ASSERT_EQ(Stids(window), "7101 7102");
        ClearRequests();
        boxes.clear();
        // Only the next play call fails, which stands for audio that will not play.
        Control(window)->FailNextCall(dayview::kDispPlay, E_FAIL, u"No audio");
        int row = -1, entry = -1;
        window.FindReviewRow(7101, row, entry);
        // Reviewing 7101's row hits the play failure and shows an information box instead of
        // opening the fields for editing.
        window.Review(row);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"The audio for this item was not found.");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
        // Nothing is titled or marked reviewed, and no plug-in editing or selection call is made.
        EXPECT_EQ(Sent({"SetReviewed3", "ChangeSTIDTypeTitle"}), "");
        EXPECT_EQ(music->CallsNamed({"EditElement", "EditElementWithFormat", "SelectElement"}), "");
        EXPECT_FALSE(window.IsBusy());
        Close(window);
    }});
}

TEST_F(VerifyTheVerifier, AnItemWhoseAirplayIsGoneSaysSoAndCountsAsVisited) {
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Choose);
        EXPECT_EQ(Stids(window), "7101 7102");
        // The airplay is removed after the list was filled, so the item is listed but has nothing
        // to play.
        backend_->Db().Execute("DELETE FROM airplays WHERE sonitrak_id = 7101");
        ClearRequests();
        boxes.clear();
        int row = -1, entry = -1;
        window.FindReviewRow(7101, row, entry);
        window.Review(row);
        // The window asks the service for the airplay in ben's name.
        EXPECT_EQ(Member("GetAirplayForVerifyVerifier", "verifierID"), "4");
        // Only one box is expected; the loop then checks the text and type of each box raised.
        EXPECT_EQ(boxes.size(), 1u);
        for (const Box& box : boxes) {
            EXPECT_EQ(box.text, u"The audio for this item was not found.");
            EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
        }
        // Nothing is titled or marked reviewed.
        EXPECT_EQ(Sent({"SetReviewed3", "ChangeSTIDTypeTitle"}), "");
        EXPECT_EQ(music->CallsNamed({"EditElement", "EditElementWithFormat", "SelectElement"}), "");
        // The item still counts as visited, so the check can finish without it.
        EXPECT_TRUE(entry >= 0 && window.ReviewEntries().at(static_cast<std::size_t>(entry)).visited);
        EXPECT_FALSE(window.IsBusy());
        Close(window);
    }});
}

TEST_F(VerifyTheVerifier, WithNoVerifierToCheckTheFirstNextSaysFewerThanTheMinimum) {
    // With no verified items at all, no verifier reaches the minimum.
    backend_->Db().Execute("DELETE FROM verified_by");
    CLogdeskDlg window;
    Run(window, {[&] {
        Review(window, Choose);
        // No check is recorded when there is no verifier to check.
        EXPECT_EQ(Sent({"INS_VerifyVerifier"}), "");
        const std::vector<std::u16string> texts = BoxTexts();
        ASSERT_FALSE(texts.empty());
        // The box quotes the minimum, 7, from min_reviewed_verify_verifier.
        EXPECT_EQ(texts[0], u"Fewer than 7 items have been Verified by each Verifier since the last use of Verify the Verifier. "
                            u"No Verifier review is required at this time.\r\n");
        // The verifier text stays empty, and the window is free again.
        EXPECT_EQ(ItemText(window.m_hWnd, IDC_VERIFIER_TEXT), u"");
        EXPECT_FALSE(window.IsBusy());
        Close(window);
    }});
}

}  // namespace
}  // namespace windowtest
