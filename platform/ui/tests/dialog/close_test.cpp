// The close box of a dialog is its Cancel button, and does nothing while that button is disabled.
#include <gtest/gtest.h>

#include <vector>

#include "dialog_template.h"
#include "ui_platform.h"

namespace {

// Both buttons are push buttons, OK is the default, and WS_SYSMENU gives the caption its close
// box.
platform::DialogTemplate CloseDialog() {
    return platform::DialogTemplate{
        u"Close", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 120, 50, u"MS Shell Dlg", 8,
        {
            {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 30, 40, 14},
            {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP, 0, 60, 30, 40, 14},
        }};
}

// Points at the running test's local vector, and is null between tests. CloseProc writes through
// it unchecked, so it must be set before any dialog runs.
std::vector<int>* g_commands = nullptr;

// Records the id of every WM_COMMAND. OK or Cancel ends the dialog with that id as the result.
INT_PTR CALLBACK CloseProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND) {
        g_commands->push_back(LOWORD(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

TEST(DialogClose, TheCloseBoxIsCancelUnlessCancelIsDisabled) {
    std::vector<int> commands;
    g_commands = &commands;
    auto t = CloseDialog();
    // Runs inside the modal loop once the dialog is up. With Cancel disabled, neither WM_CLOSE nor
    // SC_CLOSE may produce a command or close it.
    platform::RunWhenIdle([] {
        HWND dialog = GetActiveWindow();
        EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        // Runs after those two closes are handled. It re-enables Cancel, so this last WM_CLOSE
        // yields the single IDCANCEL expected below.
        platform::RunWhenIdle([dialog] {
            EXPECT_TRUE(IsWindowVisible(dialog));
            EnableWindow(GetDlgItem(dialog, IDCANCEL), TRUE);
            SendMessageW(dialog, WM_CLOSE, 0, 0);
        });
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, nullptr, CloseProc, 0), IDCANCEL);
    EXPECT_EQ(commands, std::vector<int>{IDCANCEL});
    g_commands = nullptr;
}

// A close asked of a window a modal dialog holds (a window manager's Alt+F4, its task list or its
// window menu on the owner) changes nothing there: the dialog in front comes forward instead.
TEST(DialogClose, ACloseOfAWindowAModalDialogHoldsChangesNothingAndActivatesTheDialogInFront) {
    std::vector<int> commands;
    g_commands = &commands;
    auto t = CloseDialog();
    HWND owner = nullptr, inFront = nullptr, activeAfter = nullptr;
    bool ownerShownAfter = false;
    HWND elsewhere = CreateWindowExW(0, WC_STATICW, u"Elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
    // This step runs in the owner dialog's loop and opens a second modal dialog owned by it, which
    // disables the owner. The next step runs inside that second loop.
    platform::RunWhenIdle([&] {
        owner = GetActiveWindow();
        platform::RunWhenIdle([&] {
            inFront = GetActiveWindow();
            SetActiveWindow(elsewhere);
            // Another window is active, so the close of the disabled owner comes while the dialog
            // in front is not active.
            PostMessageW(owner, WM_SYSCOMMAND, SC_CLOSE, 0);
            platform::RunWhenIdle([&] {
                ownerShownAfter = IsWindowVisible(owner) != FALSE;
                activeAfter = GetActiveWindow();
                EndDialog(inFront, IDOK);
            });
        });
        DialogBoxIndirectParamW(nullptr, &t, owner, CloseProc, 0);
        EndDialog(owner, IDOK);
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, nullptr, CloseProc, 0), IDOK);
    EXPECT_EQ(commands, std::vector<int>{});
    EXPECT_TRUE(ownerShownAfter);
    EXPECT_EQ(activeAfter, inFront);
    DestroyWindow(elsewhere);
    g_commands = nullptr;
}

}  // namespace
