/*
 * Tests the date and time picker, the up-down control and the progress bar. The parent class's
 * procedure records into the fixture's Seen, through g_seen, every WM_NOTIFY code, the time of
 * each DTN_DATETIMECHANGE, the delta of each UDN_DELTAPOS, and the position of each
 * SB_THUMBPOSITION scroll. Setting cancelDelta makes the parent refuse up-down steps. Each control
 * is a 120 by 22 child at (10, 10) of a fresh 300 by 200 parent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "commctrl.h"
#include "ui_platform.h"

namespace {

struct Seen {
    std::vector<UINT> notifications;
    std::vector<SYSTEMTIME> times;
    std::vector<int> deltas;
    std::vector<int> scrolls;
    // When set, the parent answers UDN_DELTAPOS with 1, which the up-down test expects to stop the
    // step.
    bool cancelDelta = false;
};
Seen* g_seen = nullptr;

LRESULT CALLBACK Parent(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NOTIFY && g_seen) {
        auto* header = reinterpret_cast<NMHDR*>(l);
        g_seen->notifications.push_back(header->code);
        if (header->code == DTN_DATETIMECHANGE) g_seen->times.push_back(reinterpret_cast<NMDATETIMECHANGE*>(l)->st);
        if (header->code == UDN_DELTAPOS) {
            g_seen->deltas.push_back(reinterpret_cast<NMUPDOWN*>(l)->iDelta);
            return g_seen->cancelDelta ? 1 : 0;
        }
        return 0;
    }
    // The position is read as a signed short so that values below zero, such as -2, keep their
    // sign.
    if (m == WM_VSCROLL && g_seen && LOWORD(w) == SB_THUMBPOSITION) g_seen->scrolls.push_back(static_cast<short>(HIWORD(w)));
    return DefWindowProcW(h, m, w, l);
}

class CommonControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = [] {
            WNDCLASSEXW c{};
            c.cbSize = sizeof c;
            c.lpfnWndProc = Parent;
            c.lpszClassName = u"CommonParent";
            return RegisterClassExW(&c) != 0;
        }();
        (void)registered;
        g_seen = &seen;
        parent = CreateWindowExW(0, u"CommonParent", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(parent);
        g_seen = nullptr;
    }
    // Controls made in the same test need different IDs; the default is 5.
    HWND Child(const char16_t* cls, DWORD style, int id = 5) {
        return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 120, 22, parent,
                               reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
    }
    std::u16string Text(HWND h) {
        char16_t buffer[64];
        GetWindowTextW(h, buffer, 64);
        return buffer;
    }
    HWND parent = nullptr;
    Seen seen;
};

TEST_F(CommonControlsTest, DateTimePickerShowsItsFormatAndNotifiesOnlyForKeyboardChanges) {
    HWND picker = Child(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT | DTS_RIGHTALIGN);
    // The fields are year, month, weekday, day, hour, minute, second and milliseconds: 31 January
    // 2026 at 09:05:07.
    SYSTEMTIME st{2026, 1, 0, 31, 9, 5, 7, 0};
    ASSERT_TRUE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st)));
    EXPECT_EQ(Text(picker), u"1/31/2026");
    EXPECT_TRUE(seen.notifications.empty());
    SetFocus(picker);
    // The first field is the month: up makes February, and the day follows into it.
    SendMessageW(picker, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Text(picker), u"2/28/2026");
    ASSERT_EQ(seen.times.size(), 1u);
    EXPECT_EQ(seen.times[0].wMonth, 2);
    SendMessageW(picker, WM_KEYDOWN, VK_RIGHT, 0);
    // Right moves to the day field, and up from the last day, 28, goes back to 1.
    SendMessageW(picker, WM_KEYDOWN, VK_UP, 0);  // the day wraps within the month
    EXPECT_EQ(Text(picker), u"2/1/2026");
    SYSTEMTIME back{};
    EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&back)), GDT_VALID);
    EXPECT_EQ(back.wDayOfWeek, 0);  // 1 February 2026 is a Sunday
    // HH is a zero-padded 24-hour hour, the quoted colon is literal text and tt gives AM or PM.
    SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"HH':'mm tt"));
    EXPECT_EQ(Text(picker), u"09:05 AM");
    // The time style with no format set shows an unpadded hour followed by seconds.
    HWND timePicker = Child(DATETIMEPICK_CLASSW, DTS_TIMEFORMAT | DTS_UPDOWN, 6);
    SendMessageW(timePicker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    EXPECT_EQ(Text(timePicker), u"9:05:07 AM");
}

TEST_F(CommonControlsTest, UpDownStepsWithinItsRangeAndTheParentMayCancel) {
    HWND buddy = Child(WC_EDITW, WS_BORDER, 7);
    // UDS_AUTOBUDDY takes the window created just before, the edit, as its buddy, and
    // UDS_SETBUDDYINT writes each position into it.
    HWND spin = Child(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 8);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), buddy);
    SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(3, -2));  // upper 3, lower -2
    SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(2, 0));
    EXPECT_EQ(Text(buddy), u"2");
    RECT c;
    GetClientRect(spin, &c);
    // The first press moves 2 to the upper bound 3; the other two stay there, yet each press still
    // reports position 3 to the parent.
    for (int i = 0; i < 3; ++i) SendMessageW(spin, WM_LBUTTONDOWN, 1, MAKELPARAM(2, 1));  // upper half
    EXPECT_EQ(static_cast<short>(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0))), 3);
    EXPECT_EQ(seen.scrolls, (std::vector<int>{3, 3, 3}));
    // Presses on the bottom row step down from 3; five reach the lower bound -2 and the sixth
    // stays there.
    for (int i = 0; i < 6; ++i) SendMessageW(spin, WM_LBUTTONDOWN, 1, MAKELPARAM(2, c.bottom - 1));
    EXPECT_EQ(static_cast<short>(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0))), -2);
    EXPECT_EQ(Text(buddy), u"-2");
    seen.cancelDelta = true;
    // The step up to -1 is refused by the parent, so the position stays -2 while the reported
    // delta is +1.
    SendMessageW(spin, WM_LBUTTONDOWN, 1, MAKELPARAM(2, 1));
    EXPECT_EQ(static_cast<short>(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0))), -2);
    EXPECT_EQ(seen.deltas.back(), 1);
}

TEST_F(CommonControlsTest, ProgressStepsAndWrapsAtTheEnd) {
    HWND bar = Child(PROGRESS_CLASSW, 0);
    SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
    // The step size is passed in wParam.
    SendMessageW(bar, PBM_SETSTEP, 300, 0);
    for (int i = 0; i < 3; ++i) SendMessageW(bar, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 900);
    // 900 + 300 overshoots the end at 1000 by 200, so the position wraps to 200.
    SendMessageW(bar, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 200);
    // PBM_SETPOS returns the previous position, 200, and clamps 5000 to the upper limit, 1000.
    EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 5000, 0), 200);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 1000);
    // With wParam TRUE PBM_GETRANGE returns the low limit, 0.
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 0);
}

}  // namespace
