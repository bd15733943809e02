// A sizing-frame window keeps within the tracking sizes it answers to WM_GETMINMAXINFO, whether
// resized from outside (the display's sizing border), by MoveWindow or by SetWindowPos; a window
// without the frame, a child, or a move alone is not held.
#include <gtest/gtest.h>

#include "uitest/test_window.h"
#include "ui_platform.h"

using uitest::RecordingWindow;

namespace {

// Outer size from the window rectangle, frame included: a rectangle from 10,20 to 410,320 gives
// 400 x 300.
SIZE WindowSize(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// Answers the tracking limits through the MINMAXINFO that lParam points to and reports the message
// handled; any other message returns false and is left to the window.
bool LimitTo300x200Through600x500(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    if (message != WM_GETMINMAXINFO) return false;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize = {300, 200};
    info->ptMaxTrackSize = {600, 500};
    result = 0;
    return true;
}

// Each row asks platform::ResizeWindow for a size and checks that each side is clamped on its own.
// In the last row, 450 lies within 300 to 600 and stays, while 10 is below 200 and is raised,
// giving 450 x 200.
TEST(ResizeWindow, KeepsTheTrackingLimitsAndSendsWmSize) {
    struct Row {
        const char* name;
        int width, height;
        LONG expectedWidth, expectedHeight;
    };
    const Row rows[] = {
        {"within the limits", 400, 300, 400, 300},
        {"below the minimum", 100, 50, 300, 200},
        {"above the maximum", 900, 900, 600, 500},
        {"one side out", 450, 10, 450, 200},
    };
    // One window serves every row, and the rows follow each other so the size always moves: from
    // 200 x 100 to 400 x 300, then 300 x 200, 600 x 500 and 450 x 200.
    RecordingWindow window;
    window.handler = LimitTo300x200Through600x500;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The log is cleared for each row so exactly one WM_GETMINMAXINFO is expected for this
        // resize, not a running count.
        window.log.clear();
        ASSERT_TRUE(platform::ResizeWindow(window.hwnd, row.width, row.height));
        SIZE size = WindowSize(window.hwnd);
        EXPECT_EQ(size.cx, row.expectedWidth);
        EXPECT_EQ(size.cy, row.expectedHeight);
        auto asked = window.Messages(WM_GETMINMAXINFO, WM_GETMINMAXINFO);
        EXPECT_EQ(asked.size(), 1u);
        bool sized = false;
        for (const auto& r : window.log) sized = sized || r.message == WM_SIZE;
        EXPECT_TRUE(sized);  // every row changes the size
    }
}

// Without WS_THICKFRAME the resize is refused, the size stays the same, and the limits are never
// asked for.
TEST(ResizeWindow, AWindowWithoutASizingFrameKeepsItsSize) {
    RecordingWindow fixed(nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    SIZE before = WindowSize(fixed.hwnd);
    EXPECT_FALSE(platform::ResizeWindow(fixed.hwnd, before.cx + 50, before.cy + 50));
    SIZE after = WindowSize(fixed.hwnd);
    EXPECT_EQ(after.cx, before.cx);
    EXPECT_EQ(after.cy, before.cy);
    EXPECT_TRUE(fixed.Messages(WM_GETMINMAXINFO, WM_GETMINMAXINFO).empty());
}

// The same limits are applied through MoveWindow and SetWindowPos. The last two rows expect the
// requested 100 x 50 unchanged, below the minimum, because a frameless window and a child are not
// held.
TEST(TrackingSize, MoveWindowAndSetWindowPosKeepTheLimits) {
    struct Row {
        const char* name;
        DWORD style;
        bool bySetWindowPos;
        int width, height;
        LONG expectedWidth, expectedHeight;
    };
    const Row rows[] = {
        {"MoveWindow below the minimum", WS_OVERLAPPEDWINDOW, false, 100, 50, 300, 200},
        {"MoveWindow above the maximum", WS_OVERLAPPEDWINDOW, false, 900, 900, 600, 500},
        {"MoveWindow within", WS_OVERLAPPEDWINDOW, false, 400, 300, 400, 300},
        {"SetWindowPos below the minimum", WS_OVERLAPPEDWINDOW, true, 10, 450, 300, 450},
        {"no sizing frame", WS_POPUP | WS_CAPTION, false, 100, 50, 100, 50},
        {"a child", WS_CHILD | WS_THICKFRAME, false, 100, 50, 100, 50},
    };
    RecordingWindow parent;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingWindow window((row.style & WS_CHILD) ? parent.hwnd : nullptr, row.style);
        window.handler = LimitTo300x200Through600x500;
        if (row.bySetWindowPos)
            SetWindowPos(window.hwnd, nullptr, 0, 0, row.width, row.height, SWP_NOMOVE | SWP_NOZORDER);
        else
            MoveWindow(window.hwnd, 5, 5, row.width, row.height, TRUE);
        const SIZE size = WindowSize(window.hwnd);
        EXPECT_EQ(size.cx, row.expectedWidth);
        EXPECT_EQ(size.cy, row.expectedHeight);
    }
}

// SWP_NOSIZE changes only the position, so the limits are never asked for and the window keeps a
// size below their minimum.
TEST(TrackingSize, AMoveWithoutANewSizeLeavesASmallWindowAsItIs) {
    RecordingWindow window;  // 200 x 100, below the minimum it will answer
    window.handler = LimitTo300x200Through600x500;
    SetWindowPos(window.hwnd, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const SIZE size = WindowSize(window.hwnd);
    EXPECT_EQ(size.cx, 200);
    EXPECT_EQ(size.cy, 100);
    EXPECT_TRUE(window.Messages(WM_GETMINMAXINFO, WM_GETMINMAXINFO).empty());
}

}  // namespace
