// With a display (the tests run under xvfb-run), Page Down and Page Up page the Meta-Title
// dialog's list of a meta title's many items by the rows in view, as the reviewer types them
// after Ctrl+T: Page Down to the last row wholly in view, then a page on, Page Up back the same
// way. The keys come from xdotool (XTEST) to the window the X server has focused; without a
// display or xdotool the test is skipped.
#include <chrono>
#include <string>
#include <vector>

#include "commctrl.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk_on_display.h"

namespace windowtest {
namespace {

constexpr int kMetaTitle = 70;
constexpr int kItems = 150;  // many more than the list shows at once
constexpr auto kStageTime = std::chrono::seconds(20);

std::vector<int> Selected(HWND list) {
    std::vector<int> rows;
    for (int i = -1; (i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
        rows.push_back(i);
    return rows;
}

int Focus(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)); }

struct Script {
    int stage = 0;
    std::string stageName = "the login dialog on the display";
    std::chrono::steady_clock::time_point stageDeadline;
    RealInput input;
    std::string failure;
    HWND dialog = nullptr, list = nullptr;
    int last = 0;  // the last row wholly in view with the list at its top
    std::size_t key = 0;
    std::vector<int> reached;  // the focused and only selected row after each key
};
Script* g_script = nullptr;

// Each key and the row it leaves focused and selected, in rows in view less one (`last`).
struct Key {
    const char* name;
    int pages;
};
constexpr Key kKeys[] = {{"Next", 1}, {"Next", 2}, {"Prior", 1}, {"Prior", 0}};

enum Stage { kLogin, kMainWindow, kPrompt, kDialogShown, kClicked, kPaged, kDone = -1 };

void Enter(int stage, const char* name) {
    g_script->stage = stage;
    g_script->stageName = name;
    g_script->stageDeadline = std::chrono::steady_clock::now() + kStageTime;
}

void Fail(const std::string& why) {
    if (g_script->failure.empty()) g_script->failure = why;
    g_script->stage = kDone;
    CloseLogdesk();
}

void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
    Script& s = *g_script;
    if (s.stage == kDone) return CloseLogdesk();
    if (std::chrono::steady_clock::now() > s.stageDeadline) {
        HWND now = GetActiveWindow();
        return Fail("the display never showed " + s.stageName + " (active: \"" + WindowCaption(now) + "\"" +
                    (s.list ? ", rows in view " + std::to_string(s.last + 1) + ", focus on row " + std::to_string(Focus(s.list)) +
                                  ", selected " + ::testing::PrintToString(Selected(s.list))
                            : std::string()) +
                    ")");
    }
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
        // A page scrolled down puts the first row not wholly in view at the top.
        SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
        s.last = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)) - 1;
        SendMessageW(list, WM_VSCROLL, SB_TOP, 0);
        if (s.last < 2) return Fail("the list shows only " + std::to_string(s.last + 1) + " rows");
        int y = 0;  // the first row's middle, as the list's hit test finds it
        for (LVHITTESTINFO hit{}; y < 400; ++y) {
            hit.pt = POINT{20, y};
            if (SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == 0) break;
        }
        // A click on the first row gives the list the keyboard.
        POINT at{20, y + 5};
        ClientToScreen(list, &at);
        RECT frame;
        GetWindowRect(active, &frame);
        s.input.Send(XWindowOf(active), {"mousemove", "--window", "%1", std::to_string(at.x - frame.left),
                                           std::to_string(at.y - frame.top), "click", "1"});
        return Enter(kClicked, "the first row selected by the click");
    }
    case kClicked:
    case kPaged: {
        const int expected = s.stage == kClicked ? 0 : kKeys[s.key - 1].pages * s.last;
        if (Selected(s.list) != std::vector<int>{expected} || Focus(s.list) != expected) return;
        if (s.stage == kPaged) s.reached.push_back(expected);
        if (s.key == std::size(kKeys)) {
            s.stage = kDone;
            return CloseLogdesk();
        }
        TypeKeys(s.input, {kKeys[s.key++].name});
        return Enter(kPaged, "the row the page key moves to");
    }
    default:
        return;
    }
}

class MetaTitlePages : public LogdeskOnDisplay {};

TEST_F(MetaTitlePages, PageDownAndPageUpMoveByTheRowsInView) {
    // One meta title of many detected items.
    backend_->Db().ExecuteScript("INSERT INTO titles VALUES(" + std::to_string(kMetaTitle) + ", 1, 'Paged Song', 'Paged Band', " +
                                 std::to_string(kMetaTitle) + ");"
                                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                                 std::to_string(kItems) +
                                 ") INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed, source_type) "
                                 "SELECT 7000 + i, 1, " + std::to_string(kMetaTitle) + ", 1, 'detection' FROM n;"
                                 "INSERT INTO airplays SELECT 101, datetime('2024-03-05 10:00:00', '+' || (i * 300) || ' seconds'), "
                                 "datetime('2024-03-05 10:03:00', '+' || (i * 300) || ' seconds'), sonitrak_id, 1, title_id, 1 "
                                 "FROM (SELECT sonitrak_id - 7000 AS i, sonitrak_id, title_id FROM sonitrak_ids WHERE sonitrak_id >= 7000 "
                                 "AND sonitrak_id < " + std::to_string(7000 + kItems) + ");");
    Script script;
    g_script = &script;
    Enter(kLogin, "the login dialog on the display");
    RunLogdesk(Step);
    g_script = nullptr;

    EXPECT_EQ(script.failure, "") << "rows reached: " << ::testing::PrintToString(script.reached) << "; message boxes:" << boxes.Described();
}

}  // namespace
}  // namespace windowtest
