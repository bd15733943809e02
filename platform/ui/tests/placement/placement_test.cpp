/*
 * Tests of how windows are placed across monitors. The fixture registers one window class, once
 * per process, whose procedure records each WM_SIZE into the running test's vector through a
 * global pointer. SetUp sets that pointer and TearDown clears it. TearDown also destroys every
 * window Make created and passes SetVirtualScreen an empty list. Tests either use the screen as it
 * stands or install two monitors with SetVirtualScreen. They then check monitor lookup, monitor
 * info and enumeration, maximise, minimise and restore, and placement round trips, where positions
 * are offset by the work area except for tool windows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui_platform.h"
#include "winuser.h"

// RECT lives in the global namespace, so its operators must too.
static bool operator==(const RECT& a, const RECT& b) {
    // Compares all four edges, so EXPECT_EQ works on RECTs and on the vectors of RECTs the
    // enumeration checks collect.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Lets gtest print a failing RECT as {left,top,right,bottom} rather than as raw bytes.
[[maybe_unused]] static std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

// Non-null only between SetUp and TearDown, so Proc records nothing for windows outside a running
// test.
std::vector<std::pair<UINT, WPARAM>>* g_sizes = nullptr;

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Only WM_SIZE is kept; its wParam is the kind of size change (SIZE_MAXIMIZED, SIZE_RESTORED)
    // that the maximise test checks through sizes.back().
    if (m == WM_SIZE && g_sizes) g_sizes->push_back({m, w});
    return DefWindowProcW(h, m, w, l);
}

// Two monitors side by side: the primary 1920 x 1080 with a 40-pixel bar at the bottom, and a
// second one to its right whose work area loses 30 pixels at the top.
const platform::MonitorArea kPrimary{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}};
// Right of the primary: x runs from 1920 to 3200, which is 1280 wide and 1024 high, so the virtual
// screen is 3200 wide. Its work area starts 30 pixels down.
const platform::MonitorArea kSecond{RECT{1920, 0, 3200, 1024}, RECT{1920, 30, 3200, 1024}};

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A static initialiser runs the registration once; later tests reuse its result, because
        // registering the same class name a second time would fail.
        static bool registered = [] {
            WNDCLASSEXW c{};
            c.cbSize = sizeof c;
            c.lpfnWndProc = Proc;
            c.lpszClassName = u"PlacementWindow";
            return RegisterClassExW(&c) != 0;
        }();
        // A fatal failure here ends the test before g_sizes is pointed at this fixture's vector.
        ASSERT_TRUE(registered);
        g_sizes = &sizes;
    }
    void TearDown() override {
        for (HWND h : windows) DestroyWindow(h);
        g_sizes = nullptr;
        platform::SetVirtualScreen({});
    }
    HWND Make(int x, int y, int w, int h, DWORD exStyle = 0) {
        HWND hwnd = CreateWindowExW(exStyle, u"PlacementWindow", u"placed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h,
                                    nullptr, nullptr, nullptr, nullptr);
        // Every window is kept so TearDown can destroy it, including the windows made inside case
        // loops.
        windows.push_back(hwnd);
        return hwnd;
    }
    static RECT WindowRect(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    }
    static MONITORINFO Info(HMONITOR m) {
        // cbSize must be set before GetMonitorInfoW reads the structure. EXPECT rather than
        // ASSERT, because this helper returns a value.
        MONITORINFO info{sizeof info};
        EXPECT_TRUE(GetMonitorInfoW(m, &info));
        return info;
    }
    std::vector<std::pair<UINT, WPARAM>> sizes;
    std::vector<HWND> windows;
};

TEST_F(PlacementTest, WithoutADisplayOneVirtualMonitorServesEverything) {
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work, (RECT{0, 0, 1920, 1040}));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1920);
    // The full-screen height is the work area's height, 1040, less one caption.
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 1040 - GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    MONITORINFO info = Info(MonitorFromWindow(Make(100, 100, 300, 200), MONITOR_DEFAULTTONEAREST));
    EXPECT_EQ(info.rcMonitor, (RECT{0, 0, 1920, 1080}));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
}

TEST_F(PlacementTest, MonitorsAreFoundByPointRectAndWindow) {
    platform::SetVirtualScreen({kPrimary, kSecond});
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
    HMONITOR second = MonitorFromPoint(POINT{1920, 0}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(primary, second);

    struct Case {
        const char* name;
        RECT rect;
        DWORD flags;
        HMONITOR expected;
    } cases[] = {
        {"mostly on the second", RECT{1800, 10, 2100, 200}, MONITOR_DEFAULTTONULL, second},
        {"mostly on the primary", RECT{1700, 10, 2000, 200}, MONITOR_DEFAULTTONULL, primary},
        {"below the second, nowhere", RECT{2500, 1100, 2600, 1200}, MONITOR_DEFAULTTONULL, nullptr},
        {"below the second, primary", RECT{2500, 1100, 2600, 1200}, MONITOR_DEFAULTTOPRIMARY, primary},
        {"below the second, nearest", RECT{2500, 1100, 2600, 1200}, MONITOR_DEFAULTTONEAREST, second},
        {"left of everything, nearest", RECT{-500, 500, -400, 600}, MONITOR_DEFAULTTONEAREST, primary},
    };
    // Nearest and largest overlap decide each case. 1800..2100 has 120 columns on the primary and
    // 180 on the second, so it goes to the second; 1700..2000 has 220 and 80, so it goes to the
    // primary. The rect at y 1100 lies 76 rows below the second, which beats 580 columns and 20
    // rows away from the primary.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MonitorFromRect(&c.rect, c.flags), c.expected);
        // A window with the same rect must resolve to the same monitor as MonitorFromRect.
        EXPECT_EQ(MonitorFromWindow(Make(c.rect.left, c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top), c.flags),
                  c.expected);
    }
    // Rects exclude their right edge, so x 3200 lies just past the second monitor's last column.
    EXPECT_EQ(MonitorFromPoint(POINT{3200, 0}, MONITOR_DEFAULTTONULL), nullptr);  // right edge is outside

    MONITORINFOEXW ex{};
    ex.cbSize = sizeof ex;
    ASSERT_TRUE(GetMonitorInfoW(second, &ex));
    EXPECT_EQ(ex.rcWork, kSecond.work);
    EXPECT_EQ(ex.dwFlags, 0u);
    EXPECT_EQ(std::u16string(ex.szDevice), u"\\\\.\\DISPLAY2");
    // A cbSize that matches neither MONITORINFO nor MONITORINFOEXW is refused.
    MONITORINFO bad{sizeof(MONITORINFO) + 1};
    EXPECT_FALSE(GetMonitorInfoW(second, &bad));
    MONITORINFO none{sizeof none};
    EXPECT_FALSE(GetMonitorInfoW(reinterpret_cast<HMONITOR>(0x1234), &none));

    std::vector<RECT> seen;
    auto collect = [](HMONITOR, HDC, LPRECT r, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<RECT>*>(data)->push_back(*r);
        return TRUE;
    };
    EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, (std::vector<RECT>{kPrimary.monitor, kSecond.monitor}));
    seen.clear();
    // The clip crosses the boundary at x 1920, so the callback gets two pieces, each cut to its
    // monitor.
    RECT clip{1900, 100, 2000, 200};
    EnumDisplayMonitors(nullptr, &clip, collect, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, (std::vector<RECT>{RECT{1900, 100, 1920, 200}, RECT{1920, 100, 2000, 200}}));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    // The virtual screen spans both monitors while SM_CXSCREEN stays the primary's width.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
}

TEST_F(PlacementTest, MaximisingFillsTheWorkAreaOfTheWindowsMonitorAndRestoringComesBack) {
    platform::SetVirtualScreen({kPrimary, kSecond});
    // Starts on the second monitor at x 2000, so maximising must fill the second's work area, not
    // the primary's.
    HWND h = Make(2000, 100, 400, 300);
    RECT normal = WindowRect(h);
    // Cleared so that sizes.back() is the WM_SIZE sent by the maximise.
    sizes.clear();
    ShowWindow(h, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_EQ(WindowRect(h), kSecond.work);
    EXPECT_EQ(sizes.back().second, static_cast<WPARAM>(SIZE_MAXIMIZED));

    WINDOWPLACEMENT p{};
    ASSERT_TRUE(GetWindowPlacement(h, &p));
    EXPECT_EQ(p.length, sizeof(WINDOWPLACEMENT));
    // length, flags and showCmd at 4 bytes each, plus two POINTs at 8 each, plus a 16-byte RECT,
    // make 44 bytes.
    EXPECT_EQ(p.length, 44u);
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.rcNormalPosition, normal);

    // Minimised from maximised: restoring maximises again, SW_SHOWNORMAL goes back to normal.
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_FALSE(IsZoomed(h));
    ASSERT_TRUE(GetWindowPlacement(h, &p));
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    // The flag records that the window was maximised before it was minimised, which is why
    // SW_RESTORE below maximises again.
    EXPECT_EQ(p.flags, static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
    EXPECT_EQ(p.rcNormalPosition, normal);
    // A minimised window is placed on the monitor of its normal rect.
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), MonitorFromRect(&normal, MONITOR_DEFAULTTONULL));
    ShowWindow(h, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_EQ(WindowRect(h), kSecond.work);
    ShowWindow(h, SW_SHOWNORMAL);
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(WindowRect(h), normal);
    EXPECT_EQ(sizes.back().second, static_cast<WPARAM>(SIZE_RESTORED));
    ASSERT_TRUE(GetWindowPlacement(h, &p));
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWNORMAL));

    // A move while normal is the new normal position.
    MoveWindow(h, 50, 60, 320, 240, TRUE);
    ASSERT_TRUE(GetWindowPlacement(h, &p));
    // MoveWindow takes a width and height, so 50, 60, 320, 240 gives right 370 and bottom 300.
    EXPECT_EQ(p.rcNormalPosition, (RECT{50, 60, 370, 300}));
}

TEST_F(PlacementTest, SetWindowPlacementAppliesTheNormalPositionAndTheShowCommand) {
    HWND h = Make(10, 10, 200, 100);
    struct Case {
        const char* name;
        UINT showCmd;
        UINT flags;
        bool iconic, zoomed;
        UINT restoredShow;  // after SW_RESTORE
    } cases[] = {
        {"normal", SW_SHOWNORMAL, 0, false, false, SW_SHOWNORMAL},
        {"maximised", SW_SHOWMAXIMIZED, 0, false, true, SW_SHOWNORMAL},
        {"minimised", SW_SHOWMINIMIZED, 0, true, false, SW_SHOWNORMAL},
        {"minimised, restores maximised", SW_SHOWMINIMIZED, WPF_RESTORETOMAXIMIZED, true, false, SW_SHOWMAXIMIZED},
    };
    const RECT target{100, 120, 500, 420};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a normal window, so one case's minimised or maximised state cannot
        // leak into the next.
        ShowWindow(h, SW_SHOWNORMAL);
        WINDOWPLACEMENT p{sizeof p, c.flags, c.showCmd, POINT{-1, -1}, POINT{-1, -1}, target};
        ASSERT_TRUE(SetWindowPlacement(h, &p));
        EXPECT_EQ(IsIconic(h) != FALSE, c.iconic);
        EXPECT_EQ(IsZoomed(h) != FALSE, c.zoomed);
        WINDOWPLACEMENT back{sizeof back};
        ASSERT_TRUE(GetWindowPlacement(h, &back));
        EXPECT_EQ(back.showCmd, c.showCmd);
        EXPECT_EQ(back.flags, c.flags);
        EXPECT_EQ(back.rcNormalPosition, target);
        ShowWindow(h, SW_RESTORE);
        ASSERT_TRUE(GetWindowPlacement(h, &back));
        EXPECT_EQ(back.showCmd, c.restoredShow);
        // Restoring to maximised fills the primary's work area, because the target rect lies on
        // the primary.
        EXPECT_EQ(WindowRect(h), c.restoredShow == SW_SHOWMAXIMIZED ? kPrimary.work : target);
    }
    WINDOWPLACEMENT bad{sizeof bad, 0, 12, POINT{-1, -1}, POINT{-1, -1}, target};
    EXPECT_FALSE(SetWindowPlacement(h, &bad));
    // An invented handle names no window, so the call fails.
    EXPECT_FALSE(GetWindowPlacement(reinterpret_cast<HWND>(0x42), &bad));
}

TEST_F(PlacementTest, PlacementPositionsAreWorkspaceCoordinates) {
    // A primary work area that starts below a 30-pixel bar at the top.
    platform::SetVirtualScreen({platform::MonitorArea{RECT{0, 0, 1920, 1080}, RECT{0, 30, 1920, 1080}}});
    HWND tool = Make(100, 200, 300, 100, WS_EX_TOOLWINDOW);
    HWND h = Make(100, 200, 300, 100);
    WINDOWPLACEMENT p{sizeof p};
    ASSERT_TRUE(GetWindowPlacement(h, &p));
    // The work area starts at y 30, so screen y 200 reads as 170 in workspace coordinates.
    EXPECT_EQ(p.rcNormalPosition, (RECT{100, 170, 400, 270}));
    ASSERT_TRUE(SetWindowPlacement(h, &p));
    // SetWindowPlacement adds the 30 rows back, so feeding the read placement back in leaves the
    // window at screen y 200.
    EXPECT_EQ(WindowRect(h), (RECT{100, 200, 400, 300}));  // a round trip does not move it
    ASSERT_TRUE(GetWindowPlacement(tool, &p));
    // A WS_EX_TOOLWINDOW window is not offset: its placement matches its screen rect.
    EXPECT_EQ(p.rcNormalPosition, (RECT{100, 200, 400, 300}));  // tool windows use the screen's
}

}  // namespace
