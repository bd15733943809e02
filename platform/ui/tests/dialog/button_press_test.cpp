// A button pressed while the focus leaves a control that opens a dialog as it goes: the button lets
// go of the press once the dialog takes the mouse, and the next click on it counts.
#include <gtest/gtest.h>

#include <vector>

#include "dialog_template.h"
#include "ui_platform.h"
#include "uitest/test_window.h"

namespace {

constexpr int kName = 301, kApply = 302;

platform::DialogTemplate FormWithCheck() {
    return platform::DialogTemplate{
        u"Form", DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 200, 60, u"MS Shell Dlg", 8,
        {
            {kName, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 5, 5, 100, 13},
            {kApply, u"Button", u"&Apply", WS_VISIBLE | WS_TABSTOP, 0, 70, 30, 50, 14},
        }};
}

platform::DialogTemplate Check() {
    return platform::DialogTemplate{u"Check", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 40, u"MS Shell Dlg", 8, {}};
}

std::vector<int> g_clicked;
int g_checks = 0;

// The release of the press comes while the check is open: to the window holding the capture, or
// else to the check under the pointer, as real input would.
INT_PTR CALLBACK CheckProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        HWND capture = GetCapture();
        PostMessageW(capture ? capture : dialog, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK FormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == kName && HIWORD(wParam) == EN_KILLFOCUS) {
        ++g_checks;
        const auto check = Check();
        DialogBoxIndirectParamW(nullptr, &check, dialog, CheckProc, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) g_clicked.push_back(LOWORD(wParam));
    return message == WM_INITDIALOG;
}

TEST(ButtonPress, ADialogOpenedByTheFocusMoveLeavesTheButtonUnpressedAndTheNextClickCounts) {
    const auto form = FormWithCheck();
    HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, FormProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND name = GetDlgItem(dialog, kName), apply = GetDlgItem(dialog, kApply);
    SetFocus(name);
    uitest::PumpDialog(dialog);

    PostMessageW(apply, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    uitest::PumpDialog(dialog);
    EXPECT_EQ(g_checks, 1);
    EXPECT_EQ(SendMessageW(apply, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "the button stayed pressed";
    EXPECT_NE(GetCapture(), apply) << "the button kept the mouse";
    EXPECT_TRUE(g_clicked.empty()) << "a press let go of elsewhere is no click";

    platform::Click(apply);
    uitest::PumpDialog(dialog);
    EXPECT_EQ(g_clicked, std::vector<int>{kApply});
    DestroyWindow(dialog);
}

}  // namespace
