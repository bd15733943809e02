// With a display (the tests run under xvfb-run), a real window resized from outside: a window
// with a sizing frame takes the new size within the tracking limits it answers, and the real
// window follows what it took; a window without one keeps its size and its real window is put
// back. Real resizes come from xdotool; without a display or xdotool the test is skipped.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "uitest/message_pump.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/own_windows.h"
#include "xtools/x_tools.h"

namespace {

constexpr int kMinWidth = 300, kMinHeight = 200;
int g_sizes = 0;

LRESULT CALLBACK SizingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {kMinWidth, kMinHeight};
        return 0;
    }
    case WM_SIZE: ++g_sizes; return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Handles this thread's messages (the driver paints through them) until `done` or 10 s.
bool PumpUntil(const std::function<bool()>& done) { return uitest::PumpUntil(done, std::chrono::seconds(10)); }

SIZE WindowSize(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// "WxH" of the real window as the X server has it ("" when it cannot be read).
std::string XGeometry(const std::string& window) {
    const auto g = xtools::WindowGeometry(window);
    return g ? std::to_string(g->width) + "x" + std::to_string(g->height) : std::string();
}

// The real resizes SDL reports for one real window, as the display driver receives them (on its
// thread): a resize the window must undo shows here before the undoing can be told from nothing.
class ResizesSeen {
public:
    explicit ResizesSeen(std::uint32_t window) : window_(window) { SDL_AddEventWatch(&ResizesSeen::Watch, this); }
    ~ResizesSeen() { SDL_DelEventWatch(&ResizesSeen::Watch, this); }
    ResizesSeen(const ResizesSeen&) = delete;
    ResizesSeen& operator=(const ResizesSeen&) = delete;
    bool Saw(int width, int height) const { return last_.load() == (std::uint64_t(width) << 32 | std::uint32_t(height)); }

private:
    static int Watch(void* self, SDL_Event* e) {
        auto* seen = static_cast<ResizesSeen*>(self);
        if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_RESIZED && e->window.windowID == seen->window_)
            seen->last_ = std::uint64_t(e->window.data1) << 32 | std::uint32_t(e->window.data2);
        return 1;
    }
    const std::uint32_t window_;
    std::atomic<std::uint64_t> last_{0};
};

bool Resize(const std::string& window, int width, int height) {
    return xtools::RunProgram({"timeout", "10", "xdotool", "windowsize", window, std::to_string(width), std::to_string(height)}) == 0;
}

TEST(SizingFrame, ARealResizeIsHeldToTheTrackingLimitsAndFixedFramesKeepTheirSize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(platform::StartDisplayDriver());
    WNDCLASSW wc{};
    wc.lpfnWndProc = SizingProc;
    wc.lpszClassName = u"SizingProbe";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND sizing = CreateWindowExW(0, u"SizingProbe", u"Sizing probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND fixed = CreateWindowExW(0, u"SizingProbe", u"Fixed probe", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0,
                                 320, 240, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(sizing && fixed);
    const bool shown = PumpUntil([&] { return platform::DisplayWindowId(sizing) && platform::DisplayWindowId(fixed); });
    const std::string sizingX = xtools::XWindowOf(sizing);
    const std::string fixedX = xtools::XWindowOf(fixed);

    SIZE grown{}, held{}, kept{};
    std::string heldOnScreen, keptOnScreen;
    bool fixedResizeSeen = false;
    if (!sizingX.empty() && !fixedX.empty()) {
        if (Resize(sizingX, 420, 330)) PumpUntil([&] { return WindowSize(sizing).cx == 420; });
        grown = WindowSize(sizing);
        const int sizesBefore = g_sizes;
        if (Resize(sizingX, 100, 100)) PumpUntil([&] { return g_sizes > sizesBefore && XGeometry(sizingX) == "300x200"; });
        held = WindowSize(sizing);
        heldOnScreen = XGeometry(sizingX);
        // The real window is 320x240 before the resize as after it is put back: only once the
        // driver has received the resize does its size on screen say it was put back.
        ResizesSeen fixedResizes(platform::DisplayWindowId(fixed));
        if (Resize(fixedX, 420, 330) && (fixedResizeSeen = PumpUntil([&] { return fixedResizes.Saw(420, 330); })))
            PumpUntil([&] { return XGeometry(fixedX) == "320x240"; });
        kept = WindowSize(fixed);
        keptOnScreen = XGeometry(fixedX);
    }
    DestroyWindow(sizing);
    DestroyWindow(fixed);
    platform::StopDisplayDriver();
    ASSERT_TRUE(shown) << "the windows never appeared on the display";
    ASSERT_FALSE(sizingX.empty() || fixedX.empty()) << "xdotool could not find the real windows";

    EXPECT_EQ(grown.cx, 420);
    EXPECT_EQ(grown.cy, 330);
    EXPECT_EQ(held.cx, kMinWidth);
    EXPECT_EQ(held.cy, kMinHeight);
    EXPECT_EQ(heldOnScreen, "300x200");
    EXPECT_TRUE(fixedResizeSeen) << "the driver never received the fixed window's real resize";
    EXPECT_EQ(kept.cx, 320);
    EXPECT_EQ(kept.cy, 240);
    EXPECT_EQ(keptOnScreen, "320x240");
}

}  // namespace
