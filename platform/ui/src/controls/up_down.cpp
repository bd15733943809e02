// Up-down controls and progress bars.
#include <algorithm>
#include <optional>
#include <string>

#include "../core/internal.h"
#include "commctrl.h"
#include "paint_helpers.h"

namespace platform::ui {
namespace {

// `lower` may exceed `upper`, as the default does; every use sorts them first or checks which way
// round they are.
struct UpDownData : ControlData {
    int lower = 100;  // the platform's default range runs from 100 down to 0
    int upper = 0;
    int position = 0;
    HWND buddy = nullptr;
};

// Writes the position as decimal text into the buddy, only when there is one and the style asks
// for UDS_SETBUDDYINT.
void ShowInBuddy(HWND hwnd, UpDownData* d) {
    if (!d->buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return;
    std::string text = std::to_string(d->position);
    SetWindowTextA(d->buddy, text.c_str());
}

void Step(HWND hwnd, int delta) {
    auto* d = EnsureControl<UpDownData>(hwnd);
    // The "up" arrow moves towards the upper bound, whichever way round the range is.
    int direction = d->upper >= d->lower ? delta : -delta;
    NMUPDOWN nm{};
    nm.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), UDN_DELTAPOS};
    nm.iPos = d->position;
    nm.iDelta = direction;
    HWND parent = GetParent(hwnd);
    // A nonzero answer from the parent cancels the step; otherwise the parent may have changed
    // nm.iDelta, which is what gets applied.
    if (parent && SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return;
    int low = std::min(d->lower, d->upper), high = std::max(d->lower, d->upper);
    int next = d->position + nm.iDelta;
    // Leaving the range wraps to the other end with UDS_WRAP, else stops at the end: range 0 to
    // 10, position 10, step +1 gives 0 with wrapping and 10 without.
    if (next > high) next = (StyleOf(hwnd) & UDS_WRAP) ? low : high;
    if (next < low) next = (StyleOf(hwnd) & UDS_WRAP) ? high : low;
    d->position = next;
    ShowInBuddy(hwnd, d);
    if (parent) {
        // Sent as WM_VSCROLL with the up-down as lParam, whatever its orientation; the position is
        // cut to 16 bits.
        SendMessageW(parent, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(next)), reinterpret_cast<LPARAM>(hwnd));
        SendMessageW(parent, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(next)), reinterpret_cast<LPARAM>(hwnd));
    }
}

