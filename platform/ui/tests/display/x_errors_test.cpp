// With a display: SDL's wakeups can reach a window the driver has just destroyed, and the X server
// answers with BadWindow for a send; and under a window manager the keyboard can be given to a
// real window an instant before it is viewable (mapped into a frame not mapped yet), which the
// server answers with BadMatch. Those errors must not end the process; any other X error still
// goes to the handler that was there before (Xlib's default ends the process). Xlib is reached
// through the copy SDL loaded, as the driver does.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui_platform.h"

// Xlib's macros (None, Bool, Status) would clash with the test framework's headers.
#include <X11/Xlib.h>

namespace {

// A connection of its own, a window that no longer exists on it and one that was never shown.
class VanishedWindow {
public:
    VanishedWindow() {
        xlib_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!xlib_) return;
        open_ = Function<Display* (*)(const char*)>("XOpenDisplay");
        close_ = Function<int (*)(Display*)>("XCloseDisplay");
        sync_ = Function<int (*)(Display*, Bool)>("XSync");
        auto create = Function<Window (*)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long, unsigned long)>(
            "XCreateSimpleWindow");
        auto destroy = Function<int (*)(Display*, Window)>("XDestroyWindow");
        auto root = Function<Window (*)(Display*)>("XDefaultRootWindow");
        if (!open_ || !close_ || !sync_ || !create || !destroy || !root || !(display_ = open_(nullptr))) return;
        window_ = create(display_, root(display_), 0, 0, 10, 10, 0, 0, 0);
        unshown_ = create(display_, root(display_), 0, 0, 10, 10, 0, 0, 0);
        destroy(display_, window_);
        sync_(display_, False);
    }
    ~VanishedWindow() {
        if (display_) close_(display_);
        if (xlib_) dlclose(xlib_);
    }
    bool Ready() const { return display_ && window_; }

    void SendTo() {
        auto send = Function<Status (*)(Display*, Window, Bool, long, XEvent*)>("XSendEvent");
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.format = 32;
        send(display_, window_, False, NoEventMask, &event);
        sync_(display_, False);  // the error is handled here
    }
    void FocusUnshown() {
        Function<int (*)(Display*, Window, int, Time)>("XSetInputFocus")(display_, unshown_, RevertToParent, CurrentTime);
        sync_(display_, False);
    }
    void Map() {
        Function<int (*)(Display*, Window)>("XMapWindow")(display_, window_);
        sync_(display_, False);
    }

private:
    template <typename F>
    F Function(const char* name) {
        return reinterpret_cast<F>(dlsym(xlib_, name));
    }
    void* xlib_ = nullptr;
    Display* display_ = nullptr;
    Window window_ = 0;
    Window unshown_ = 0;
    Display* (*open_)(const char*) = nullptr;
    int (*close_)(Display*) = nullptr;
    int (*sync_)(Display*, Bool) = nullptr;
};

class XErrors : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_TRUE(platform::StartDisplayDriver());
    }
    void TearDown() override { platform::StopDisplayDriver(); }
};

TEST_F(XErrors, ASendToAVanishedWindowOrTheKeyboardGivenToAnUnshownOneDoesNotEndTheProcess) {
    VanishedWindow vanished;
    ASSERT_TRUE(vanished.Ready());
    vanished.SendTo();
    vanished.SendTo();
    vanished.FocusUnshown();
    SUCCEED();
}

// SDL puts back the handler it found at its start when its video stops, and its connections'
// last errors reach that one: the filter must be it.
TEST_F(XErrors, ASendToAVanishedWindowAfterTheDriverStopsDoesNotEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Held so that the library, and the handler it keeps, outlive SDL's own reference.
            void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
            platform::StopDisplayDriver();
            VanishedWindow vanished;
            if (!xlib || !vanished.Ready()) std::exit(2);
            vanished.SendTo();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(XErrors, OtherErrorsStillReachThePreviousHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            VanishedWindow vanished;
            if (vanished.Ready()) vanished.Map();
            std::exit(0);
        },
        testing::ExitedWithCode(1), "BadWindow");
}

}  // namespace
