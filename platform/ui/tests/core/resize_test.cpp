#include <gtest/gtest.h>

#include "test_window.h"
#include "ui_platform.h"

using uitest::RecordingWindow;

namespace {

SIZE WindowSize(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// A sizing-frame window whose minimum is 300 x 200 and maximum 600 x 500.
struct LimitedWindow : RecordingWindow {
    LimitedWindow() {
        handler = [](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
            if (message != WM_GETMINMAXINFO) return false;
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = {300, 200};
            info->ptMaxTrackSize = {600, 500};
            result = 0;
            return true;
        };
    }
};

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
    LimitedWindow window;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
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

TEST(ResizeWindow, AWindowWithoutASizingFrameKeepsItsSize) {
    RecordingWindow fixed(nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    SIZE before = WindowSize(fixed.hwnd);
    EXPECT_FALSE(platform::ResizeWindow(fixed.hwnd, before.cx + 50, before.cy + 50));
    SIZE after = WindowSize(fixed.hwnd);
    EXPECT_EQ(after.cx, before.cx);
    EXPECT_EQ(after.cy, before.cy);
    EXPECT_TRUE(fixed.Messages(WM_GETMINMAXINFO, WM_GETMINMAXINFO).empty());
}

}  // namespace
