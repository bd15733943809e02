// A key the display posts with its text apart (its WM_CHAR comes from the keyboard layout, not
// from TranslateMessage): its text reaches a window only when the key was translated, as a
// character comes only of translating its key. A key a keyboard hook ate, or one a window consumed
// before translation (a dialog's pre-translation), types nothing; the next key types as usual.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "dialog_template.h"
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

namespace {

// The display's input for one key with its text: the press, the text, the release.
void PostKeyWithText(HWND hwnd, UINT vk, std::u16string_view text) {
    PostMessageW(hwnd, WM_KEYDOWN, vk, 1 | kTextApart);
    for (char16_t c : text) PostMessageW(hwnd, WM_CHAR, c, 1 | kTextApart);
    PostMessageW(hwnd, WM_KEYUP, vk, 1 | (LPARAM(3) << 30));
}

}  // namespace

TEST(EatenKeyText, TheTextOfAKeyConsumedBeforeTranslationIsDropped) {
    RecordingWindow w;
    SetFocus(w.hwnd);
    PostKeyWithText(w.hwnd, VK_NUMPAD5, u"5");  // consumed below
    PostKeyWithText(w.hwnd, VK_NUMPAD6, u"6");
    // Text after a key's release, with no key of its own (an input method's), is typed.
    PostMessageW(w.hwnd, WM_CHAR, u'x', 1 | kTextApart);
    // Every unit of a consumed key's text goes with it.
    PostKeyWithText(w.hwnd, VK_NUMPAD5, u"5y");
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // As a dialog's pre-translation takes a key it acts on: neither translated nor dispatched.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_NUMPAD5) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    std::vector<WPARAM> chars;
    for (const auto& r : w.log)
        if (r.message == WM_CHAR) chars.push_back(r.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{u'6', u'x'}));
}

// A modal dialog whose pre-translation acts on keypad 5, with the focus in a read-only edit,
// which beeps at any character typed into it: the key does its work and makes no sound.
TEST(EatenKeyText, AKeyADialogConsumesMakesNoSoundInAReadOnlyEdit) {
    constexpr int kField = 101;
    constexpr UINT kEnd = WM_APP + 1;
    const platform::DialogTemplate form{
        u"Playback", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 200, 40, u"MS Shell Dlg", 8,
        {{kField, u"Edit", u"12:00", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_READONLY, 0, 5, 5, 100, 13}}};
    struct Case {
        UINT vk;
        char16_t text;
        int beeps;  // the edit refuses a character typed into it
    } const cases[] = {{VK_NUMPAD5, u'5', 0}, {VK_NUMPAD6, u'6', 1}};
    for (const Case& c : cases) {
        int acted = 0, beeps = 0;
        platform::SetBeepHook([&](UINT) { ++beeps; });
        platform::SetPreTranslateHook([&](MSG& msg) {
            if (msg.message != WM_KEYDOWN || msg.wParam != VK_NUMPAD5) return false;
            ++acted;
            return true;
        });
        const INT_PTR ended = DialogBoxIndirectParamW(
            nullptr, &form, nullptr,
            [](HWND dialog, UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
                if (message == WM_INITDIALOG) {
                    const auto* keys = reinterpret_cast<const Case*>(lParam);
                    HWND field = GetDlgItem(dialog, kField);
                    SetFocus(field);
                    PostKeyWithText(field, keys->vk, std::u16string_view(&keys->text, 1));
                    PostMessageW(dialog, kEnd, 0, 0);
                    return FALSE;
                }
                if (message == kEnd) EndDialog(dialog, IDOK);
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&c));
        platform::SetPreTranslateHook(nullptr);
        platform::SetBeepHook(nullptr);
        EXPECT_EQ(ended, IDOK);
        EXPECT_EQ(acted, c.vk == VK_NUMPAD5 ? 1 : 0) << "key " << c.vk;
        EXPECT_EQ(beeps, c.beeps) << "key " << c.vk;
    }
}
