// Ctrl+S and Ctrl+T against the back end: one item listed for review by its identifier (junk in
// junk list mode), the messages for items no list takes, a cancelled or failed search leaving
// the list alone, and a meta title opened by its id.
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "titling_fixture.h"
#include "ui_platform.h"
#include "utf.h"

namespace windowtest {
namespace {

using logdesk::ReviewColumn;

class ItemSearch : public TitlingTest {
public:
    void SetUp() override {
        TitlingTest::SetUp();
        // When the base fixture skipped the test, there is no back end to insert into.
        if (IsSkipped()) return;
        music->SetCaptions({u"Title", u"Artist", u"Album"});
        // Items 9101 to 9104 get segment types 7, 2, 21 and 5, with no title and not reviewed. The
        // cases below expect 9101 listed in junk list mode, 9102 and 9104 refused as invalid, and
        // 9103 refused as in use.
        for (const auto& [stid, type] : std::vector<std::pair<int, int>>{{9101, 7}, {9102, 2}, {9103, 21}, {9104, 5}})
            backend_->Db().Execute("INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(?, ?, 0, 0)",
                                   {backend::Int(stid), backend::Int(type)});
    }

    // Listed joins each row as "stid|first field", separated by spaces. A list holding just 9001
    // gives "9001|Name 1", and an empty list gives "".
    static std::string Listed(CLogdeskDlg& window) {
        std::string out;
        CListCtrl& list = window.ReviewList();
        for (int item = 0; item < list.GetItemCount(); ++item)
            out += (item ? " " : "") + CellText(list, item, ReviewColumn::kStid) + "|" +
                   CellText(list, item, ReviewColumn::kFirstField);
        return out;
    }
};

TEST_F(ItemSearch, CtrlSListsTheOneItemOrSaysWhyNot) {
    struct Case {
        const char16_t* typed;
        int button;
        // fault makes the back end's lookup fail for that case, and the list must then stay as it
        // was, with no box shown.
        bool fault;
        const char* listed;  // the list afterwards (it starts with 9001's row)
        bool junk;
        const char16_t* message;
        int drWidth;  // the DR column's: shown for spots only
    } cases[] = {
        {u"9004", IDOK, false, "9004|Name 2", false, nullptr, 0},
        {u"9002", IDOK, false, "9002|Name 4", false, nullptr, 100},
        {u"9101", IDOK, false, "9101|Junk", true, nullptr, 0},
        {u"4242", IDOK, false, "9001|Name 1", false, u"Sonitrak_id 4242 cannot be found.", 0},
        {u"9102", IDOK, false, "9001|Name 1", false, u"Sonitrak_id 9102 is invalid for this operation.", 0},
        {u"9103", IDOK, false, "9001|Name 1", false, u"Sonitrak_id 9103 is currently in use.", 0},
        {u"9104", IDOK, false, "9001|Name 1", false, u"Sonitrak_id 9104 is invalid for this operation.", 0},
        {u"9004", IDCANCEL, false, "9001|Name 1", false, nullptr, 0},
        {u"9004", IDOK, true, "9001|Name 1", false, nullptr, 0},
    };
    CLogdeskDlg window;
    Run(window, {[&] {
        ShowDay(window);
        for (const Case& c : cases) {
            // The trace names the typed text and, for the last two cases, whether the search was
            // cancelled or failed, so a failure points at its case.
            SCOPED_TRACE(platform::Utf16ToUtf8(c.typed) + (c.button == IDCANCEL ? " cancelled" : c.fault ? " failing" : ""));
            // The list holds one item, as a first search left it.
            AnswerPrompt(IDC_STID_EDIT, u"9001");
            window.SendMessage(WM_COMMAND, ID_SEARCH_STID);
            ASSERT_EQ(Listed(window), "9001|Name 1");
            // Shown in place of the day the window showed.
            EXPECT_TRUE(::IsWindowVisible(window.ReviewList().m_hWnd));
            EXPECT_FALSE(::IsWindowVisible(window.GetDlgItem(IDC_SONITRAKDAYVIEW)->m_hWnd));
            // Requests and boxes are cleared so the checks below see only the second search.
            ClearRequests();
            boxes.clear();
            // The failure is planned only now, after the 9001 search, so that first search still
            // succeeds.
            if (c.fault) PlanFault("get_one_sonitrakID_for_review2");

            AnswerPrompt(IDC_STID_EDIT, c.typed, c.button);
            window.SendMessage(WM_COMMAND, ID_SEARCH_STID);
            EXPECT_EQ(Listed(window), c.listed);
            EXPECT_EQ(window.TitlingState().JunkListMode(), c.junk);
            // The DR column has width 100 only when 9002 is listed; in every other case, including
            // those that keep the 9001 row, it is 0.
            EXPECT_EQ(window.ReviewList().GetColumnWidth(ReviewColumn::kDR), c.drWidth);
            // The view mode stays 2 whatever the outcome: listed, refused, cancelled or failed.
            EXPECT_EQ(window.ViewMode(), 2);
            if (c.button == IDCANCEL) {
                // A cancelled prompt sends nothing to the back end.
                EXPECT_TRUE(Operations().empty());
            } else {
                // Otherwise the typed text goes out as sonitrakID, even for 4242, which the back
                // end then reports as not found.
                EXPECT_EQ(Member("get_one_sonitrakID_for_review2", "sonitrakID"), platform::Utf16ToUtf8(c.typed));
            }
            if (c.message) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, c.message);
                // Each refusal is a plain MB_OK box with no icon bits.
                EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
            } else {
                EXPECT_TRUE(boxes.empty());
            }
        }
        Close(window);
    }});
}

