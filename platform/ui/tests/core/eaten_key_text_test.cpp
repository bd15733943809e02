// A key the display posts with its text apart (its WM_CHAR comes from the keyboard layout, not
// from TranslateMessage): when a keyboard hook eats the key, its text goes too, as no character
// comes of an eaten key; the next key types as usual.
#include <gtest/gtest.h>

#include "uitest/test_window.h"
#include "ui_platform.h"

using uitest::Pump;
using uitest::RecordingWindow;

namespace {

// The key-data bit the display driver sets on such keys and on their text.
constexpr LPARAM kTextApart = LPARAM(1) << 25;
HHOOK g_hook = nullptr;

LRESULT CALLBACK EatNumpad4(int code, WPARAM vk, LPARAM data) {
    if (code == HC_ACTION && vk == VK_NUMPAD4) return 1;
    return CallNextHookEx(g_hook, code, vk, data);
}

}  // namespace

TEST(EatenKeyText, TheTextOfAKeyAHookAteIsDroppedWithIt) {
    RecordingWindow w;
    SetFocus(w.hwnd);
    g_hook = SetWindowsHookExW(WH_KEYBOARD, EatNumpad4, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_hook, nullptr);
    for (UINT vk : {VK_NUMPAD4, VK_NUMPAD5}) {
        PostMessageW(w.hwnd, WM_KEYDOWN, vk, 1 | kTextApart);
        PostMessageW(w.hwnd, WM_CHAR, u'0' + (vk - VK_NUMPAD0), 1 | kTextApart);
        PostMessageW(w.hwnd, WM_KEYUP, vk, 1 | (LPARAM(3) << 30));
    }
    // Text that comes without such a key (typed text, pasted input) is never dropped.
    PostMessageW(w.hwnd, WM_CHAR, u'x', 1);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Pump();
    UnhookWindowsHookEx(g_hook);

    std::vector<WPARAM> chars, downs;
    for (const auto& r : w.log) {
        if (r.message == WM_CHAR) chars.push_back(r.wParam);
        if (r.message == WM_KEYDOWN) downs.push_back(r.wParam);
    }
    EXPECT_EQ(chars, (std::vector<WPARAM>{u'5', u'x'}));
    EXPECT_EQ(downs, (std::vector<WPARAM>{VK_NUMPAD5}));
}
