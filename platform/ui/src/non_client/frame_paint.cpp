// Painting the frame and caption of a top-level window: the face-coloured border with a raised
// edge, the caption bar with the window's icon and title, and the close box. Only the active
// window, the one that takes the keys, has an active caption; its owners behind it show theirs
// inactive.
// Painted on the window's own thread, whose active window that is.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "../core/window.h"
#include "../gdi/gdi.h"
#include "../gdi/icons.h"
#include "icon_resource.h"
#include "non_client.h"

namespace platform::ui {
namespace {

// Draws the icon's picture nearest the caption's small-icon size, centred in `spot`; false for a
// window without an icon.
bool DrawCaptionIcon(cairo_t* cr, HICON icon, const RECT& spot) {
    constexpr int kSmallIcon = 16;
    const auto images = IconImages(icon);
    if (images.empty()) return false;
    const auto nearest = std::min_element(images.begin(), images.end(), [](const IconImage& a, const IconImage& b) {
        return std::abs(a.width - kSmallIcon) < std::abs(b.width - kSmallIcon);
    });
    cairo_surface_t* picture = IconSurface(*nearest, true, true);
    const double left = spot.left + (spot.right - spot.left - kSmallIcon) / 2.0;
    const double top = spot.top + (spot.bottom - spot.top - kSmallIcon) / 2.0;
    cairo_save(cr);
    cairo_rectangle(cr, left, top, kSmallIcon, kSmallIcon);
    cairo_clip(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, static_cast<double>(kSmallIcon) / nearest->width, static_cast<double>(kSmallIcon) / nearest->height);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
    return true;
}

}  // namespace

void DrawFrame(HWND top) {
    auto w = FindWindowRecord(top);
    if (!w) return;
    DWORD style, exStyle;
    std::u16string title;
    RECT rect;
    HICON icon;
    {
        std::lock_guard lock(WindowLock());
        style = w->style;
        exStyle = w->exStyle;
        title = w->text;
        rect = w->rect;
        icon = w->iconSmall ? w->iconSmall : w->iconBig ? w->iconBig : w->cls ? w->cls->icon : nullptr;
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
        // The window's icon marks where a click opens the system menu; the title follows it.
        const bool marked = (style & WS_SYSMENU) && DrawCaptionIcon(cr, icon, parts.menu);
        SIZE s = MeasureText(bold, title);
        DrawTextLine(cr, bold, title, (marked ? parts.menu.right : bar.left) + 4, bar.top + (f.caption - s.cy) / 2.0,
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
