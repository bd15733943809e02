/*
 * Window procedures for the button, static, edit, combo box and dialog classes that handle nothing
 * themselves and pass every message to DefWindowProcW, plus an IsDialogWindow that answers false.
 */
#include "../core/internal.h"
namespace platform::ui {
LRESULT CALLBACK ButtonProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
LRESULT CALLBACK StaticProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
LRESULT CALLBACK EditProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
LRESULT CALLBACK ComboProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
LRESULT CALLBACK DialogClassProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
bool IsDialogWindow(HWND) { return false; }
}  // namespace platform::ui
