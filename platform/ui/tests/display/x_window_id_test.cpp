// With a display (the tests run under xvfb-run), the X window the driver names for a shown
// window is the one the X server shows it in, from the moment the window is on the display until
// it leaves it. Without a display or xdotool the test is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "uitest/message_pump.h"
#include "windows.h"
#include "xtools/own_windows.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace {

constexpr auto kBound = std::chrono::seconds(20);

// The name the X server has for the window (its caption), "" when it cannot say.
std::string XWindowName(const std::string& window) {
    std::string out = xtools::CommandOutput("timeout 10 xdotool getwindowname " + window + " 2>/dev/null");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(DisplayXWindow, NamesTheXWindowShowingTheWindowWhileItIsShown) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(platform::StartDisplayDriver());
    HWND window = CreateWindowExW(0, u"STATIC", u"X id probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 260, 180, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const bool shown = uitest::PumpUntil([&] { return platform::DisplayWindowId(window) != 0; }, kBound);
    const std::string real = xtools::XWindowOf(window);
    const std::string name = real.empty() ? "" : XWindowName(real);
    const bool inPlace = xtools::WaitUntilInPlace(window, real, kBound);
    ShowWindow(window, SW_HIDE);
    const bool gone = uitest::PumpUntil([&] { return platform::DisplayWindowId(window) == 0; }, kBound);
    const std::uint64_t afterHidden = platform::DisplayXWindow(window);
    DestroyWindow(window);
    platform::StopDisplayDriver();

    ASSERT_TRUE(shown) << "the window never reached the display";
    ASSERT_FALSE(real.empty()) << "the driver named no X window for a window it shows";
    EXPECT_EQ(name, "X id probe");
    EXPECT_TRUE(inPlace) << "the X window named is not where and as large as the window";
    ASSERT_TRUE(gone) << "the real window never went";
    EXPECT_EQ(afterHidden, 0u) << "an X window is still named for a window the display no longer shows";
}

}  // namespace
