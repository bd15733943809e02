// With a display: a window its thread shows and paints with UpdateWindow reaches the screen while
// that thread then stays in a long call (a query behind a wait box), inside parts and all; and a
// click on a window behind another brings it to the top. The screen is read from the X server,
// clicks come from xdotool; without a display or xdotool the tests are skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "real_clicks.h"
#include "testsupport/held_thread.h"
#include "testsupport/waits.h"
#include "ui_platform.h"
#include "windows.h"
#include "winprocess.h"
#include "wingdi.h"
#include "xtools/real_display_test.h"
#include "xtools/real_input.h"
#include "xtools/x_screen.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace {

constexpr auto kBound = std::chrono::seconds(15);
// How long the busy thread stays in its call at most: past every wait of the test, so a test that
// fails still lets it go in time to end cleanly.
constexpr auto kCallBound = std::chrono::seconds(30);
constexpr int kSide = 200, kInner = 60;

constexpr COLORREF kBoxColour = RGB(0x30, 0x70, 0xB0);
constexpr COLORREF kInnerColour = RGB(0xE0, 0xC0, 0x20);
constexpr COLORREF kBehindColour = RGB(0xB0, 0x30, 0x30);
constexpr COLORREF kFrontColour = RGB(0x30, 0xA0, 0x50);
constexpr COLORREF kFrontRepainted = RGB(0x90, 0x40, 0xC0);

std::uint32_t OnScreen(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A window filled with the colour in its user data.
LRESULT CALLBACK ColourProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

HWND ColourWindow(const char16_t* caption, DWORD style, RECT r, COLORREF colour, HWND parent = nullptr) {
    static const ATOM kClass = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ColourProc;
        wc.lpszClassName = u"PaintedTestColour";
        return RegisterClassW(&wc);
    }();
    EXPECT_NE(kClass, 0);
    HWND window = CreateWindowExW(0, u"PaintedTestColour", caption, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                  parent, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    return window;
}

// A colour window that refuses to be activated by a click, as a dialog does while a pick list
// opened from it runs; counts the clicks it refused.
std::atomic<int> g_refusedClicks{0};
LRESULT CALLBACK RefusingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_MOUSEACTIVATE) return ColourProc(hwnd, message, wParam, lParam);
    ++g_refusedClicks;
    return MA_NOACTIVATEANDEAT;
}

HWND RefusingWindow(const char16_t* caption, DWORD style, RECT r, COLORREF colour) {
    static const ATOM kClass = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = RefusingProc;
        wc.lpszClassName = u"PaintedTestRefusing";
        return RegisterClassW(&wc);
    }();
    EXPECT_NE(kClass, 0);
    HWND window = CreateWindowExW(0, u"PaintedTestRefusing", caption, style, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    return window;
}

// The screen's pixel at the client point of the window.
std::uint32_t PixelOf(const xtools::XScreen& screen, HWND window, POINT client) {
    ClientToScreen(window, &client);
    return screen.Grab(RECT{client.x, client.y, client.x + 1, client.y + 1}).At(0, 0);
}

class PaintedWindow : public xtools::RealDisplayTest {
protected:
    // Shows `behind`, then the window in front of it, and waits until the screen shows them so.
    void ShowOverlapping(HWND behind, struct Overlapping& o);
    void SetUp() override {
        RealDisplayTest::SetUp();
        if (!Ready()) return;
        ASSERT_TRUE(screen_.Open());
    }
    void TearDown() override {
        call_.Release();
        if (worker_.joinable()) worker_.join();
        RealDisplayTest::TearDown();
    }
    testsupport::HeldThread call_;
    std::thread worker_;
    xtools::XScreen screen_;
};

