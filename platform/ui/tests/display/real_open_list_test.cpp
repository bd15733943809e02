// With a display, Return and Escape typed on the keyboard into a dialog whose drop-down list is
// open go to the list: Return picks the highlighted item, Escape closes the list, and neither
// presses the default button or Cancel. Real keys come from xdotool (XTEST); without a display or
// xdotool the test is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../dialog/open_list_dialog.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/own_windows.h"
#include "xtools/real_display_test.h"
#include "xtools/real_input.h"
#include "xtools/x_waits.h"

namespace {

constexpr auto kBound = std::chrono::seconds(20);

std::vector<int> g_pressed;

INT_PTR CALLBACK Recording(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) g_pressed.push_back(LOWORD(wParam));
    return message == WM_INITDIALOG;
}

class RealOpenList : public xtools::RealDisplayTest {
protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        if (!Ready()) return;
        dialog_ = openlist::MakeDialog(CBS_DROPDOWN, Recording);
        ASSERT_TRUE(dialog_);
        combo_ = GetDlgItem(dialog_, openlist::kStations);
        dialogX_ = xtools::ShownXWindow(dialog_, kBound);
        ASSERT_TRUE(xtools::WaitUntilInPlace(dialog_, dialogX_, kBound));
        g_pressed.clear();
    }
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
        RealDisplayTest::TearDown();
    }
    // Types the keys and runs the dialog's loop, bounded, until xdotool ended and `done` holds.
    ::testing::AssertionResult Typed(std::vector<std::string> keys, const std::function<bool()>& done) {
        keys.insert(keys.begin(), {"key", "--delay", "50"});
        input_.Type(dialogX_, keys);
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                if (!IsDialogMessageW(dialog_, &msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
            if (input_.Idle() && done()) break;
            if (std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure() << "what the keys were to bring never came " << input_.Failure();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        if (input_.Status() != 0) return ::testing::AssertionFailure() << "xdotool failed: " << input_.Failure();
        return ::testing::AssertionSuccess();
    }
    bool Open() const { return SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }
    int Selected() const { return static_cast<int>(SendMessageW(combo_, CB_GETCURSEL, 0, 0)); }
    HWND dialog_ = nullptr, combo_ = nullptr;
    std::string dialogX_;
    xtools::RealInput input_;
};

TEST_F(RealOpenList, ReturnAndEscapeInTheOpenListLeaveTheDialogsButtonsAlone) {
    ASSERT_TRUE(Typed({"F4", "Down", "Return"}, [&] { return !Open() && Selected() == 1; }))
        << "open: " << Open() << ", selected: " << Selected();
    EXPECT_TRUE(g_pressed.empty()) << "Return in the open list pressed the default button";
    ASSERT_TRUE(Typed({"F4", "Down", "Escape"}, [&] { return !Open(); }));
    EXPECT_EQ(Selected(), 1) << "Escape took the highlighted item";
    EXPECT_TRUE(g_pressed.empty()) << "Escape in the open list pressed Cancel";
    // Closed, the keys are the dialog's.
    ASSERT_TRUE(Typed({"Return"}, [&] { return !g_pressed.empty(); }));
    EXPECT_EQ(g_pressed, std::vector<int>{IDOK});
}

}  // namespace