TEST_F(ItemSearch, TheSearchKeyListsAnImportedSpotWithoutAnAudit) {
    // Marking 9002 as imported is what makes the listed entry a spot import.
    backend_->Db().Execute("UPDATE sonitrak_ids SET source_type = 'import' WHERE sonitrak_id = 9002");
    CLogdeskDlg window;
    Run(window, {[&] {
        AnswerPrompt(IDC_STID_EDIT, u"9002");
        // The window needs focus so that the Ctrl+S keystroke reaches it.
        window.SetFocus();
        platform::PressKey('S', {VK_CONTROL});
        // The key is handled by the window's loop, so the checks wait until that loop is idle.
        platform::RunWhenIdle([&] {
            ASSERT_EQ(window.ReviewEntries().size(), 1u);
            EXPECT_TRUE(window.ReviewEntries()[0].spotImport);
            // Audit stays disabled for an imported spot.
            EXPECT_FALSE(window.GetDlgItem(IDC_AUDIT)->IsWindowEnabled());
            Close(window);
        });
    }});
}

TEST_F(ItemSearch, CtrlTOpensTheMetaTitleTypedAndCancelOpensNothing) {
    CLogdeskDlg window;
    std::u16string shown;
    Run(window, {[&] {
        // With the prompt cancelled, Ctrl+T's command must send nothing.
        AnswerPrompt(IDC_META_TITLE_ID, u"60", IDCANCEL);
        ClearRequests();
        window.SendMessage(WM_COMMAND, ID_META_TITLE_PROMPT);
        EXPECT_TRUE(Operations().empty());

        AnswerPrompt(IDC_META_TITLE_ID, u"60");
        // The meta title dialog is modal, so this queued work reads its id field and cancels it;
        // only then does the Ctrl+T press complete.
        platform::RunWhenIdle([&] {
            HWND meta = GetActiveWindow();
            shown = ItemText(meta, IDC_META_TITLE_ID_TEXT);
            ::SendMessageW(meta, WM_COMMAND, IDCANCEL, 0);
        });
        window.SetFocus();
        platform::PressKey('T', {VK_CONTROL});
        platform::RunWhenIdle([&] {
            // Checked only once the loop is idle again, after the dialog has been read and closed.
            EXPECT_EQ(shown, u"60");
            Close(window);
        });
    }});
}

}  // namespace
}  // namespace windowtest
