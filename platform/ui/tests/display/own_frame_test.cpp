// The frame and caption of a real window are the platform's own: the window manager is asked to
// draw none, also when no window manager ran as the window was made, so that one started later
// (a desktop's session starting it late, or starting it again) adds no second frame and caption.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "uitest/message_pump.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/private_x_server.h"
#include "xtools/x_desktop.h"

namespace {

TEST(OwnFrame, AWindowShownBeforeAnyWindowManagerRanAsksForNoFrame) {
    // A server of its own, which no window manager has ever named the frame hint on.
    xtools::PrivateXServer server;
    if (!server.Ready()) GTEST_SKIP() << "no Xvfb";
    setenv("DISPLAY", server.Display().c_str(), 1);
    ASSERT_TRUE(platform::StartDisplayDriver());
    HWND window = CreateWindowExW(0, u"STATIC", u"Own frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 240, nullptr,
                                  nullptr, nullptr, nullptr);
    const bool shown = uitest::PumpUntil([&] { return platform::DisplayXWindow(window) != 0; }, std::chrono::seconds(20));
    const std::uint64_t real = platform::DisplayXWindow(window);
    bool asks = false;
    {
        // Opened only now: looking the hint up would name it on the server.
        xtools::XDesktop desktop;
        asks = shown && desktop.Open() && desktop.AsksForNoFrame(real);
    }
    DestroyWindow(window);
    platform::StopDisplayDriver();
    ASSERT_TRUE(shown) << "the window never reached the display";
    EXPECT_TRUE(asks) << "a window manager started now would draw a frame and caption over the window's own";
}

}  // namespace
