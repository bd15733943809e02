#pragma once
// What every built-in control does around its painting.
#include "../core/window.h"
#include "../gdi/gdi.h"

namespace platform::ui {

// Asks the parent for the colours (WM_CTLCOLOR*): fills `area` (the whole client when null) with
// the brush it returns, else with `fallback`; returns the text colour to use.
COLORREF PrepareControlColours(HWND hwnd, HDC dc, UINT ctlColorMessage, COLORREF fallback, COLORREF text,
                               const RECT* area = nullptr);

std::u16string WindowText(HWND hwnd);
DWORD StyleOf(HWND hwnd);

}  // namespace platform::ui