// As a wait box is used: shown and painted at once, then the thread goes into its query without
// looking at its messages until the query ends.
TEST_F(PaintedWindow, AWindowPaintedByUpdateWindowIsOnTheScreenWhileItsThreadIsBusy) {
    if (!Ready()) return;
    std::atomic<HWND> box{nullptr}, inner{nullptr};
    worker_ = std::thread([&] {
        HWND window = ColourWindow(u"Painted box", WS_POPUP | WS_BORDER, RECT{40, 40, 40 + kSide, 40 + kSide}, kBoxColour);
        HWND part = ColourWindow(u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, kInner, kInner}, kInnerColour, window);
        inner = part;
        box = window;
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        call_.Hold(kCallBound);
        DestroyWindow(window);
    });
    ASSERT_TRUE(xtools::ServeUntil([&] { return call_.Held(); }, kBound)) << "the box's thread never began its call";
    const auto shows = [&] {
        return PixelOf(screen_, box, POINT{kSide - kInner / 2, kSide - kInner / 2}) == OnScreen(kBoxColour) &&
               PixelOf(screen_, inner, POINT{kInner / 2, kInner / 2}) == OnScreen(kInnerColour);
    };
    EXPECT_TRUE(xtools::ServeUntil(shows, kBound)) << "the box never reached the screen while its thread was busy";
    call_.Release();
}

