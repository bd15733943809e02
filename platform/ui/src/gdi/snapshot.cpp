// Frames of top-level windows and PNG snapshots of any window.
#include <cstring>

#include "../core/internal.h"
#include "../core/window.h"
#include "gdi.h"
#include "ui_platform.h"

namespace platform::ui {

cairo_surface_t* BackingSurface(HWND top);
LRESULT RunOnWindowThread(HWND hwnd, const std::function<void()>& fn);

namespace {

void PaintTree(HWND hwnd, bool force) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    if (!force && !(style & WS_VISIBLE)) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    ValidateRect(hwnd, nullptr);
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) PaintTree(c, false);
}

}  // namespace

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
        RECT bar{f.border, f.border, width - f.border, f.border + f.caption};
        FillRectColor(cr, bar, GetSysColor(COLOR_ACTIVECAPTION));
        LOGFONTW lf{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        Font bold(lf);
        SIZE s = MeasureText(bold, title);
        DrawTextLine(cr, bold, title, bar.left + 4, bar.top + (f.caption - s.cy) / 2.0, GetSysColor(COLOR_CAPTIONTEXT));
        if (style & WS_SYSMENU) {
            RECT box{bar.right - 18, bar.top + 2, bar.right - 2, bar.bottom - 2};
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

// Paints what is invalid in the window and inside it, each window before those inside it.
void PaintInvalidTree(HWND hwnd) {
    UpdateWindow(hwnd);
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) PaintInvalidTree(c);
}

// Paints the window and everything inside it, whatever is valid.
void RenderWindow(HWND hwnd) { PaintTree(hwnd, true); }

}  // namespace platform::ui

namespace platform {

namespace {

// Paints the window as `paint` says, then writes the window's part of its top-level window's
// picture.
bool WritePng(HWND hwnd, const std::filesystem::path& path, void (*paint)(HWND)) {
    using namespace platform::ui;
    if (!IsWindow(hwnd)) return false;
    bool ok = false;
    RunOnWindowThread(hwnd, [&] {
        if (!IsWindow(hwnd)) return;
        paint(hwnd);
        HWND top = GetAncestor(hwnd, 2);
        DrawFrame(top);
        cairo_surface_t* backing = BackingSurface(top);
        cairo_surface_flush(backing);
        RECT wr, tr;
        GetWindowRect(hwnd, &wr);
        GetWindowRect(top, &tr);
        int width = wr.right - wr.left, height = wr.bottom - wr.top;
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
        cairo_t* cr = cairo_create(out);
        cairo_set_source_surface(cr, backing, tr.left - wr.left, tr.top - wr.top);
        cairo_paint(cr);
        cairo_destroy(cr);
        ok = cairo_surface_write_to_png(out, path.string().c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(out);
    });
    return ok;
}

}  // namespace

bool SnapshotPng(HWND hwnd, const std::filesystem::path& path) {
    return WritePng(hwnd, path, [](HWND h) { platform::ui::RenderWindow(h); });
}

bool DisplayedPng(HWND hwnd, const std::filesystem::path& path) {
    return WritePng(hwnd, path, [](HWND h) { platform::ui::PaintInvalidTree(GetAncestor(h, GA_ROOT)); });
}

}  // namespace platform
