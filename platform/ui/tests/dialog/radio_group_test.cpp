// The dialog manager's arrow keys: they move the focus within the focus's group, and a radio
// button reached that way is clicked.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dialog_template.h"
#include "ui_platform.h"

namespace {

constexpr int kFirst = 201, kSecond = 202, kDisabled = 203, kLast = 204, kAlone = 205;

// Four automatic radio buttons in one group (the third disabled), a check box in a group of its
// own, then the buttons.
platform::DialogTemplate RadioDialog() {
    constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    return platform::DialogTemplate{
        u"Radios", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 0, 160, 110, u"MS Shell Dlg", 8,
        {
            {kFirst, u"Button", u"First", kRadio | WS_GROUP | WS_TABSTOP, 0, 5, 5, 100, 10},
            {kSecond, u"Button", u"Second", kRadio, 0, 5, 20, 100, 10},
            {kDisabled, u"Button", u"Third", kRadio | WS_DISABLED, 0, 5, 35, 100, 10},
            {kLast, u"Button", u"Fourth", kRadio, 0, 5, 50, 100, 10},
            {kAlone, u"Button", u"Alone", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 5, 65, 100, 10},
            {IDOK, u"Button", u"OK", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 85, 50, 14},
        }};
}

std::vector<std::pair<int, int>>* g_commands = nullptr;

INT_PTR CALLBACK RadioProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CheckRadioButton(dialog, kFirst, kLast, kFirst);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        g_commands->emplace_back(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

struct Step {
    const char* name;
    int from;  // the control with the focus before the key
    UINT key;
    int focus;    // the control with the focus after it
    int checked;  // the radio button checked after it (0: the check box's state is asked instead)
};

TEST(RadioGroup, ArrowKeysMoveWithinTheGroupAndCheckTheRadioButtonReached) {
    const Step steps[] = {
        {"down to the next", kFirst, VK_DOWN, kSecond, kSecond},
        {"right past the disabled one", kSecond, VK_RIGHT, kLast, kLast},
        {"down wraps round within the group", kLast, VK_DOWN, kFirst, kFirst},
        {"up wraps round backwards", kFirst, VK_UP, kLast, kLast},
        {"left back past the disabled one", kLast, VK_LEFT, kSecond, kSecond},
        {"a check box alone in its group keeps the focus, unchanged", kAlone, VK_DOWN, kAlone, 0},
    };
    std::vector<std::pair<int, int>> commands;
    g_commands = &commands;
    struct Seen {
        int focus = 0;
        int checked = 0;  // the one radio button checked (-1: more than one)
        int clicked = 0;  // the one control whose click its owner heard of (-1: more than one)
        bool aloneChecked = false;
    };
    std::vector<Seen> seen;
    for (const Step& step : steps) {
        platform::RunWhenIdle([&step, &commands] {
            commands.clear();
            SetFocus(GetDlgItem(GetActiveWindow(), step.from));
            platform::PressKey(step.key);
        });
        platform::RunWhenIdle([&] {
            HWND dialog = GetActiveWindow();
            Seen now;
            now.focus = GetDlgCtrlID(GetFocus());
            for (int id : {kFirst, kSecond, kDisabled, kLast})
                if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) now.checked = now.checked ? -1 : id;
            for (auto [id, code] : commands)
                if (code == BN_CLICKED) now.clicked = now.clicked ? -1 : id;
            now.aloneChecked = IsDlgButtonChecked(dialog, kAlone) == BST_CHECKED;
            seen.push_back(now);
        });
    }
    platform::RunWhenIdle([] { EndDialog(GetActiveWindow(), 0); });
    auto t = RadioDialog();
    DialogBoxIndirectParamW(nullptr, &t, nullptr, RadioProc, 0);
    g_commands = nullptr;
    ASSERT_EQ(seen.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.name);
        EXPECT_EQ(seen[i].focus, step.focus);
        // The radio button reached is clicked once (its owner hears of it); a check box is not.
        EXPECT_EQ(seen[i].clicked, step.checked);
        if (step.checked) {
            EXPECT_EQ(seen[i].checked, step.checked);
        }
        EXPECT_FALSE(seen[i].aloneChecked);
    }
}

}  // namespace
