// With a display, a window whose thread is busy (in a long call; here held in its paint until the
// test lets it go) stops nothing else on the display: another thread's window still repaints on
// the screen, whether the busy window was only shown, clicked while a modal dialog would hold it
// disabled, pointed at on its caption (where only its thread knows the part under the pointer) or
// sized from outside; and the busy window keeps its last picture meanwhile. Real input
// comes from xdotool, the screen is read from the X server; without a display or xdotool the test
// is skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "real_clicks.h"
#include "testsupport/held_thread.h"
#include "ui_platform.h"
#include "windows.h"
#include "wingdi.h"
#include "xtools/real_display_test.h"
#include "xtools/real_input.h"
#include "xtools/x_screen.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace {

constexpr auto kBound = std::chrono::seconds(15);
// How long the busy thread stays held at most: past every wait of the test, so a test that fails
// still lets it go in time to end cleanly.
constexpr auto kHoldBound = std::chrono::seconds(30);
constexpr DWORD kLookMs = 25;  // how often the busy thread looks for what is sent to it
constexpr int kSide = 200;
constexpr int kCaptionDepth = 10;  // from the window's top edge: past the border, on the caption

constexpr COLORREF kBusyColour = RGB(0x20, 0x60, 0xC0);
constexpr COLORREF kBefore = RGB(0xC0, 0x20, 0x20);
constexpr COLORREF kAfter = RGB(0x20, 0xA0, 0x40);

// The colour as the X server holds the pixel.
std::uint32_t OnScreen(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Holds the thread that paints the busy window once armed, until opened.
class Gate {
public:
    void Arm(HWND window) { armed_ = window; }
    void HoldIfArmed(HWND window) {
        if (armed_.load() == window) hold_.Hold(kHoldBound);
    }
    bool Held() { return hold_.Held(); }
    void Open() { hold_.Release(); }

private:
    std::atomic<HWND> armed_{nullptr};
    testsupport::HeldThread hold_;
};
Gate* g_gate = nullptr;

// A window filled with the colour in its user data.
LRESULT CALLBACK ColourProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
    g_gate->HoldIfArmed(hwnd);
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

HWND ColourWindow(const char16_t* caption, int x, COLORREF colour, DWORD extraStyle) {
    static const ATOM kClass = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ColourProc;
        wc.lpszClassName = u"BusyTestColour";
        return RegisterClassW(&wc);
    }();
    EXPECT_NE(kClass, 0);
    HWND window = CreateWindowExW(0, u"BusyTestColour", caption, WS_OVERLAPPEDWINDOW | extraStyle, x, 0, kSide, kSide,
                                  nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

// The screen's pixel at the middle of the window's client area.
std::uint32_t MiddleOnScreen(const xtools::XScreen& screen, HWND window) {
    RECT client;
    GetClientRect(window, &client);
    POINT p{client.right / 2, client.bottom / 2};
    ClientToScreen(window, &p);
    return screen.Grab(RECT{p.x, p.y, p.x + 1, p.y + 1}).At(0, 0);
}

// A point near the client area's top-left corner, inside the window's picture at any later size.
POINT NearCorner(HWND window) {
    POINT p{10, 10};
    ClientToScreen(window, &p);
    return p;
}

// What is done to the busy window while its thread is held.
struct BusyCase {
    const char* name;
    DWORD style;  // WS_DISABLED: as a modal dialog in front of it would hold it
    std::vector<std::string> (*input)(HWND busy, const std::string& busyX);
    bool beeps;  // the window's thread hears a beep once it is free again
};

void PrintTo(const BusyCase& c, std::ostream* out) { *out << c.name; }

const BusyCase kCases[] = {
    {"Shown", 0, nullptr, false},
    {"ClickedWhileDisabled", WS_DISABLED,
     [](HWND busy, const std::string& busyX) {
         RECT r;
         GetWindowRect(busy, &r);
         return realclicks::ClickAt(busy, busyX, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
     },
     true},
    {"PointedAtOnItsCaption", 0,
     [](HWND busy, const std::string& busyX) {
         RECT r;
         GetWindowRect(busy, &r);
         return realclicks::PointAt(busy, busyX, POINT{r.left + kSide / 4, r.top + kCaptionDepth});
     },
     false},
    {"SizedFromOutside", 0,
     [](HWND, const std::string& busyX) {
         return std::vector<std::string>{"windowsize", busyX, std::to_string(kSide + 60), std::to_string(kSide + 40)};
     },
     false},
};

class BusyWindow : public xtools::RealDisplayTest, public testing::WithParamInterface<BusyCase> {
protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        if (!Ready()) return;
        g_gate = &gate_;
        platform::SetBeepHook([this](UINT) { ++beeps_; });
        // The busy window's thread answers only what is sent to it (the display's requests among
        // them): it paints only when the display asks it to, so its hold comes inside such a request.
        busyThread_ = std::thread([this] {
            busy_ = ColourWindow(u"Busy window", 0, kBusyColour, GetParam().style);
            created_ = true;
            MSG msg;
            while (!quit_) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, kLookMs, QS_SENDMESSAGE);
                PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
            }
            DestroyWindow(busy_);
        });
        ASSERT_TRUE(xtools::ServeUntil([&] { return created_.load(); }, kBound));
        other_ = ColourWindow(u"Busy neighbour", kSide + 100, kBefore, 0);
        ASSERT_TRUE(screen_.Open());
    }
    void TearDown() override {
        gate_.Open();
        quit_ = true;
        if (busyThread_.joinable()) busyThread_.join();
        if (other_) DestroyWindow(other_);
        platform::SetBeepHook(nullptr);
        g_gate = nullptr;
        RealDisplayTest::TearDown();
    }
    bool Shows(HWND window, COLORREF colour) { return MiddleOnScreen(screen_, window) == OnScreen(colour); }

    Gate gate_;
    std::thread busyThread_;
    std::atomic<bool> created_{false}, quit_{false};
    std::atomic<int> beeps_{0};
    HWND busy_ = nullptr, other_ = nullptr;
    xtools::XScreen screen_;
    xtools::RealInput input_;
};

