// Painting the frame and caption of a top-level window: the face-coloured border with a raised
// edge, the caption bar with the title, and the close box. Only the active window, the one that
// takes the keys, has an active caption; its owners behind it show theirs inactive.
// Painted on the window's own thread, whose active window that is.
#include <mutex>
#include <string>

#include "../core/window.h"
#include "../gdi/gdi.h"
#include "non_client.h"

namespace platform::ui {

void DrawFrame(HWND top) {
    auto w = FindWindowRecord(top);
    if (!w) return;
    DWORD style, exStyle;
    std::u16string title;
    RECT rect;
    {
        std::lock_guard lock(WindowLock());
        style = w->style;
        exStyle = w->exStyle;
        title = w->text;
        rect = w->rect;
    }
    FrameMetrics f = FrameOf(style, exStyle, false);
    if (!f.border && !f.caption) return;
    cairo_t* cr = cairo_create(BackingSurface(top));
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    RECT all{0, 0, width, height};
    // Border: the face colour with a raised edge.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_rectangle(cr, f.border, f.border, width - 2 * f.border, height - 2 * f.border);
    SetSourceColor(cr, GetSysColor(COLOR_BTNFACE));
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    DrawRaisedEdge(cr, all, false);
    if (f.caption) {
        const CaptionParts parts = CaptionPartsOf(style, exStyle, width);
        const RECT& bar = parts.bar;
        const bool active = GetActiveWindow() == top;
        FillRectColor(cr, bar, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        LOGFONTW lf{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        Font bold(lf);
        SIZE s = MeasureText(bold, title);
        DrawTextLine(cr, bold, title, bar.left + 4, bar.top + (f.caption - s.cy) / 2.0,
                     GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        if (style & WS_SYSMENU) {
            const RECT& box = parts.close;
            FillRectColor(cr, box, GetSysColor(COLOR_BTNFACE));
            DrawRaisedEdge(cr, box, false);
            SetSourceColor(cr, 0);
            cairo_set_line_width(cr, 1.5);
            cairo_move_to(cr, box.left + 4, box.top + 4);
            cairo_line_to(cr, box.right - 4, box.bottom - 4);
            cairo_move_to(cr, box.right - 4, box.top + 4);
            cairo_line_to(cr, box.left + 4, box.bottom - 4);
            cairo_stroke(cr);
        }
    }
    cairo_destroy(cr);
}

}  // namespace platform::ui
