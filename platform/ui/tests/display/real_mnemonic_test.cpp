// Alt+letter typed on a real keyboard reaches every kind of control in a dialog as the dialog
// manager gives it: a check box toggles and a radio button is checked, each taking the focus; a
// label's or a group box's letter moves the focus to the control after it; a push button is
// pressed. Real input comes from xdotool (XTEST); without a display or xdotool the test is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "testsupport/waits.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/real_display_test.h"
#include "xtools/own_windows.h"
#include "xtools/real_input.h"

namespace {

constexpr auto kBound = std::chrono::seconds(20);
constexpr int kCheck = 401, kFirstRadio = 402, kSecondRadio = 403, kLabel = 404, kEdit = 405, kGroup = 406,
              kList = 407, kPush = 408;

std::vector<int> g_pressed;

INT_PTR CALLBACK Recording(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) g_pressed.push_back(LOWORD(wParam));
    return message == WM_INITDIALOG;
}

platform::DialogTemplate Form() {
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
    return platform::DialogTemplate{
        u"Mnemonic probe", DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 220, 120, u"MS Sans Serif", 8,
        {
            {kCheck, u"Button", u"&Paid", kShown | BS_AUTOCHECKBOX, 0, 5, 5, 60, 10},
            {kFirstRadio, u"Button", u"&Spot", kShown | WS_GROUP | BS_AUTORADIOBUTTON, 0, 5, 20, 60, 10},
            {kSecondRadio, u"Button", u"S&ong", WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 5, 32, 60, 10},
            {kLabel, u"Static", u"Me&dia Set:", WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 5, 48, 50, 8},
            {kEdit, u"Edit", u"", kShown | WS_BORDER | ES_AUTOHSCROLL, 0, 60, 46, 80, 12},
            {kGroup, u"Button", u"&Format", WS_VISIBLE | BS_GROUPBOX, 0, 5, 64, 150, 40},
            {kList, u"ListBox", u"", kShown | WS_BORDER | LBS_NOTIFY, 0, 10, 74, 80, 26},
            {kPush, u"Button", u"&Yes", kShown | BS_PUSHBUTTON, 0, 160, 5, 50, 14},
        }};
}

class RealMnemonics : public xtools::RealDisplayTest {
protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        if (!Ready()) return;
    }
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
        RealDisplayTest::TearDown();
        g_pressed.clear();
    }
    // Serves the dialog's messages through the dialog manager until `done` or the bound.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBound);
        MSG msg;
        for (;;) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                if (!IsDialogMessageW(dialog_, &msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
            if (done()) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
        }
    }
    HWND dialog_ = nullptr;
    xtools::RealInput input_;
};

TEST_F(RealMnemonics, AltLetterReachesEveryKindOfControl) {
    const auto form = Form();
    dialog_ = CreateDialogIndirectParamW(nullptr, &form, nullptr, Recording, 0);
    ASSERT_TRUE(dialog_);
    ASSERT_TRUE(PumpUntil([&] { return platform::DisplayWindowId(dialog_) != 0; }));
    auto item = [&](int id) { return GetDlgItem(dialog_, id); };
    auto checked = [&](int id) { return SendMessageW(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
    struct Case {
        const char* key;
        int focus;  // the control that has the focus after the key
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {"alt+p", kCheck, [&] { return checked(kCheck); }},
        {"alt+o", kSecondRadio, [&] { return checked(kSecondRadio) && !checked(kFirstRadio); }},
        {"alt+d", kEdit, [] { return true; }},
        {"alt+s", kFirstRadio, [&] { return checked(kFirstRadio) && !checked(kSecondRadio); }},
        {"alt+f", kList, [] { return true; }},
        {"alt+p", kCheck, [&] { return !checked(kCheck); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        input_.Type(xtools::XWindowOf(dialog_), {"key", c.key});
        EXPECT_TRUE(PumpUntil([&] { return input_.Idle() && GetFocus() == item(c.focus) && c.acted(); }))
            << "the focus is on " << GetDlgCtrlID(GetFocus());
        EXPECT_EQ(input_.Status(), 0);
    }
    // A push button is pressed and keeps the focus where it was.
    const HWND before = GetFocus();
    input_.Type(xtools::XWindowOf(dialog_), {"key", "alt+y"});
    EXPECT_TRUE(PumpUntil([&] { return input_.Idle() && !g_pressed.empty() && g_pressed.back() == kPush; }));
    EXPECT_EQ(GetFocus(), before);
}

}  // namespace
