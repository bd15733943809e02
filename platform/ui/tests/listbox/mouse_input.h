#pragma once
// Mouse input as the display driver delivers it: to the window holding the capture, else to the
// window under the pointer, in the receiving window's client coordinates; then the queue runs dry,
// as it does between a person's movements.
#include "winuser.h"

namespace uitest {

inline void RunQueueDry() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// `under` is the window the pointer is over and `at` the pointer in its client coordinates.
inline void MouseAt(HWND under, POINT at, UINT message, WPARAM keys) {
    POINT p = at;
    ClientToScreen(under, &p);
    HWND target = GetCapture() ? GetCapture() : under;
    ScreenToClient(target, &p);
    PostMessageW(target, message, keys, MAKELPARAM(p.x, p.y));
    RunQueueDry();
}

inline void ClickAt(HWND under, POINT at, WPARAM keys = 0) {
    MouseAt(under, at, WM_LBUTTONDOWN, keys | MK_LBUTTON);
    MouseAt(under, at, WM_LBUTTONUP, keys);
}

}  // namespace uitest
