// A server where other programs make and drop windows all the time, as the display tests running
// at once do: finding a process's X window by caption, a search that dies when a window vanishes
// under it must not use up the time the window has to appear; and input aimed at a window must
// not be ended by the others coming and going. The windows come and go on a server of the test's
// own, so that its churn cannot reach the other tests of the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/temp_root.h"
#include "xtools/private_x_server.h"
#include "xtools/real_input.h"
#include "xtools/x_tools.h"

// Last: Xlib's macros (None, Bool) would clash with the test framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Status  // Xlib's type macro; RealInput has a member of that name

namespace {

using namespace std::chrono_literals;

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

// A private X server where a few makers create and destroy windows of this process as fast as
// the server takes them, as a few test programs do, and where one window comes only after
// searches have had time to die a few times.
class WindowChurn : public testing::Test {
protected:
    static constexpr int kChurners = 3;
    static constexpr auto kLateBy = 3s;
    static constexpr const char* kLateCaption = "Late comer";

    void SetUp() override {
        if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        if (!server_.Ready()) GTEST_SKIP() << "no Xvfb";
        setenv("DISPLAY", server_.Display().c_str(), 1);
        XInitThreads();
        for (int i = 0; i < kChurners; ++i) displays_.push_back(XOpenDisplay(nullptr));
        target_ = XOpenDisplay(nullptr);
        ASSERT_TRUE(target_ && std::find(displays_.begin(), displays_.end(), nullptr) == displays_.end());
        for (Display* display : displays_)
            churners_.emplace_back([this, display] {
                while (!stop_) {
                    const Window w = MakeWindow(display, "Churn");
                    XDestroyWindow(display, w);
                    XSync(display, False);
                }
            });
        late_ = std::thread([this] {
            std::this_thread::sleep_for(kLateBy);
            lateWindow_ = MakeWindow(target_, kLateCaption);
        });
    }
    void TearDown() override {
        if (late_.joinable()) late_.join();
        stop_ = true;
        for (auto& churner : churners_) churner.join();
        for (Display* display : displays_)
            if (display) XCloseDisplay(display);
        if (target_) XCloseDisplay(target_);
    }
    // The late window's X id, once it has come.
    std::string LateWindow() {
        late_.join();
        return std::to_string(lateWindow_);
    }

private:
    xtools::PrivateXServer server_;
    std::vector<Display*> displays_;
    Display* target_ = nullptr;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> churners_;
    std::thread late_;
    Window lateWindow_ = 0;
};

TEST_F(WindowChurn, FindXWindowFindsAWindowThatAppearsLate) {
    const std::string found = xtools::FindXWindow(kLateCaption, getpid());
    EXPECT_EQ(found, LateWindow());
}

TEST_F(WindowChurn, RealInputFocusesItsWindowWhileOthersComeAndGo) {
    const std::string window = LateWindow();
    std::promise<void> ended;
    xtools::RealInput input;
    input.OnIdle([&ended] { ended.set_value(); });
    input.Send(window, {});
    // xdotool's own bound keeps this short of it.
    constexpr auto kBound = 40s;
    ASSERT_EQ(ended.get_future().wait_for(kBound), std::future_status::ready) << "the input did not end";
    EXPECT_EQ(input.Status(), 0);
    EXPECT_EQ(xtools::FocusedXWindow(), window);
}

}  // namespace
