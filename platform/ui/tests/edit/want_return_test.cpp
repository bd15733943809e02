#include <gtest/gtest.h>

#include <string>

#include "winuser.h"

namespace {

// Enter in a multi-line edit with ES_WANTRETURN inside a dialog types a new line: the dialog
// manager lets both the key and its character through.
TEST(EditWantReturn, EnterTypesANewLineThroughTheDialogManager) {
    HWND dialog = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExW(0, u"Edit", u"one", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 0, 0, 150, 60,
                                dialog, nullptr, nullptr, nullptr);
    HWND plain = CreateWindowExW(0, u"Edit", u"one", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 60, 150, 30, dialog,
                                 nullptr, nullptr, nullptr);
    for (HWND target : {edit, plain}) {
        SetFocus(target);
        SendMessageW(target, EM_SETSEL, 3, 3);
        MSG character{target, WM_CHAR, u'\r', 0, 0, {}};
        IsDialogMessageW(dialog, &character);
    }
    char16_t text[32] = {};
    GetWindowTextW(edit, text, 32);
    EXPECT_EQ(std::u16string(text), u"one\r\n");
    GetWindowTextW(plain, text, 32);
    EXPECT_EQ(std::u16string(text), u"one");
    DestroyWindow(dialog);
}

}  // namespace
