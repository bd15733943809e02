// The buttons that open other dialogs from the day: User Preferences changes the password at the
// back end and in both plug-ins; Audit lists the current item's airplays.
#include "dayview/dayview.h"
#include "logdesk/dialogs/AirPlayListDialog.h"
#include "logdesk/dialogs/UserPreferencesDlg.h"
#include "titling_fixture.h"
#include "ui_platform.h"

namespace windowtest {
namespace {

class DialogCommands : public TitlingTest {
public:
    // Press sends the same WM_COMMAND a real button click would, with BN_CLICKED and the control's
    // own handle as lParam. The window's handler then runs synchronously on its thread, with no
    // mouse needed.
    static void Press(CLogdeskDlg& window, int id) {
        window.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(window.GetDlgItem(id)->m_hWnd));
    }
};

TEST_F(DialogCommands, UserPreferencesChangesThePasswordEverywhere) {
    CLogdeskDlg window;
    std::u16string shownName;
    Run(window, {[&] {
        // The preferences dialog is modal, so Press below blocks inside its loop. This work is
        // queued for when that loop goes idle: it reads the name, fills the three password fields,
        // and clicks accept, which lets Press return.
        platform::RunWhenIdle([&] {
            HWND prefs = GetActiveWindow();
            char16_t name[128] = {};
            GetDlgItemTextW(prefs, IDC_PREFS_NAME, name, 128);
            shownName = name;
            SetDlgItemTextW(prefs, IDC_PREFS_CURRENT_PASSWORD, u"demo-password");
            SetDlgItemTextW(prefs, IDC_PREFS_NEW_PASSWORD, u"New-Pass9");
            SetDlgItemTextW(prefs, IDC_PREFS_CONFIRM_PASSWORD, u"New-Pass9");
            SendMessageW(GetDlgItem(prefs, IDC_PREFS_ACCEPT), BM_CLICK, 0, 0);
        });
        // Both peers' call logs and the recorded requests are emptied just before the press. That
        // way the checks after Run see only what accepting the preferences caused.
        music->ClearCalls();
        spot->ClearCalls();
        ClearRequests();
        Press(window, IDC_USER_PREFERENCES);
        Close(window);
    }});
    // A non-empty name shows the dialog was filled in before it was edited.
    EXPECT_FALSE(shownName.empty());
    EXPECT_EQ(Sent({"ChangeUserPassword"}), "ChangeUserPassword");
    // The peer takes the change only under the old password; its log keeps neither in clear.
    EXPECT_EQ(backend_->Db().Query("SELECT password FROM users WHERE user_id = 1").rows.at(0).at(0), "New-Pass9");
    EXPECT_EQ(Member("ChangeUserPassword", "password"), "****");
    EXPECT_EQ(Member("ChangeUserPassword", "newPassword"), "****");
    // g_bstrPassword is the password the window uses for later calls, so it must now hold the new
    // one, not the old one.
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(g_bstrPassword)), u"New-Pass9");
    for (auto* peer : {music.get(), spot.get()}) {
        EXPECT_EQ(peer->CallsNamed({"put_wsPassword"}), "put_wsPassword(***)");
        EXPECT_EQ(peer->Password(), u"New-Pass9");
    }
    EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(DialogCommands, AuditInTheDayListsTheCurrentItemsAirplays) {
    // Together with the day's own airplay of 9001, this gives the two rows the audit list is
    // expected to show.
    AddAirplay(9001, 1, 1, 86400, 86580);  // the same item a day later
    CLogdeskDlg window;
    int rows = -1;
    std::u16string firstStid;
    Run(window, {[&] { ShowDay(window); },
                 [&] {
        // A left click on item 9001 makes it the current airplay, and the audit lists that item.
        // The ASSERT ends the step if the click picked anything else.
        FireMouse(window, dayview::kEventLeftClick, At(10).m_dt, At(0).m_dt, At(180).m_dt, 9001, 1, 1);
        ASSERT_EQ(window.CurrentAirplay().sonitrak_id, 9001);
        platform::RunWhenIdle([&] {
            HWND list = GetActiveWindow();
            HWND rowsList = GetDlgItem(list, IDC_AIRPLAY_ROWS);
            rows = static_cast<int>(SendMessageW(rowsList, LVM_GETITEMCOUNT, 0, 0));
            char16_t text[32] = {};
            LVITEMW item{};
            // Column 1 of row 0 is read, and the test expects the item's STID there.
            item.iSubItem = 1;
            item.pszText = text;
            item.cchTextMax = 32;
            SendMessageW(rowsList, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
            firstStid = text;
            // Cancelling closes the modal list, which is what lets Press on the next line return.
            SendMessageW(list, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        Press(window, IDC_AUDIT);
        Close(window);
    }});
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(firstStid, u"9001");
    EXPECT_TRUE(errorBoxes.empty());
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace windowtest
