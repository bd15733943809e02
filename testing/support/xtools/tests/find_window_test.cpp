// Finding a process's X window by caption on a server where other programs make and drop windows
// all the time, as the display tests running at once do: a search that dies when a window
// vanishes under it must not use up the time the window has to appear.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/temp_root.h"
#include "xtools/x_tools.h"

// Last: Xlib's macros (None, Bool) would clash with the test framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A mapped top-level window with the caption, marked as this process's as the display's are.
Window MakeWindow(Display* display, const char* caption) {
    const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 20, 20, 0, 0, 0);
    XStoreName(display, w, caption);
    const long pid = getpid();
    XChangeProperty(display, w, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(display, w);
    XSync(display, False);
    return w;
}

TEST(FindXWindow, FindsAWindowThatAppearsLateWhileOthersComeAndGo) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    XInitThreads();
    // Windows of this process made and destroyed as fast as the server takes them, by a few
    // makers, as a few test programs do.
    constexpr int kChurners = 3;
    std::vector<Display*> churnDisplays;
    for (int i = 0; i < kChurners; ++i) churnDisplays.push_back(XOpenDisplay(nullptr));
    Display* targetDisplay = XOpenDisplay(nullptr);
    ASSERT_TRUE(targetDisplay && std::find(churnDisplays.begin(), churnDisplays.end(), nullptr) == churnDisplays.end());
    std::atomic<bool> stop{false};
    std::vector<std::thread> churners;
    for (Display* display : churnDisplays)
        churners.emplace_back([&stop, display] {
            while (!stop) {
                const Window w = MakeWindow(display, "Churn");
                XDestroyWindow(display, w);
                XSync(display, False);
            }
        });
    // The window looked for comes only after searches have had time to die a few times.
    constexpr auto kLateBy = std::chrono::seconds(3);
    Window target = 0;
    std::thread late([&] {
        std::this_thread::sleep_for(kLateBy);
        target = MakeWindow(targetDisplay, "Late comer");
    });

    const std::string found = xtools::FindXWindow("Late comer");
    late.join();
    stop = true;
    for (auto& churner : churners) churner.join();
    EXPECT_EQ(found, std::to_string(target));
    for (Display* display : churnDisplays) XCloseDisplay(display);
    XCloseDisplay(targetDisplay);
}

}  // namespace
