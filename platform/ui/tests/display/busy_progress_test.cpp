// A progress bar shows each change on the screen while its thread is busy (here: looking at the X
// server's pixels and handling no messages), as a wait box's bar must while its thread reads the
// rows it counts: emptied, it shows empty; stepped, it fills step by step. Without a display the
// test is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "commctrl.h"
#include "testsupport/waits.h"
#include "ui_platform.h"
#include "windows.h"
#include "wingdi.h"
#include "xtools/real_display_test.h"
#include "xtools/x_screen.h"
#include "xtools/x_waits.h"

namespace {

constexpr auto kBound = std::chrono::seconds(15);
constexpr int kSteps = 4;

std::uint32_t OnScreen(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Waits, handling no messages, until the screen's pixel at `p` is `colour`.
bool ScreenShows(const xtools::XScreen& screen, POINT p, COLORREF colour) {
    return testsupport::PollUntil(
        [&] { return screen.Grab(RECT{p.x, p.y, p.x + 1, p.y + 1}).At(0, 0) == OnScreen(colour); }, kBound);
}

class BusyProgress : public xtools::RealDisplayTest {
protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        if (!Ready()) return;
        box_ = CreateWindowExW(0, WC_STATICW, u"", WS_POPUP | WS_BORDER, 40, 40, 240, 60, nullptr, nullptr, nullptr, nullptr);
        bar_ = CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 200, 18, box_, nullptr,
                               nullptr, nullptr);
        ASSERT_TRUE(box_ && bar_);
        ShowWindow(box_, SW_SHOWNOACTIVATE);
        const std::string boxX = xtools::ShownXWindow(box_, kBound);
        ASSERT_TRUE(xtools::WaitUntilInPlace(box_, boxX, kBound)) << "the box never reached the display";
        ASSERT_TRUE(screen_.Open());
    }
    void TearDown() override {
        if (box_) DestroyWindow(box_);
        RealDisplayTest::TearDown();
    }
    // The screen point a fraction along the bar's inside, halfway down.
    POINT Along(double fraction) const {
        RECT r;
        GetClientRect(bar_, &r);
        POINT p{2 + static_cast<LONG>((r.right - 4) * fraction), r.bottom / 2};
        ClientToScreen(bar_, &p);
        return p;
    }
    HWND box_ = nullptr, bar_ = nullptr;
    xtools::XScreen screen_;
};

TEST_F(BusyProgress, EveryChangeReachesTheScreenWhileTheThreadHandlesNoMessages) {
    const COLORREF filled = GetSysColor(COLOR_HIGHLIGHT), empty = GetSysColor(COLOR_BTNFACE);
    SendMessageW(bar_, PBM_SETRANGE32, 0, kSteps);
    SendMessageW(bar_, PBM_SETSTEP, 1, 0);
    SendMessageW(bar_, PBM_SETPOS, kSteps, 0);
    ASSERT_TRUE(ScreenShows(screen_, Along(0.9), filled)) << "the full bar never showed";

    SendMessageW(bar_, PBM_SETPOS, 0, 0);
    EXPECT_TRUE(ScreenShows(screen_, Along(0.1), empty)) << "the bar emptied still showed full";
    for (int step = 1; step <= kSteps; ++step) {
        SendMessageW(bar_, PBM_STEPIT, 0, 0);
        const double reached = static_cast<double>(step) / kSteps;
        EXPECT_TRUE(ScreenShows(screen_, Along(reached - 0.1), filled)) << "step " << step << " never showed";
        if (step < kSteps) {
            EXPECT_TRUE(ScreenShows(screen_, Along(reached + 0.1), empty)) << "step " << step;
        }
    }
}

}  // namespace