TEST_P(BusyWindow, AnotherThreadsWindowGoesOnRepaintingOnTheScreen) {
    const BusyCase& c = GetParam();
    const std::string busyX = xtools::ShownXWindow(busy_, kBound);
    ASSERT_TRUE(xtools::WaitUntilInPlace(busy_, busyX, kBound)) << "the busy window never reached the display";
    ASSERT_TRUE(xtools::ServeUntil([&] { return Shows(busy_, kBusyColour) && Shows(other_, kBefore); }, kBound))
        << "the windows' first pictures never reached the screen";

    gate_.Arm(busy_);
    InvalidateRect(busy_, nullptr, FALSE);
    ASSERT_TRUE(xtools::ServeUntil([&] { return gate_.Held(); }, kBound)) << "the busy window's thread was never held";
    if (c.input) {
        input_.Run({c.input(busy_, busyX)});
        ASSERT_TRUE(xtools::ServeUntil([&] { return input_.Idle(); }, kBound) && input_.Status() == 0);
    }

    SetWindowLongPtrW(other_, GWLP_USERDATA, static_cast<LONG_PTR>(kAfter));
    InvalidateRect(other_, nullptr, FALSE);
    EXPECT_TRUE(xtools::ServeUntil([&] { return Shows(other_, kAfter); }, kBound))
        << "the other window's new picture never reached the screen while the busy window's thread was held";
    const POINT corner = NearCorner(busy_);
    EXPECT_EQ(screen_.Grab(RECT{corner.x, corner.y, corner.x + 1, corner.y + 1}).At(0, 0), OnScreen(kBusyColour))
        << "the busy window lost its last picture";

    gate_.Open();
    if (c.beeps) {
        EXPECT_TRUE(xtools::ServeUntil([&] { return beeps_ > 0; }, kBound)) << "the click never beeped";
    }
}

INSTANTIATE_TEST_SUITE_P(Busy, BusyWindow, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

}  // namespace
