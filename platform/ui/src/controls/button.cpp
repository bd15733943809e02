// Buttons: push, default push, check boxes, radio buttons, group boxes and owner-drawn buttons.
#include "../core/internal.h"
#include "paint_helpers.h"

namespace platform::ui {
namespace {

struct ButtonData : ControlData {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
};

// The button's kind is kept in the BS_TYPEMASK bits of its style, and every branch below depends
// on it.
UINT Kind(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }
// Owner-drawn buttons count as push buttons here, so they take the same dialog code as plain push
// buttons.
bool IsPush(UINT kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW; }
bool IsRadio(UINT kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

void Click(HWND hwnd) {
    auto* d = EnsureControl<ButtonData>(hwnd);
    UINT kind = Kind(hwnd);
    // An automatic check box toggles between checked and unchecked on each click.
    if (kind == BS_AUTOCHECKBOX) d->check = d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    // An automatic three-state box cycles 0→1→2→0, which is unchecked, checked, indeterminate and
    // back again.
    if (kind == BS_AUTO3STATE) d->check = (d->check + 1) % 3;
    if (kind == BS_AUTORADIOBUTTON) {
        // Checks itself and clears the other automatic radio buttons of its group.
        HWND parent = GetParent(hwnd);
        std::vector<HWND> group;
        // Walks the siblings in order, and each WS_GROUP sibling starts a new run. With siblings
        // A(WS_GROUP), B, C, D(WS_GROUP) and hwnd B, the run A, B, C is complete when D is
        // reached, so the loop stops. A run that reaches the last sibling ends when the walk does.
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (StyleOf(c) & WS_GROUP) {
                if (std::find(group.begin(), group.end(), hwnd) != group.end()) break;
                group.clear();
            }
            group.push_back(c);
        }
        for (HWND c : group)
            if (c != hwnd && Kind(c) == BS_AUTORADIOBUTTON) SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
        d->check = BST_CHECKED;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    // Repaints and notifies for every kind, including manual check boxes and radio buttons whose
    // state a click leaves unchanged.
    NotifyParent(hwnd, BN_CLICKED);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    auto* d = EnsureControl<ButtonData>(hwnd);
    DeviceContext* ctx = FindDC(dc);
    RECT c;
    GetClientRect(hwnd, &c);
    UINT kind = Kind(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    auto font = FontOfWindow(hwnd);
    std::u16string text = StripMnemonics(WindowText(hwnd));
    COLORREF textColor = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    if (kind == BS_OWNERDRAW) {
        // Hands all drawing of an owner-drawn button to its parent, with the pushed, focus and
        // disabled states packed into itemState.
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE,
                           static_cast<UINT>((d->pushed ? ODS_SELECTED : 0) | (d->focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED)),
                           hwnd, dc, c, 0};
        SendMessageW(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), reinterpret_cast<LPARAM>(&dis));
    } else if (IsPush(kind)) {
        FillRectColor(ctx->cr, c, GetSysColor(COLOR_BTNFACE));
        RECT edge = c;
        if (kind == BS_DEFPUSHBUTTON) {
            SetSourceColor(ctx->cr, 0);
            cairo_set_line_width(ctx->cr, 1);
            // The 0.5 offsets place the 1-pixel outline on whole pixels. The raised edge then
            // starts one pixel inside it.
            cairo_rectangle(ctx->cr, 0.5, 0.5, c.right - 1, c.bottom - 1);
            cairo_stroke(ctx->cr);
            edge = RECT{1, 1, c.right - 1, c.bottom - 1};
        }
        DrawRaisedEdge(ctx->cr, edge, d->pushed);
        SIZE s = MeasureText(*font, text);
        double shift = d->pushed ? 1 : 0;
        // Centres the text measured without mnemonics and shifts it by one pixel down and right
        // while the button is pushed.
        DrawMnemonicLine(ctx->cr, *font, WindowText(hwnd), (c.right - s.cx) / 2.0 + shift, (c.bottom - s.cy) / 2.0 + shift, textColor);
        if (d->focused) DrawDottedFocus(ctx->cr, RECT{4, 4, c.right - 4, c.bottom - 4});
    } else if (kind == BS_GROUPBOX) {
        // Only the frame and the caption: the controls it frames are its siblings and lie inside
        // it, so its inside is never painted over, whatever order the siblings paint in.
        SIZE s = MeasureText(*font, text);
        // The frame's top sits at half the caption's height, so its top line runs through the
        // middle of the caption.
        DrawSunkenEdge(ctx->cr, RECT{0, s.cy / 2, c.right, c.bottom});
        const RECT caption{6, 0, 10 + s.cx, s.cy};
        // The parent's WM_CTLCOLORSTATIC answer can change the caption colour, and the caption
        // rectangle is passed along with it.
        textColor = PrepareControlColours(hwnd, dc, WM_CTLCOLORSTATIC, GetSysColor(COLOR_BTNFACE), textColor, &caption);
        DrawMnemonicLine(ctx->cr, *font, WindowText(hwnd), 8, 0, textColor);
    } else {
        textColor = PrepareControlColours(hwnd, dc, WM_CTLCOLORSTATIC, GetSysColor(COLOR_BTNFACE), textColor);
        int box = 13;
        // Centres the 13-pixel box vertically. A client height of 20 gives top 3, so the box spans
        // rows 3 to 16.
        int top = (c.bottom - box) / 2;
        RECT r{0, top, box, top + box};
        if (IsRadio(kind)) {
            SetSourceColor(ctx->cr, GetSysColor(COLOR_WINDOW));
            // Draws a full circle of about 2π radians, inset by half a pixel so the stroke that
            // follows stays inside the box.
            cairo_arc(ctx->cr, box / 2.0, top + box / 2.0, box / 2.0 - 0.5, 0, 6.2832);
            cairo_fill_preserve(ctx->cr);
            SetSourceColor(ctx->cr, GetSysColor(COLOR_BTNSHADOW));
            cairo_stroke(ctx->cr);
            if (d->check == BST_CHECKED) {
                SetSourceColor(ctx->cr, 0);
                cairo_arc(ctx->cr, box / 2.0, top + box / 2.0, 2.5, 0, 6.2832);
                cairo_fill(ctx->cr);
            }
        } else {
            FillRectColor(ctx->cr, r, GetSysColor(COLOR_WINDOW));
            DrawSunkenEdge(ctx->cr, r);
            if (d->check != BST_UNCHECKED) {
                // The check mark is black when the state is checked and gray for the indeterminate
                // state.
                SetSourceColor(ctx->cr, d->check == BST_CHECKED ? 0 : GetSysColor(COLOR_GRAYTEXT));
                cairo_set_line_width(ctx->cr, 2);
                cairo_move_to(ctx->cr, 3, top + 6);
                cairo_line_to(ctx->cr, 5.5, top + 9);
                cairo_line_to(ctx->cr, 10, top + 3.5);
                cairo_stroke(ctx->cr);
            }
        }
        SIZE s = MeasureText(*font, text);
        DrawMnemonicLine(ctx->cr, *font, WindowText(hwnd), box + 4, (c.bottom - s.cy) / 2.0, textColor);
        // The focus rectangle surrounds only the caption, starting 2 pixels after the box and
        // extending a pixel above and below the text.
        if (d->focused) DrawDottedFocus(ctx->cr, RECT{box + 2, (c.bottom - s.cy) / 2 - 1, box + 6 + s.cx, (c.bottom + s.cy) / 2 + 1});
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        // Creates the control data before any other message can reach the button.
        EnsureControl<ButtonData>(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: {
        UINT kind = Kind(hwnd);
        if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (kind == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case WM_LBUTTONDBLCLK:  // a second quick press is a press too
    case WM_LBUTTONDOWN:
        // A group box takes no presses, so it never captures the mouse or takes the focus.
        if (Kind(hwnd) == BS_GROUPBOX) return 0;
        // The press is held before the focus moves: whatever the move runs (a dialog opened as
        // another control loses the focus) takes the capture from the button, which lets go then.
        SetCapture(hwnd);
        EnsureControl<ButtonData>(hwnd)->pushed = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        SetFocus(hwnd);
        return 0;
    case WM_CAPTURECHANGED: {
        auto* d = EnsureControl<ButtonData>(hwnd);
        // lParam is the window that is gaining the capture. The push ends only when a different
        // window takes it.
        if (d->pushed && reinterpret_cast<HWND>(lParam) != hwnd) {
            d->pushed = false;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        auto* d = EnsureControl<ButtonData>(hwnd);
        // A release with no press before it, or one after the push was cancelled, does nothing.
        if (!d->pushed) return 0;
        // The push is cleared before ReleaseCapture, so the WM_CAPTURECHANGED that release causes
        // finds nothing to undo.
        d->pushed = false;
        ReleaseCapture();
        RECT c;
        GetClientRect(hwnd, &c);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Clicks only when the release falls inside the client area, so dragging off the button
        // before releasing cancels the click.
        if (p.x >= 0 && p.y >= 0 && p.x < c.right && p.y < c.bottom) Click(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            EnsureControl<ButtonData>(hwnd)->pushed = true;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_KEYUP:
        // A space is a click only if its key-down set the push and nothing cleared it, such as
        // WM_KILLFOCUS, before the key-up.
        if (wParam == VK_SPACE && EnsureControl<ButtonData>(hwnd)->pushed) {
            EnsureControl<ButtonData>(hwnd)->pushed = false;
            Click(hwnd);
        }
        return 0;
    case WM_CHAR:
        // Characters are consumed without any effect on the button.
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(hwnd)) Click(hwnd);
        return 0;
    case BM_GETCHECK:
        return EnsureControl<ButtonData>(hwnd)->check;
    case BM_SETCHECK:  // changes made by code notify nothing
        // Only the two low bits are kept, which covers the unchecked, checked and indeterminate
        // values.
        EnsureControl<ButtonData>(hwnd)->check = static_cast<UINT>(wParam) & 3;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_GETSTATE: {
        auto* d = EnsureControl<ButtonData>(hwnd);
        return d->check | (d->pushed ? BST_PUSHED : 0) | (d->focused ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        EnsureControl<ButtonData>(hwnd)->pushed = wParam != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_SETSTYLE: {
        // Only the kind bits are replaced, and every other style bit is kept.
        DWORD style = (StyleOf(hwnd) & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
        return 0;
    }
    case WM_SETFOCUS:
        EnsureControl<ButtonData>(hwnd)->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_KILLFOCUS: {
        auto* d = EnsureControl<ButtonData>(hwnd);
        d->focused = false;
        // Losing the focus also cancels a push from the mouse or the space bar, and any capture
        // still held is given up.
        d->pushed = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, so the only drawing is what Paint does.
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::ui
