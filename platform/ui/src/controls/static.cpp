// Static controls: text (left, centred, right), icons and bitmaps.
#include "../core/internal.h"
#include "paint_helpers.h"

namespace platform::ui {
namespace {

struct StaticData : ControlData {
    HANDLE image = nullptr;
};

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DeviceContext* ctx = FindDC(dc);
    DWORD style = StyleOf(hwnd);
    COLORREF text = IsWindowEnabled(hwnd) ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    text = PrepareControlColours(hwnd, dc, WM_CTLCOLORSTATIC, GetSysColor(COLOR_BTNFACE), text);
    RECT c;
    GetClientRect(hwnd, &c);
    UINT kind = style & SS_TYPEMASK;
    auto* d = EnsureControl<StaticData>(hwnd);
    if (kind == SS_BITMAP && d->image) {
        auto bmp = GdiAs<Bitmap>(static_cast<HGDIOBJ>(d->image));
        if (bmp) {
            cairo_set_source_surface(ctx->cr, bmp->surface, 0, 0);
            cairo_paint(ctx->cr);
        }
    } else if (kind == SS_ICON && d->image) {
        DrawIcon(dc, 0, 0, static_cast<HICON>(d->image));
    } else if (kind <= SS_RIGHT) {
        auto font = FontOfWindow(hwnd);
        std::u16string shown = (style & SS_NOPREFIX) ? WindowText(hwnd) : StripMnemonics(WindowText(hwnd));
        SIZE s = MeasureText(*font, shown);
        double x = kind == SS_CENTER ? (c.right - s.cx) / 2.0 : kind == SS_RIGHT ? c.right - s.cx : 0;
        double y = (style & SS_CENTERIMAGE) ? (c.bottom - s.cy) / 2.0 : 0;
        DrawTextLine(ctx->cr, *font, shown, x, y, text);
    }
    if (style & WS_BORDER) {
        SetSourceColor(ctx->cr, 0);
        cairo_set_line_width(ctx->cr, 1);
        cairo_rectangle(ctx->cr, 0.5, 0.5, c.right - 1, c.bottom - 1);
        cairo_stroke(ctx->cr);
    }
    if (style & SS_SUNKEN) DrawSunkenEdge(ctx->cr, c);
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        EnsureControl<StaticData>(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_SETIMAGE:
    case STM_SETICON: {
        auto* d = EnsureControl<StaticData>(hwnd);
        HANDLE old = d->image;
        d->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(EnsureControl<StaticData>(hwnd)->image);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::ui
