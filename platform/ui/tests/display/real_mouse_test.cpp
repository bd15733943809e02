// With a display (the tests run under xvfb-run), real pointer input through the X server reaches
// windows as the messages the controls expect: moves carrying the held button, a quick second
// press as a double click for classes that ask for them, and the right button. Real input comes
// from xdotool (XTEST); without a display or xdotool the test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "uitest/message_pump.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/own_windows.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace {

struct Seen {
    UINT message;
    WPARAM keys;
    POINT at;
};
std::vector<Seen> g_seen;
constexpr UINT kInputDone = WM_APP + 1;

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        g_seen.push_back({message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
        return 0;
    case kInputDone:
        PostQuitMessage(static_cast<int>(wParam));
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

using xtools::RunProgram;

POINT ClientPoint(HWND hwnd, int x, int y) {
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT p{r.left + x, r.top + y};
    ScreenToClient(hwnd, &p);
    return p;
}

TEST(RealMouse, MovesPressesDoubleClicksAndTheRightButtonArriveAsMessages) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(platform::StartDisplayDriver());
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = u"MouseProbe";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND probe = CreateWindowExW(0, u"MouseProbe", u"Mouse probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(probe, nullptr);

    // Drag from (60, 80) to (120, 80), then, after SDL's double-click time, a double click at
    // (120, 80) and a right click; all in the window's own coordinates.
    // Input is sent once the driver knows the real window; before that it would be dropped.
    // The driver names the real window before the X server shows it: wait until it is in place.
    if (!uitest::PumpUntil([&] { return platform::DisplayWindowId(probe) != 0; }, std::chrono::seconds(20)) ||
        !xtools::WaitUntilInPlace(probe, xtools::XWindowOf(probe), std::chrono::seconds(20))) {
        DestroyWindow(probe);
        platform::StopDisplayDriver();
        FAIL() << "the window never appeared on the display";
    }
    std::atomic<int> status{-1};
    std::thread input([&, window = xtools::XWindowOf(probe)] {
        if (!window.empty())
            status = RunProgram({"timeout", "30", "xdotool", "mousemove", "--window", window, "60", "80", "sleep", "0.2",
                                 "mousedown", "1", "mousemove", "--window", window, "90", "80", "mousemove", "--window",
                                 window, "120", "80", "mouseup", "1", "sleep", "1", "click", "--repeat", "2", "--delay",
                                 "60", "1", "sleep", "1", "click", "3", "sleep", "0.3"});
        PostMessageW(probe, kInputDone, 0, 0);
    });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    input.join();
    const POINT pressAt = ClientPoint(probe, 60, 80);
    const POINT releaseAt = ClientPoint(probe, 120, 80);
    DestroyWindow(probe);
    platform::StopDisplayDriver();
    ASSERT_EQ(status.load(), 0) << "xdotool could not find the window or move the pointer";

    auto count = [](UINT message) {
        int n = 0;
        for (const auto& s : g_seen) n += s.message == message;
        return n;
    };
    ASSERT_GE(count(WM_LBUTTONDOWN), 1);
    const Seen& firstPress = *std::find_if(g_seen.begin(), g_seen.end(), [](const Seen& s) { return s.message == WM_LBUTTONDOWN; });
    EXPECT_EQ(firstPress.at.x, pressAt.x);
    EXPECT_EQ(firstPress.at.y, pressAt.y);
    EXPECT_TRUE(firstPress.keys & MK_LBUTTON);
    bool draggedWithTheButton = false;
    for (const auto& s : g_seen)
        if (s.message == WM_MOUSEMOVE && (s.keys & MK_LBUTTON) && s.at.x > pressAt.x) draggedWithTheButton = true;
    EXPECT_TRUE(draggedWithTheButton);
    const Seen& firstRelease = *std::find_if(g_seen.begin(), g_seen.end(), [](const Seen& s) { return s.message == WM_LBUTTONUP; });
    EXPECT_EQ(firstRelease.at.x, releaseAt.x);
    EXPECT_FALSE(firstRelease.keys & MK_LBUTTON);
    // The drag's press and the double click's first press are plain presses; the second is the double click.
    EXPECT_EQ(count(WM_LBUTTONDOWN), 2);
    EXPECT_EQ(count(WM_LBUTTONDBLCLK), 1);
    EXPECT_EQ(count(WM_LBUTTONUP), 3);
    EXPECT_EQ(count(WM_RBUTTONDOWN), 1);
    EXPECT_EQ(count(WM_RBUTTONUP), 1);
}

}  // namespace
