// With a display (the tests run under xvfb-run), a titling opened from the Meta-Title dialog owns
// the reviewer's input: a real click on another row of the dialog's list while the pick list is
// open only beeps, the opened row stays the one selected and the keyboard stays with the pick
// list; the dialog restored after a minimise (as a window manager restores it) does not take the
// keyboard either, and a close of the dialog is refused. The clicks come from xdotool (XTEST);
// without a display or xdotool the test is skipped.
#include <chrono>
#include <string>
#include <vector>

#include "commctrl.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk_on_display.h"

namespace windowtest {
namespace {

constexpr int kMetaTitle = 71;
constexpr int kItems = 3;
constexpr int kClickedRow = 2;
constexpr auto kStageTime = std::chrono::seconds(20);

std::vector<int> Selected(HWND list) {
    std::vector<int> rows;
    for (int i = -1; (i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
        rows.push_back(i);
    return rows;
}

struct Script {
    int stage = 0;
    std::string stageName = "the login dialog on the display";
    std::chrono::steady_clock::time_point stageDeadline;
    RealInput input;
    std::string failure;
    picklistpeer::PickListPeer* music = nullptr;
    HWND dialog = nullptr, list = nullptr, pickList = nullptr;
    int beeps = 0, beepsBeforeClick = 0;
    std::vector<int> selectedAfterClick;
    HWND activeAfterClick = nullptr;
    HWND activeAfterRestore = nullptr;
    bool shownAfterClose = false;
};
Script* g_script = nullptr;

enum Stage { kLogin, kMainWindow, kPrompt, kDialogShown, kPickListShown, kClicked, kKeyboardBack, kRestored, kTitled, kDone = -1 };

void Enter(int stage, const char* name) {
    g_script->stage = stage;
    g_script->stageName = name;
    g_script->stageDeadline = std::chrono::steady_clock::now() + kStageTime;
}

void Fail(const std::string& why) {
    if (g_script->failure.empty()) g_script->failure = why;
    g_script->stage = kDone;
    if (g_script->pickList && IsWindow(g_script->pickList)) g_script->music->EndOpenDialog();
    CloseLogdesk();
}

// A point a little inside the row's top edge, as the list's hit test finds it; y -1 when the
// list shows no such row.
POINT RowPoint(HWND list, int row) {
    constexpr int kInset = 20, kBelowTop = 5;
    RECT client;
    GetClientRect(list, &client);
    for (LVHITTESTINFO hit{}; hit.pt.y < client.bottom; ++hit.pt.y) {
        hit.pt.x = kInset;
        if (SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == row) return {kInset, hit.pt.y + kBelowTop};
    }
    return {kInset, -1};
}

void SelectOnly(HWND list, int row) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    LVITEMW item{};
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
    Script& s = *g_script;
    if (s.stage == kDone) return CloseLogdesk();
    if (std::chrono::steady_clock::now() > s.stageDeadline)
        return Fail("the display never showed " + s.stageName + " (active: \"" + WindowCaption(GetActiveWindow()) + "\")");
    if (!s.input.Idle()) return;
    if (s.input.Status() != 0) return Fail("xdotool failed before " + s.stageName);
    HWND active = GetActiveWindow();
    CLogdeskDlg* main = MainWindow();
    switch (s.stage) {
    case kLogin:
        if (!active || !platform::DisplayWindowId(active) || main) return;
        s.input.Type(XWindowOf(active), LoginKeys({"shift+Tab", "shift+Tab", "Down", "Return"}));
        return Enter(kMainWindow, "the main window after the login");
    case kMainWindow:
        if (!main || !main->m_hWnd || active != main->m_hWnd || main->IsBusy() || !HoldsXKeyboard(active)) return;
        TypeKeys(s.input, {"ctrl+t"});
        return Enter(kPrompt, "the meta title's prompt");
    case kPrompt: {
        if (!active || WindowCaption(active) != "Meta Title ID Select" || !HoldsXKeyboard(active)) return;
        std::vector<std::string> keys;
        for (char digit : std::to_string(kMetaTitle)) keys.emplace_back(1, digit);
        keys.emplace_back("Return");
        TypeKeys(s.input, std::move(keys));
        return Enter(kDialogShown, "the Meta-Title dialog with its items");
    }
    case kDialogShown: {
        if (!active || WindowCaption(active) != "Meta-Title Dialog" || !HoldsXKeyboard(active)) return;
        HWND list = GetDlgItem(active, IDC_META_TITLE_ITEMS);
        if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != kItems) return;
        s.dialog = active;
        s.list = list;
        SelectOnly(list, 0);
        SetFocus(list);
        s.music->WhenDialogOpens([](HWND pickList) { g_script->pickList = pickList; });
        TypeKeys(s.input, {"Return"});  // opens the first row for titling
        return Enter(kPickListShown, "the pick list with the keyboard");
    }
    case kPickListShown: {
        if (!s.pickList || active != s.pickList || !HoldsXKeyboard(active)) return;
        // Out of the way of the list's rows.
        RECT frame;
        GetWindowRect(s.pickList, &frame);
        MoveWindow(s.pickList, 1600 - (frame.right - frame.left) - 20, 1000 - (frame.bottom - frame.top) - 20,
                   frame.right - frame.left, frame.bottom - frame.top, TRUE);
        POINT at = RowPoint(s.list, kClickedRow);
        if (at.y < 0) return Fail("the list shows no row " + std::to_string(kClickedRow));
        ClientToScreen(s.list, &at);
        GetWindowRect(s.dialog, &frame);
        s.beepsBeforeClick = s.beeps;
        // Straight at the dialog's X window, without focusing it first as a person's click does not.
        s.input.SendUnfocused(XWindowOf(s.dialog), {"mousemove", "--window", "%1", std::to_string(at.x - frame.left),
                                                    std::to_string(at.y - frame.top), "click", "1"});
        return Enter(kClicked, "the click on another row answered");
    }
    case kClicked:
        // Refused either way with a beep; what it left is looked at then.
        if (s.beeps == s.beepsBeforeClick) return;
        s.selectedAfterClick = Selected(s.list);
        s.activeAfterClick = active;
        return Enter(kKeyboardBack, "the keyboard with the pick list after the click");
    case kKeyboardBack:
        // The display may hand the clicked window the keyboard before it has refused the click.
        if (!HoldsXKeyboard(s.pickList)) return;
        // As the display takes a window manager's minimise and restore of the dialog.
        SendMessageW(s.dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        SendMessageW(s.dialog, WM_SYSCOMMAND, SC_RESTORE, 0);
        s.activeAfterRestore = GetActiveWindow();
        // A close that reaches the dialog mid-titling (its Cancel) leaves it open.
        SendMessageW(s.dialog, WM_COMMAND, IDCANCEL, 0);
        s.shownAfterClose = IsWindowVisible(s.dialog) != FALSE;
        return Enter(kRestored, "the keyboard with the pick list after the dialog's restore");
    case kRestored:
        if (!HoldsXKeyboard(s.pickList)) return;
        s.music->EndOpenDialog();
        return Enter(kTitled, "the titling over");
    case kTitled:
        if (IsWindow(s.pickList) || active != s.dialog) return;
        s.stage = kDone;
        return CloseLogdesk();
    default:
        return;
    }
}

class TitlingGuards : public LogdeskOnDisplay {};

TEST_F(TitlingGuards, AClickOnTheMetaTitleListDuringATitlingLeavesTheOpenedRowAndTheKeyboard) {
    backend_->Db().ExecuteScript("INSERT INTO titles VALUES(" + std::to_string(kMetaTitle) + ", 1, 'Guarded Song', 'Guarded Band', " +
                                 std::to_string(kMetaTitle) + ");"
                                 "INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed, source_type) VALUES"
                                 "(7101, 1, 71, 1, 'detection'), (7102, 1, 71, 1, 'detection'), (7103, 1, 71, 1, 'detection');"
                                 "INSERT INTO airplays SELECT 101, datetime('2024-03-05 10:00:00', '+' || ((sonitrak_id - 7101) * 300) || "
                                 "' seconds'), datetime('2024-03-05 10:03:00', '+' || ((sonitrak_id - 7101) * 300) || ' seconds'), "
                                 "sonitrak_id, 1, title_id, 1 FROM sonitrak_ids WHERE title_id = 71;");
    Script script;
    script.music = music.get();
    g_script = &script;
    platform::SetBeepHook([](UINT) { ++g_script->beeps; });
    Enter(kLogin, "the login dialog on the display");
    RunLogdesk(Step);
    platform::SetBeepHook(nullptr);
    g_script = nullptr;

    EXPECT_EQ(script.failure, "") << "message boxes:" << boxes.Described();
    EXPECT_EQ(script.selectedAfterClick, std::vector<int>{0});
    EXPECT_EQ(script.activeAfterClick, script.pickList);
    EXPECT_EQ(script.activeAfterRestore, script.pickList) << "the dialog restored mid-titling took the keyboard";
    EXPECT_TRUE(script.shownAfterClose) << "the dialog closed while its titling ran";
}

}  // namespace
}  // namespace windowtest
