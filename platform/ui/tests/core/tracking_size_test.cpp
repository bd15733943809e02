// A sizing-frame window set to a size by MoveWindow or SetWindowPos keeps within the tracking
// sizes it answers to WM_GETMINMAXINFO; a window without the frame, or a move alone, is not held.
#include <gtest/gtest.h>

#include "test_window.h"

using uitest::RecordingWindow;

namespace {

// Width and height of the whole window, frame included, taken from its screen rectangle.
SIZE WindowSize(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// Fills the minimum and maximum tracking sizes through the MINMAXINFO in lParam; returning false
// for other messages leaves them to the window.
bool LimitTo300x200Through600x500(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    if (message != WM_GETMINMAXINFO) return false;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize = {300, 200};
    info->ptMaxTrackSize = {600, 500};
    result = 0;
    return true;
}

// In the SetWindowPos row, width 10 is raised to the 300 minimum, while height 450, already
// between 200 and 500, is kept, giving 300 x 450.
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
        // A new window is made for each row; only WS_CHILD rows get the parent, and the rest are
        // top-level.
        RecordingWindow window((row.style & WS_CHILD) ? parent.hwnd : nullptr, row.style);
        // The limits are installed after creation, so they hold for the sizing calls that follow,
        // not for the window's starting size.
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

// A move with SWP_NOSIZE must neither ask WM_GETMINMAXINFO nor pull the size up to the answered
// minimum.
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
