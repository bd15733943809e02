// The default button's look follows the keyboard focus: a focused push button shows the thick
// border and Enter presses it; with the focus anywhere else the dialog's default shows it again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pixels.h"
#include "dialog_template.h"
#include "ui_platform.h"
#include "uitest/test_window.h"

namespace {

constexpr int kName = 301, kApply = 302;

platform::DialogTemplate TwoButtons() {
    return platform::DialogTemplate{
        u"Two buttons", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 200, 60, u"MS Shell Dlg", 8,
        {
            {kName, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 5, 5, 100, 13},
            {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 30, 50, 14},
            {kApply, u"Button", u"&Apply", WS_VISIBLE | WS_TABSTOP, 0, 70, 30, 50, 14},
        }};
}

std::vector<int> g_pressed;

INT_PTR CALLBACK Recording(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) g_pressed.push_back(LOWORD(wParam));
    return message == WM_INITDIALOG;
}


bool ShowsDefault(HWND dialog, int id) {
    return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// The top-left pixel of a button in the window's picture: the default look's black outline.
COLORREF CornerOf(HWND dialog, int id, const testpixels::Pixels& picture) {
    RECT window, button;
    GetWindowRect(dialog, &window);
    GetWindowRect(GetDlgItem(dialog, id), &button);
    return picture.At(button.left - window.left, button.top - window.top);
}

TEST(DefaultButton, TheLookAndEnterFollowTheFocusedPushButton) {
    struct Step {
        const char* what;
        std::function<void(HWND dialog)> act;
        int focus;   // where the focus is after it
        int looks;   // the button showing the default look
    };
    const Step steps[] = {
        {"the dialog opens on the edit", [](HWND) {}, kName, IDOK},
        {"Tab to the default button", [](HWND) { platform::PressKey(VK_TAB); }, IDOK, IDOK},
        {"Tab to the other button", [](HWND) { platform::PressKey(VK_TAB); }, kApply, kApply},
        {"Tab back to the edit", [](HWND) { platform::PressKey(VK_TAB); }, kName, IDOK},
        {"a click on the other button", [](HWND d) { platform::Click(GetDlgItem(d, kApply)); }, kApply, kApply},
        {"Shift+Tab to the default button", [](HWND) { platform::PressKey(VK_TAB, {VK_SHIFT}); }, IDOK, IDOK},
        {"code moves the focus", [](HWND d) { SetFocus(GetDlgItem(d, kApply)); }, kApply, kApply},
    };
    const auto t = TwoButtons();
    HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, Recording, 0);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOW);
    testpixels::Displayed(dialog);  // the first picture, everything painted
    for (const Step& step : steps) {
        g_pressed.clear();
        step.act(dialog);
        uitest::PumpDialog(dialog);
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), step.focus) << step.what;
        const int other = step.looks == IDOK ? kApply : IDOK;
        EXPECT_TRUE(ShowsDefault(dialog, step.looks)) << step.what;
        EXPECT_FALSE(ShowsDefault(dialog, other)) << step.what;
        // The display shows it too: the border moved, none left behind where it was.
        const auto shown = testpixels::Displayed(dialog);
        EXPECT_EQ(CornerOf(dialog, step.looks, shown), RGB(0, 0, 0)) << step.what;
        EXPECT_NE(CornerOf(dialog, other, shown), RGB(0, 0, 0)) << step.what;
        // Enter presses the button that shows it.
        g_pressed.clear();
        platform::PressKey(VK_RETURN);
        uitest::PumpDialog(dialog);
        EXPECT_EQ(g_pressed, std::vector<int>{step.looks}) << step.what;
    }
    // The dialog's default is still OK, whatever button showed the look meanwhile.
    EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    DestroyWindow(dialog);
}

TEST(DefaultButton, ANewDefaultShowsTheLookOnlyWhileNoOtherPushButtonHasTheFocus) {
    const auto t = TwoButtons();
    HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, Recording, 0);
    ASSERT_TRUE(dialog);
    SetFocus(GetDlgItem(dialog, IDOK));
    SendMessageW(dialog, DM_SETDEFID, kApply, 0);
    // The focused OK is what Enter presses: it keeps the look.
    EXPECT_TRUE(ShowsDefault(dialog, IDOK));
    EXPECT_FALSE(ShowsDefault(dialog, kApply));
    SetFocus(GetDlgItem(dialog, kName));
    EXPECT_TRUE(ShowsDefault(dialog, kApply));
    EXPECT_FALSE(ShowsDefault(dialog, IDOK));
    DestroyWindow(dialog);
}

}  // namespace
