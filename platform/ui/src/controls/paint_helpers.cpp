/*
 * Shared steps the built-in controls take around painting: colours and background come from the
 * parent's WM_CTLCOLOR* answer. Also reads a window's text under the window lock, and its style
 * bits.
 */
#include "paint_helpers.h"

namespace platform::ui {

COLORREF PrepareControlColours(HWND hwnd, HDC dc, UINT ctlColorMessage, COLORREF fallback, COLORREF text,
                               const RECT* area) {
    SetTextColor(dc, text);
    SetBkColor(dc, fallback);
    HWND parent = GetParent(hwnd);
    HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                                  reinterpret_cast<LPARAM>(hwnd)))
                          : nullptr;
    RECT c;
    GetClientRect(hwnd, &c);
    if (area) c = *area;
    // Only a handle that resolves to a brush object is used to fill; zero from a parent that
    // ignores the message, or any other value, falls back to `fallback`.
    if (brush && GdiAs<Brush>(brush))
        FillRect(dc, &c, brush);
    else
        FillRectColor(FindDC(dc)->cr, c, fallback);
    // The DC's text colour is read back, so a SetTextColor made by the parent while answering wins
    // over `text`.
    return FindDC(dc)->textColor;
}

std::u16string WindowText(HWND hwnd) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return {};
    // The text is copied while the window lock is held, so the caller gets a snapshot.
    std::lock_guard lock(WindowLock());
    return w->text;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

}  // namespace platform::ui
