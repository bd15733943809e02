#pragma once
// Kinds of input message, as the layer's modal loops and mouse activation sort them.
#include "winuser.h"

namespace platform::ui {

// Keys and their characters (WM_KEYFIRST to WM_KEYLAST).
inline bool IsKeyboardMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }
// The mouse over a client area.
inline bool IsClientMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
// The mouse over a client area or a frame.
inline bool IsMouseMessage(UINT m) { return IsClientMouseMessage(m) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP); }
// A button going down, on a client area or a frame, a double click's second press included.
inline bool IsPress(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK ||
           m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN;
}

}  // namespace platform::ui
