// A press on a window's frame follows the held left button: a caption drag moves the window with
// the pointer until the release, and a drag or a close-box press whose button is already up (the
// command sent without a press) ends at once instead of waiting for a release that is gone.
#include <gtest/gtest.h>

#include "uitest/test_window.h"
#include "ui_platform.h"

using uitest::RecordingWindow;

namespace {

// How long a loop may wait before the test ends it by taking the mouse from it.
constexpr UINT kBoundMs = 3000;
bool g_timedOut = false;

void CALLBACK EndTheLoop(HWND, UINT, UINT_PTR, DWORD) {
    g_timedOut = true;
    ReleaseCapture();
}

// Sends the message with a bound: true when it returned before the bound took the mouse away.
bool EndsByItself(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_timedOut = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, kBoundMs, EndTheLoop);
    SendMessageW(hwnd, message, wParam, lParam);
    KillTimer(nullptr, timer);
    return !g_timedOut;
}

TEST(FramePress, ADragOrCloseBoxPressWithTheButtonAlreadyUpEndsAtOnce) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"a caption drag", WM_SYSCOMMAND, SC_MOVE | HTCAPTION},
        {"a frame drag", WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT},
        {"a close-box press", WM_NCLBUTTONDOWN, HTCLOSE},
    };
    RecordingWindow window(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    RECT before;
    GetWindowRect(window.hwnd, &before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(EndsByItself(window.hwnd, c.message, c.wParam, MAKELPARAM(before.left + 50, before.top + 5)))
            << "it waited for a release that was gone";
        EXPECT_EQ(GetCapture(), nullptr);
        ASSERT_TRUE(IsWindow(window.hwnd)) << "a press without its release on the close box closed the window";
        RECT after;
        GetWindowRect(window.hwnd, &after);
        EXPECT_TRUE(after.left == before.left && after.top == before.top && after.right == before.right &&
                    after.bottom == before.bottom);
    }
}

TEST(FramePress, ACaptionDragMovesTheWindowByTheDragUntilTheRelease) {
    RecordingWindow window(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    RECT before;
    GetWindowRect(window.hwnd, &before);
    const POINT caption{before.left + 60, before.top + 8};
    ASSERT_EQ(SendMessageW(window.hwnd, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
    // The press, a move and the release as the display posts them: the moves and the release
    // arrive in client coordinates of the window where it was.
    POINT moved{caption.x + 30, caption.y + 20}, released{caption.x + 40, caption.y + 25};
    ScreenToClient(window.hwnd, &moved);
    ScreenToClient(window.hwnd, &released);
    PostMessageW(window.hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(caption.x, caption.y));
    PostMessageW(window.hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(moved.x, moved.y));
    PostMessageW(window.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(released.x, released.y));
    const UINT_PTR timer = SetTimer(nullptr, 0, kBoundMs, EndTheLoop);
    g_timedOut = false;
    uitest::Pump();
    KillTimer(nullptr, timer);
    EXPECT_FALSE(g_timedOut) << "the drag did not end at the release";
    RECT after;
    GetWindowRect(window.hwnd, &after);
    EXPECT_EQ(after.left, before.left + 40);
    EXPECT_EQ(after.top, before.top + 25);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
