// With a display (the tests run under xvfb-run), the program takes a login typed on the real
// keyboard, shows a day by its View Day key and plays the item a real mouse click lands on. Real
// input comes from xdotool (XTEST); without a display or xdotool the test is skipped.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "dayview/dayview.h"
#include "logdesk_on_display.h"

namespace windowtest {
namespace {

// The test's stages, each entered when the display shows what it needs. A thread timer looks
// every 50 ms; past the deadline every window is ended and the stage reached is reported.
struct Script {
    int stage = 0;
    std::chrono::steady_clock::time_point deadline;
    RealInput input;
    WindowTest* test = nullptr;
    std::string failure;
    std::string playCalls;
    long clickedStid = 0;
    long recordStid = -1;
};
Script* g_script = nullptr;


void EndAll(const std::string& why) {
    if (g_script->failure.empty()) g_script->failure = why;
    CloseLogdesk();
}

void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
    Script& s = *g_script;
    if (s.stage < 0) return;
    if (std::chrono::steady_clock::now() > s.deadline) {
        const int stage = s.stage;
        s.stage = -1;
        EndAll("the display did not get past stage " + std::to_string(stage));
        return;
    }
    if (!s.input.Idle()) return;
    if (s.input.Status() != 0) {
        const int stage = s.stage;
        s.stage = -1;
        EndAll("xdotool failed at stage " + std::to_string(stage));
        return;
    }
    HWND active = GetActiveWindow();
    CLogdeskDlg* main = MainWindow();
    switch (s.stage) {
    case 0: {  // the login dialog is on the display: type the login
        const std::uint32_t x = active ? platform::DisplayWindowId(active) : 0;
        if (!x || main) return;
        s.input.Type(XWindowOf(active), LoginKeys({"shift+Tab", "shift+Tab", "Down", "Return"}));
        s.stage = 1;
        return;
    }
    case 1: {  // the main window is up: the control's media go back far enough, then View Day
        const std::uint32_t x = main && main->m_hWnd ? platform::DisplayWindowId(main->m_hWnd) : 0;
        if (!x || active != main->m_hWnd) return;
        const COleDateTime now = COleDateTime::GetCurrentTime();
        s.test->Control(*main)->SetOldestMedia(0, COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0) -
                                                      COleDateTimeSpan(10.0));
        s.input.Type(XWindowOf(main->m_hWnd), {"key", "Return"});
        s.stage = 2;
        return;
    }
    case 2: {  // the day is shown: click inside its first long item
        if (!main || main->IsBusy() || !main->DayList() || active != main->m_hWnd) return;
        const auto& rows = main->DayList()->Rows();
        const logdesk::AirplayRow* item = nullptr;
        for (const auto& row : rows)
            if (row.sonitrak_id != 0 && (row.end - row.start).GetTotalSeconds() >= 120) {
                item = &row;
                break;
            }
        if (!item) return;
        HWND control = GetDlgItem(main->m_hWnd, IDC_SONITRAKDAYVIEW);
        POINT at = DayViewPoint(control, rows.front().start.m_dt, item->start.m_dt + (item->end.m_dt - item->start.m_dt) / 2);
        ClientToScreen(control, &at);
        RECT frame;
        GetWindowRect(main->m_hWnd, &frame);
        s.clickedStid = item->sonitrak_id;
        s.test->ControlCalls(*main);
        s.input.Send(XWindowOf(main->m_hWnd), {"mousemove", "--window", "%1", std::to_string(at.x - frame.left),
                                 std::to_string(at.y - frame.top), "sleep", "0.2", "click", "1"});
        s.stage = 3;
        return;
    }
    case 3: {  // the click froze the record and played the item
        if (!main || !main->IsRecordFrozen()) return;
        s.recordStid = main->CurrentAirplay().sonitrak_id;
        const std::string calls = s.test->ControlCalls(*main);
        for (std::size_t at = calls.find("Play("); at != std::string::npos; at = calls.find("Play(", at + 1))
            s.playCalls += calls.substr(at, calls.find('\n', at) - at) + "\n";
        s.stage = -1;
        main->EndDialog(IDCANCEL);
        return;
    }
    default:
        return;
    }
}

class RealDisplay : public LogdeskOnDisplay {};

TEST_F(RealDisplay, TypedLoginViewDayAndAClickPlaysTheItem) {
    Script script;
    script.test = this;
    script.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    g_script = &script;
    RunLogdesk(Step);
    g_script = nullptr;

    ASSERT_EQ(script.failure, "");
    EXPECT_EQ(script.recordStid, script.clickedStid);
    // One Play of the clicked item's range, started at once.
    ASSERT_NE(script.playCalls.find("Play(101, "), std::string::npos) << script.playCalls;
    EXPECT_NE(script.playCalls.find(", 1, "), std::string::npos) << script.playCalls;
    const auto ops = Operations();
    EXPECT_EQ(ops.front(), "Verify");
    EXPECT_NE(std::find(ops.begin(), ops.end(), "get_airplay_with_titles2"), ops.end());
}

}  // namespace
}  // namespace windowtest
