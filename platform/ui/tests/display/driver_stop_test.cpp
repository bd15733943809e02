// With a display (the tests run under xvfb-run), stopping the display driver from the thread
// that owns a shown window while the driver waits on that thread to paint it: the driver thread
// and the window's thread must not end up waiting on each other. Without a display the test is
// skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>

#include "../core/incoming_send.h"
#include "testsupport/bounded.h"
#include "ui_platform.h"
#include "windows.h"

namespace {

// How the window's thread ends: the window first (a dialog returning from its loop), or the
// driver first with the window still shown.
struct StopOrder {
    const char* name;
    bool destroyWindowFirst;
};

void PrintTo(const StopOrder& order, std::ostream* out) { *out << order.name; }

class DriverStop : public testing::TestWithParam<StopOrder> {};

TEST_P(DriverStop, WhileThePaintRequestWaitsOnTheStoppingThreadEndsPromptly) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    testsupport::RunWithin(std::chrono::seconds(20), "the window's thread", [] {
        ASSERT_TRUE(platform::StartDisplayDriver());
        HWND window = CreateWindowExW(0, u"STATIC", u"Stop probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 120,
                                      nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // The driver paints shown windows on their own thread: its request now waits on this
        // thread, which does not answer it.
        const bool requested = uitest::WaitForIncomingSend(std::chrono::seconds(10));
        if (GetParam().destroyWindowFirst) DestroyWindow(window);
        platform::StopDisplayDriver();
        EXPECT_EQ(platform::DisplayedWindowCount(), 0u);
        if (IsWindow(window)) DestroyWindow(window);
        EXPECT_TRUE(requested) << "the driver never asked to paint the window";
    });
}

INSTANTIATE_TEST_SUITE_P(Orders, DriverStop,
                         testing::Values(StopOrder{"WindowFirst", true}, StopOrder{"DriverFirst", false}),
                         [](const testing::TestParamInfo<StopOrder>& info) { return std::string(info.param.name); });

}  // namespace