struct ProgressData : ControlData {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

// The width of the bar's filled part, in pixels.
LONG FilledWidth(HWND hwnd, const ProgressData& d) {
    RECT c;
    GetClientRect(hwnd, &c);
    int span = std::max(1, std::abs(d.high - d.low));
    return static_cast<LONG>(std::max<LONG>(0, c.right - 4) * static_cast<long long>(d.position - std::min(d.low, d.high)) / span);
}

// Its thread is usually busy between steps (reading rows), so a change that shows is painted
// and put on the screen at once, as the platform's bar does; a step too small to fill another
// pixel paints nothing.
void ShowFilled(HWND hwnd, const ProgressData& d, LONG before) {
    // Only a change in filled pixels repaints.
    if (FilledWidth(hwnd, d) == before) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

// Clamps into the range whichever way round it is set, and returns the position before the call.
int SetProgress(HWND hwnd, int position) {
    auto* d = EnsureControl<ProgressData>(hwnd);
    int old = d->position;
    d->position = std::clamp(position, std::min(d->low, d->high), std::max(d->low, d->high));
    return old;
}

// The messages that change what the bar shows, and their answers; none for the others.
std::optional<LRESULT> ChangeProgress(HWND hwnd, ProgressData* d, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case PBM_SETRANGE: {
        // The previous range comes back as two 16-bit halves, cut if wider.
        LRESULT old = MAKELRESULT(d->low, d->high);
        // PBM_SETRANGE carries unsigned 16-bit bounds, so 0 to 65535.
        d->low = LOWORD(lParam);
        d->high = HIWORD(lParam);
        // Re-clamps the current position into the new range.
        SetProgress(hwnd, d->position);
        return old;
    }
    case PBM_SETRANGE32: {
        LRESULT old = MAKELRESULT(d->low, d->high);
        d->low = static_cast<int>(wParam);
        d->high = static_cast<int>(lParam);
        SetProgress(hwnd, d->position);
        return old;
    }
    case PBM_SETPOS:
        return SetProgress(hwnd, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return SetProgress(hwnd, d->position + static_cast<int>(wParam));
    case PBM_SETSTEP: {
        int old = d->step;
        d->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        int old = d->position;
        int next = d->position + d->step;
        // Stepping past the end starts again from the beginning, as the platform does.
        if (next > std::max(d->low, d->high)) next = std::min(d->low, d->high) + (next - std::max(d->low, d->high));
        SetProgress(hwnd, next);
        return old;
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every message makes sure the control data exists, so the handlers below never see it
    // missing.
    auto* d = EnsureControl<UpDownData>(hwnd);
    switch (message) {
    case WM_CREATE:
        // The buddy is the sibling just before this control in z-order, usually the edit created
        // before it.
        if (StyleOf(hwnd) & UDS_AUTOBUDDY) d->buddy = GetWindow(hwnd, GW_HWNDPREV);
        return 0;
    case UDM_SETRANGE:
        // UDM_SETRANGE packs the upper bound in the low word and the lower in the high one, both
        // signed 16-bit; UDM_GETRANGE answers in the same layout.
        d->upper = static_cast<short>(LOWORD(lParam));
        d->lower = static_cast<short>(HIWORD(lParam));
        return 0;
    case UDM_GETRANGE:
        return MAKELRESULT(static_cast<WORD>(d->upper), static_cast<WORD>(d->lower));
    case UDM_SETRANGE32:
        d->lower = static_cast<int>(wParam);
        d->upper = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE32:
        // Either pointer may be null, and only the given ones are written.
        if (wParam) *reinterpret_cast<int*>(wParam) = d->lower;
        if (lParam) *reinterpret_cast<int*>(lParam) = d->upper;
        return 0;
    case UDM_SETPOS: {
        int old = d->position;
        // The new position is taken as signed 16 bits and not clamped to the range.
        d->position = static_cast<short>(LOWORD(lParam));
        ShowInBuddy(hwnd, d);
        return static_cast<short>(old);
    }
    case UDM_GETPOS:
        return MAKELRESULT(static_cast<WORD>(d->position), 0);
    case UDM_SETPOS32: {
        int old = d->position;
        d->position = static_cast<int>(lParam);
        ShowInBuddy(hwnd, d);
        return old;
    }
    case UDM_GETPOS32:
        // The optional flag is always set to FALSE, reporting success.
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = FALSE;
        return d->position;
    case UDM_SETBUDDY: {
        HWND old = d->buddy;
        d->buddy = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(d->buddy);
    case WM_LBUTTONDBLCLK:  // a second quick press is a press too
    case WM_LBUTTONDOWN: {
        RECT c;
        GetClientRect(hwnd, &c);
        // A press in the top half steps up, in the bottom half down.
        Step(hwnd, GET_Y_LPARAM(lParam) < c.bottom / 2 ? 1 : -1);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_UP) Step(hwnd, 1);
        if (wParam == VK_DOWN) Step(hwnd, -1);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        DeviceContext* ctx = FindDC(dc);
        RECT c;
        GetClientRect(hwnd, &c);
        RECT up{0, 0, c.right, c.bottom / 2}, down{0, c.bottom / 2, c.right, c.bottom};
        for (const RECT& r : {up, down}) {
            FillRectColor(ctx->cr, r, GetSysColor(COLOR_BTNFACE));
            DrawRaisedEdge(ctx->cr, r, false);
        }
        double cx = c.right / 2.0;
        SetSourceColor(ctx->cr, 0);
        // Upward triangle: base 3 pixels above the top half's bottom, apex 3 pixels below its top;
        // the lower one mirrors it.
        cairo_move_to(ctx->cr, cx - 3, up.bottom - 3);
        cairo_line_to(ctx->cr, cx + 3, up.bottom - 3);
        cairo_line_to(ctx->cr, cx, up.top + 3);
        cairo_close_path(ctx->cr);
        cairo_move_to(ctx->cr, cx - 3, down.top + 3);
        cairo_line_to(ctx->cr, cx + 3, down.top + 3);
        cairo_line_to(ctx->cr, cx, down.bottom - 3);
        cairo_close_path(ctx->cr);
        cairo_fill(ctx->cr);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* d = EnsureControl<ProgressData>(hwnd);
    // Measured before the message changes anything, so ShowFilled can tell whether a pixel more or
    // less is filled.
    const LONG before = FilledWidth(hwnd, *d);
    if (const std::optional<LRESULT> changed = ChangeProgress(hwnd, d, message, wParam, lParam)) {
        ShowFilled(hwnd, *d, before);
        return *changed;
    }
    switch (message) {
    case PBM_GETRANGE:
        // A nonzero wParam asks for the low bound, zero for the high one.
        return wParam ? d->low : d->high;
    case PBM_GETPOS:
        return d->position;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        DeviceContext* ctx = FindDC(dc);
        RECT c;
        GetClientRect(hwnd, &c);
        FillRectColor(ctx->cr, c, GetSysColor(COLOR_BTNFACE));
        FillRectColor(ctx->cr, RECT{2, 2, 2 + FilledWidth(hwnd, *d), c.bottom - 2}, GetSysColor(COLOR_HIGHLIGHT));
        DrawSunkenEdge(ctx->cr, c);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::ui
