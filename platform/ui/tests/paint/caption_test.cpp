// Only the window that takes the keys shows an active caption: an owner behind the window in front
// of it shows its caption inactive, and takes the active one back with the activation.
#include <gtest/gtest.h>

#include "pixels.h"
#include "ui_platform.h"
#include "windows.h"

namespace {

// How many pixels of the caption strip (above the client area) have the colour.
int CaptionPixels(HWND window, COLORREF colour) {
    const testpixels::Pixels p = testpixels::Snapshot(window);
    RECT frame;
    GetWindowRect(window, &frame);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    return p.Count(RECT{0, 0, p.width, client.y - frame.top}, colour);
}

TEST(Caption, OnlyTheActiveWindowShowsAnActiveCaption) {
    HWND owner = CreateWindowExW(0, WC_STATICW, u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND front = CreateWindowExW(0, WC_STATICW, u"Front", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, 200, 120,
                                 owner, nullptr, nullptr, nullptr);
    const COLORREF active = GetSysColor(COLOR_ACTIVECAPTION);
    struct Case {
        const char* name;
        HWND activated;
        HWND shownActive, shownInactive;
    };
    const Case cases[] = {
        {"the window in front", front, front, owner},
        {"the owner activated again", owner, owner, front},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetActiveWindow(c.activated);
        EXPECT_GT(CaptionPixels(c.shownActive, active), 0);
        EXPECT_EQ(CaptionPixels(c.shownInactive, active), 0);
    }
    DestroyWindow(front);
    DestroyWindow(owner);
}

}  // namespace
