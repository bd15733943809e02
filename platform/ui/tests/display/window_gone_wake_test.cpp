// With a display (the tests run under xvfb-run), a thread waiting on its queue for its window to
// leave the display is woken when the real window goes, even when that happens between its last
// look at the queue and its next wait. Without a display the test is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "uitest/message_pump.h"
#include "testsupport/waits.h"
#include "ui_platform.h"
#include "windows.h"

namespace {

// Far longer than the driver takes to notice a window; a wait that reaches it was never woken.
constexpr DWORD kUnwokenMs = 15000;

TEST(DisplayWake, AWindowLeavingTheDisplayWakesItsThread) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(platform::StartDisplayDriver());
    HWND window = CreateWindowExW(0, u"STATIC", u"Going", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 120, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const bool shown = uitest::PumpUntil([&] { return platform::DisplayWindowId(window) != 0; }, std::chrono::seconds(20));
    DestroyWindow(window);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    // The thread's last look at its queue is done; the real window goes before its next wait.
    const bool gone = testsupport::PollUntil([] { return platform::DisplayedWindowCount() == 0; }, std::chrono::seconds(20));
    const DWORD woken = MsgWaitForMultipleObjects(0, nullptr, FALSE, kUnwokenMs, QS_ALLINPUT);
    platform::StopDisplayDriver();
    ASSERT_TRUE(shown) << "the window never reached the display";
    ASSERT_TRUE(gone) << "the real window never went";
    EXPECT_EQ(woken, WAIT_OBJECT_0) << "the thread was not woken when its window left the display";
}

}  // namespace
