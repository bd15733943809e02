// Keyboard and mouse input as a person produces it, for tests and the display driver.
#include <algorithm>

#include "queue.h"
#include "ui_platform.h"
#include "window.h"

namespace platform {
namespace {

HWND InputTarget() {
    auto q = ui::CurrentQueue();
    if (q->focus && IsWindow(q->focus)) return q->focus;
    return q->active;
}

// Key data as the platform packs it: repeat count 1, bit 29 with Alt, bits 30-31 on release.
LPARAM KeyData(bool down, bool alt) {
    LPARAM data = 1;
    if (alt) data |= LPARAM(1) << 29;
    if (!down) data |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    return data;
}

void PostKeyTo(HWND target, UINT vk, bool down, bool alt) {
    UINT message = alt || vk == VK_MENU ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    if (target)
        PostMessageW(target, message, vk, KeyData(down, alt));
    else
        PostThreadMessageW(GetCurrentThreadId(), message, vk, KeyData(down, alt));
}

}  // namespace

void PressKey(UINT vk, std::initializer_list<UINT> held) {
    HWND target = InputTarget();
    bool alt = false;
    for (UINT h : held) {
        PostKeyTo(target, h, true, alt);
        if (h == VK_MENU) alt = true;
    }
    PostKeyTo(target, vk, true, alt);
    PostKeyTo(target, vk, false, alt);
    for (auto it = std::rbegin(held); it != std::rend(held); ++it) {
        if (*it == VK_MENU) alt = false;
        PostKeyTo(target, *it, false, alt);
    }
}

void TypeText(std::u16string_view text) {
    HWND target = InputTarget();
    for (char16_t c : text) PostMessageW(target, WM_CHAR, c, 1);
}

bool ResizeWindow(HWND hwnd, int width, int height) {
    if (!IsWindow(hwnd) || !(GetWindowLongW(hwnd, GWL_STYLE) & WS_THICKFRAME)) return false;
    // SetWindowPos holds the size to the window's tracking limits.
    return SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

void Click(HWND hwnd) {
    RECT r;
    if (!GetClientRect(hwnd, &r)) return;
    LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessageW(hwnd, WM_LBUTTONDOWN, 0x0001, at);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
}

}  // namespace platform
