// Return and Escape in a dialog go to a drop-down list while it is open: Return picks the
// highlighted item and closes the list, Escape closes it, and neither presses the dialog's default
// button or Cancel. With the list closed they are the dialog's again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "open_list_dialog.h"
#include "ui_platform.h"
#include "uitest/test_window.h"

namespace {

using openlist::kStations;

std::vector<int> g_pressed;
std::vector<UINT> g_notified;

INT_PTR CALLBACK Recording(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == kStations && HIWORD(wParam) != CBN_SETFOCUS &&
        HIWORD(wParam) != CBN_KILLFOCUS && HIWORD(wParam) != CBN_EDITCHANGE && HIWORD(wParam) != CBN_EDITUPDATE)
        g_notified.push_back(HIWORD(wParam));
    else if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
        g_pressed.push_back(LOWORD(wParam));
    return message == WM_INITDIALOG;
}

class OpenListKeys : public testing::TestWithParam<DWORD> {
protected:
    void SetUp() override {
        dialog_ = openlist::MakeDialog(GetParam(), Recording);
        ASSERT_TRUE(dialog_);
        combo_ = GetDlgItem(dialog_, kStations);
        uitest::PumpDialog(dialog_);
        g_pressed.clear();
        g_notified.clear();
    }
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
    }
    void Press(UINT key) {
        platform::PressKey(key);
        uitest::PumpDialog(dialog_);
    }
    bool Open() const { return SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }
    HWND dialog_ = nullptr;
    HWND combo_ = nullptr;
};

TEST_P(OpenListKeys, ReturnPicksTheHighlightedItemWithoutPressingTheDefaultButton) {
    Press(VK_F4);
    ASSERT_TRUE(Open());
    Press(VK_DOWN);
    g_notified.clear();
    Press(VK_RETURN);
    EXPECT_FALSE(Open()) << "Return left the list open";
    EXPECT_EQ(SendMessageW(combo_, CB_GETCURSEL, 0, 0), 1) << "Return did not pick the highlighted item";
    EXPECT_EQ(g_notified, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_TRUE(g_pressed.empty()) << "Return in the open list pressed the default button";
    EXPECT_TRUE(IsWindowVisible(dialog_));

    // Closed, Return is the dialog's default button again.
    Press(VK_RETURN);
    EXPECT_EQ(g_pressed, std::vector<int>{IDOK});
}

TEST_P(OpenListKeys, EscapeClosesTheOpenListKeepingTheSelectionWithoutCancellingTheDialog) {
    Press(VK_F4);
    ASSERT_TRUE(Open());
    Press(VK_DOWN);
    g_notified.clear();
    Press(VK_ESCAPE);
    EXPECT_FALSE(Open()) << "Escape left the list open";
    EXPECT_EQ(SendMessageW(combo_, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(g_notified, (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_TRUE(g_pressed.empty()) << "Escape in the open list pressed Cancel";

    Press(VK_ESCAPE);
    EXPECT_EQ(g_pressed, std::vector<int>{IDCANCEL});
}

// A drop-down list has the focus itself; an editable drop-down gives it to its edit.
INSTANTIATE_TEST_SUITE_P(Kinds, OpenListKeys, testing::Values(DWORD{CBS_DROPDOWNLIST}, DWORD{CBS_DROPDOWN}),
                         [](const testing::TestParamInfo<DWORD>& info) {
                             return info.param == CBS_DROPDOWNLIST ? std::string("DropDownList")
                                                                   : std::string("EditableDropDown");
                         });

}  // namespace