// A thread's wait cursor (set before a long call, or loaded from the system's busy cursor file)
// is the desktop's busy cursor over its windows, and the usual one comes back after it.
TEST_F(PaintedWindow, TheWaitCursorShowsAsTheDesktopsBusyCursor) {
    if (!Ready()) return;
    HWND window = ColourWindow(u"Waiting window", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{0, 0, kSide, kSide}, kBoxColour);
    const std::string windowX = xtools::ShownXWindow(window, kBound);
    ASSERT_TRUE(xtools::WaitUntilInPlace(window, windowX, kBound)) << "the window never reached the display";
    RECT client;
    GetClientRect(window, &client);
    POINT middle{client.right / 2, client.bottom / 2};
    ClientToScreen(window, &middle);
    xtools::RealInput input;
    input.Run({realclicks::PointAt(window, windowX, middle)});
    ASSERT_TRUE(xtools::ServeUntil([&] { return input.Idle(); }, kBound));
    ASSERT_EQ(input.Status(), 0);
    const auto usual = screen_.Pointer().pixels;
    ASSERT_FALSE(usual.empty()) << "the X server does not show the pointer's picture";

    char16_t folder[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::u16string systemBusy = std::u16string(folder, length) + u"\\cursors\\hourglas.ani";
    HCURSOR busy = LoadCursorFromFileW(systemBusy.c_str());
    ASSERT_EQ(busy, LoadCursorW(nullptr, IDC_WAIT)) << "the system's busy cursor file is not the wait cursor";
    HCURSOR before = SetCursor(busy);
    EXPECT_TRUE(xtools::ServeUntil([&] { return screen_.Pointer().pixels != usual; }, kBound))
        << "the pointer never showed the busy cursor";

    // Waiting for input (as a message box waits for its answer) the thread shows the usual
    // pointer, though its wait cursor stays set; busy again, the busy one. Another thread
    // watches the screen and ends the wait.
    std::atomic<bool> usualWhileWaiting{false}, watched{false};
    std::thread watcher([&, thread = GetCurrentThreadId()] {
        usualWhileWaiting = testsupport::PollUntil([&] { return screen_.Pointer().pixels == usual; }, kBound);
        watched = true;
        PostThreadMessageW(thread, WM_NULL, 0, 0);
    });
    for (MSG msg; !watched && GetMessageW(&msg, nullptr, 0, 0);) DispatchMessageW(&msg);
    watcher.join();
    EXPECT_TRUE(usualWhileWaiting) << "the busy cursor stayed while the thread waited for input";
    EXPECT_EQ(GetCursor(), busy);
    EXPECT_TRUE(xtools::ServeUntil([&] { return screen_.Pointer().pixels != usual; }, kBound))
        << "the busy cursor did not come back once the thread was busy again";
    SetCursor(before);
    EXPECT_TRUE(xtools::ServeUntil([&] { return screen_.Pointer().pixels == usual; }, kBound))
        << "the usual pointer never came back";
    DestroyWindow(window);
}

// Two captioned windows where a later one covers all but the left quarter of an earlier one, `behind`,
// made by the caller; the later one is active and shown in front of it.
struct Overlapping {
    HWND behind = nullptr, front = nullptr;
    std::string behindX;
    POINT shared{};     // a client point of the window behind under the other
    POINT uncovered{};  // a screen point of the window behind that nothing covers
};

constexpr DWORD kOverlappingStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

void PaintedWindow::ShowOverlapping(HWND behind, Overlapping& o) {
    o.behind = behind;
    o.behindX = xtools::ShownXWindow(behind, kBound);
    ASSERT_TRUE(xtools::WaitUntilInPlace(behind, o.behindX, kBound)) << "the window behind never reached the display";
    o.front = ColourWindow(u"Window in front", kOverlappingStyle, RECT{kSide / 4, 0, kSide / 4 + kSide, kSide}, kFrontColour);
    const std::string frontX = xtools::ShownXWindow(o.front, kBound);
    ASSERT_TRUE(xtools::WaitUntilInPlace(o.front, frontX, kBound)) << "the window in front never reached the display";
    SetActiveWindow(o.front);
    RECT client;
    GetClientRect(behind, &client);
    o.shared = POINT{client.right * 3 / 4, client.bottom / 2};
    o.uncovered = POINT{client.right / 8, client.bottom / 2};
    ClientToScreen(behind, &o.uncovered);
    ASSERT_TRUE(xtools::ServeUntil([&] { return PixelOf(screen_, behind, o.shared) == OnScreen(kFrontColour); }, kBound))
        << "the later window never showed in front";
}

// Without a window manager only the program itself can raise a window someone clicks.
TEST_F(PaintedWindow, AClickOnAWindowBehindAnotherBringsItToTheTop) {
    if (!Ready()) return;
    Overlapping o;
    ShowOverlapping(ColourWindow(u"Window behind", kOverlappingStyle, RECT{0, 0, kSide, kSide}, kBehindColour), o);
    if (HasFatalFailure()) return;
    HWND behind = o.behind, front = o.front;
    const POINT shared = o.shared;
    const auto top = [&](COLORREF colour) { return PixelOf(screen_, behind, shared) == OnScreen(colour); };
    xtools::RealInput input;
    input.Run({realclicks::ClickAt(behind, o.behindX, o.uncovered)});
    ASSERT_TRUE(xtools::ServeUntil([&] { return input.Idle(); }, kBound));
    ASSERT_EQ(input.Status(), 0);
    EXPECT_TRUE(xtools::ServeUntil([&] { return top(kBehindColour); }, kBound)) << "the clicked window stayed behind";
    DestroyWindow(front);
    DestroyWindow(behind);
}

// A click the window refuses to be activated by leaves it where it was: the window in front (a pick
// list opened from the clicked dialog, where the keys still go) stays in sight.
TEST_F(PaintedWindow, AClickOnAWindowThatRefusesActivationLeavesItBehind) {
    if (!Ready()) return;
    Overlapping o;
    ShowOverlapping(RefusingWindow(u"Window refusing", kOverlappingStyle, RECT{0, 0, kSide, kSide}, kBehindColour), o);
    if (HasFatalFailure()) return;
    HWND behind = o.behind, front = o.front;
    const POINT shared = o.shared;

    const int refusedBefore = g_refusedClicks;
    xtools::RealInput input;
    input.Run({realclicks::ClickAt(behind, o.behindX, o.uncovered)});
    ASSERT_TRUE(xtools::ServeUntil([&] { return input.Idle() && g_refusedClicks > refusedBefore; }, kBound))
        << "the click never reached the window behind";
    ASSERT_EQ(input.Status(), 0);
    // A picture the window in front is given after the click shows where the two overlap only
    // while it is still in front.
    SetWindowLongPtrW(front, GWLP_USERDATA, static_cast<LONG_PTR>(kFrontRepainted));
    InvalidateRect(front, nullptr, FALSE);
    UpdateWindow(front);
    EXPECT_TRUE(xtools::ServeUntil([&] { return PixelOf(screen_, behind, shared) == OnScreen(kFrontRepainted); }, kBound))
        << "the window that refused the click came in front of the active window";
    EXPECT_EQ(GetActiveWindow(), front);
    DestroyWindow(front);
    DestroyWindow(behind);
}

}  // namespace
