// Static controls: text (left, centred, right; word-wrapped unless the style says otherwise),
// icons and bitmaps.
#include "../core/internal.h"
#include "paint_helpers.h"

namespace platform::ui {
namespace {

// `image` holds whatever handle STM_SETICON or STM_SETIMAGE gave; the style's kind decides whether
// Paint treats it as an icon or a bitmap.
struct StaticData : ControlData {
    HANDLE image = nullptr;
};

bool IsTextKind(UINT kind) {
    return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DeviceContext* ctx = FindDC(dc);
    DWORD style = StyleOf(hwnd);
    // Greyed text for a disabled control; the parent's WM_CTLCOLORSTATIC answer may still change
    // it.
    COLORREF text = IsWindowEnabled(hwnd) ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    text = PrepareControlColours(hwnd, dc, WM_CTLCOLORSTATIC, GetSysColor(COLOR_BTNFACE), text);
    RECT c;
    GetClientRect(hwnd, &c);
    UINT kind = style & SS_TYPEMASK;
    auto* d = EnsureControl<StaticData>(hwnd);
    // A bitmap is painted at the client origin at its own size, and only when the handle resolves
    // to a bitmap object.
    if (kind == SS_BITMAP && d->image) {
        auto bmp = GdiAs<Bitmap>(static_cast<HGDIOBJ>(d->image));
        if (bmp) {
            cairo_set_source_surface(ctx->cr, bmp->surface, 0, 0);
            cairo_paint(ctx->cr);
        }
    } else if (kind == SS_ICON && d->image) {
        int x = 0, y = 0;
        if (style & SS_CENTERIMAGE) {
            // Centred icons use the system icon size: a 48-wide client with 32-pixel icons puts x
            // at 8.
            x = (c.right - GetSystemMetrics(SM_CXICON)) / 2;
            y = (c.bottom - GetSystemMetrics(SM_CYICON)) / 2;
        }
        DrawIcon(dc, x, y, static_cast<HICON>(d->image));
    } else if (IsTextKind(kind)) {
        auto font = FontOfWindow(hwnd);
        TextFlow flow;
        flow.align = kind == SS_CENTER ? TextAlign::Centre : kind == SS_RIGHT ? TextAlign::Right : TextAlign::Left;
        // Text wraps at words unless the style keeps it on one line, or its lines unbroken.
        flow.ellipsis = (style & SS_ELLIPSISMASK) != 0;
        // An ellipsis or SS_CENTERIMAGE forces a single line; only a multi-line SS_LEFTNOWORDWRAP
        // keeps its lines unbroken.
        flow.singleLine = kind == SS_SIMPLE || flow.ellipsis || (style & SS_CENTERIMAGE);
        flow.wrap = !flow.singleLine && kind != SS_LEFTNOWORDWRAP;
        flow.mnemonic = !(style & SS_NOPREFIX);
        RECT box = c;
        // Vertical centring moves the top down by half the spare height: a 30-pixel client with a
        // 14-pixel font starts at 8.
        if (style & SS_CENTERIMAGE) box.top = (c.bottom - MetricsOf(*font).height) / 2;
        DrawTextFlow(ctx->cr, *font, WindowText(hwnd), box, flow, text);
    }
    if (style & WS_BORDER) {
        SetSourceColor(ctx->cr, 0);
        cairo_set_line_width(ctx->cr, 1);
        // The half-pixel offset puts the one-pixel stroke on whole pixels along the client's edge.
        cairo_rectangle(ctx->cr, 0.5, 0.5, c.right - 1, c.bottom - 1);
        cairo_stroke(ctx->cr);
    }
    // The sunken edge is drawn last, over the border and the content.
    if (style & SS_SUNKEN) DrawSunkenEdge(ctx->cr, c);
    EndPaint(hwnd, &ps);
}

// An icon static takes the icon's size unless it centres the icon in itself.
HICON SetIconOf(HWND hwnd, HICON icon) {
    auto* d = EnsureControl<StaticData>(hwnd);
    HANDLE old = d->image;
    d->image = icon;
    DWORD style = StyleOf(hwnd);
    if (icon && (style & SS_TYPEMASK) == SS_ICON && !(style & SS_CENTERIMAGE))
        SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), SWP_NOMOVE | SWP_NOZORDER);
    InvalidateRect(hwnd, nullptr, TRUE);
    // The previous handle goes back to the caller, who still owns it.
    return static_cast<HICON>(old);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        // Creates the control data before any later message can need it.
        EnsureControl<StaticData>(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CREATE:
        // An icon static's text names its icon ("#128", or the id alone, as templates give it).
        if ((StyleOf(hwnd) & SS_TYPEMASK) == SS_ICON) {
            std::u16string name = WindowText(hwnd);
            // A name made only of digits becomes a resource id: "128" is turned into "#128".
            if (!name.empty() && name.find_first_not_of(u"0123456789") == std::u16string::npos) {
                std::u16string byId(1, u'#');
                name = byId.append(name);
            }
            auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
            // An empty name loads nothing; an icon that fails to load leaves the control without
            // one.
            if (HICON icon = name.empty() ? nullptr : LoadIconW(instance, name.c_str())) SetIconOf(hwnd, icon);
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_SETICON:
        return reinterpret_cast<LRESULT>(SetIconOf(hwnd, reinterpret_cast<HICON>(wParam)));
    case STM_SETIMAGE: {
        // Icons go through SetIconOf so the control takes the icon's size; other images are stored
        // as given, without resizing.
        if (wParam == IMAGE_ICON) return reinterpret_cast<LRESULT>(SetIconOf(hwnd, reinterpret_cast<HICON>(lParam)));
        auto* d = EnsureControl<StaticData>(hwnd);
        HANDLE old = d->image;
        d->image = reinterpret_cast<HANDLE>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    // Both answer with the stored handle whatever its kind.
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(EnsureControl<StaticData>(hwnd)->image);
    // Paint fills the background itself, so erasing here would only flicker.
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
