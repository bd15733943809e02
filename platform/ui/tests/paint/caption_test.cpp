// Only the window that takes the keys shows an active caption: an owner behind the window in front
// of it shows its caption inactive, and takes the active one back with the activation. A window
// with a system menu and an icon shows the icon where a click opens the menu, its title after it.
#include <gtest/gtest.h>

#include "icon_resource.h"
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

TEST(Caption, TheIconMarksWhereTheSystemMenuOpensAndTheTitleFollowsIt) {
    constexpr int kIcon = 231, kSide = 16;
    constexpr std::uint32_t kRed = 0xFFFF0000;
    ASSERT_TRUE(platform::RegisterIcon(nullptr, kIcon, {{kSide, kSide, std::vector<std::uint32_t>(kSide * kSide, kRed)}}));
    const COLORREF red = RGB(255, 0, 0);
    struct Case {
        const char* name;
        bool icon;
        int redInSpot;  // red pixels where the system menu opens
    };
    const Case cases[] = {{"with an icon", true, kSide * kSide}, {"without one", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = CreateWindowExW(0, WC_STATICW, u"WWW", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 300, 120,
                                      nullptr, nullptr, nullptr, nullptr);
        if (c.icon)
            SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(kIcon))));
        SetActiveWindow(window);
        const testpixels::Pixels p = testpixels::Snapshot(window);
        RECT frame;
        GetWindowRect(window, &frame);
        POINT client{0, 0};
        ClientToScreen(window, &client);
        const int border = client.x - frame.left, captionBottom = client.y - frame.top;
        const int spot = captionBottom - border;  // the menu's spot is as wide as the caption is high
        EXPECT_EQ(p.Count(RECT{border, border, border + spot, captionBottom}, red), c.redInSpot);
        // The title's text: the caption text colour in the spot only when no icon is there.
        const int text = p.Count(RECT{border, border, border + spot, captionBottom}, GetSysColor(COLOR_CAPTIONTEXT));
        EXPECT_EQ(text > 0, !c.icon) << text;
        DestroyWindow(window);
    }
}

}  // namespace
