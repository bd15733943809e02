// Device contexts: window DCs over the backing store, memory DCs over bitmaps, and drawing.
#include <algorithm>
#include <map>
#include <mutex>

#include "../core/internal.h"
#include "../core/window.h"
#include "gdi.h"
#include "utf.h"

namespace platform::ui {
namespace {

// One RGB24 surface per top-level window, the size of its window rectangle. The surface is owned
// by its map entry.
struct Backing {
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
};
// Never destroyed, like Backings. This mutex guards that map and the surfaces' replacement.
std::mutex& BackingLock() {
    static auto* m = new std::mutex;
    return *m;
}
std::map<HWND, Backing>& Backings() {
    static auto* b = new std::map<HWND, Backing>;
    return *b;
}

// Clips `cr` (over the backing surface of the top-level window at `topOrigin`) to the client area
// of `from` and of each window it lies in, up to the top-level one.
void ClipToClientAreas(cairo_t* cr, HWND from, POINT topOrigin) {
    // Climbs through WS_CHILD windows to their parents and stops after the first window without
    // WS_CHILD, so the top-level window is clipped too. Each cairo_clip intersects the clip before
    // it, so the result is the overlap of all those client areas.
    for (HWND h = from; h; h = (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr) {
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        RECT c;
        GetClientRect(h, &c);
        // Moves the client rectangle from screen coordinates onto the surface. For example, a
        // client at screen (110,90) under a top-level window at (100,60) becomes a rectangle at
        // (10,30).
        cairo_rectangle(cr, origin.x - topOrigin.x, origin.y - topOrigin.y, c.right, c.bottom);
        cairo_clip(cr);
    }
}

}  // namespace

// Creates the top-level window's surface on first use and replaces it whenever the window
// rectangle's size changes. Each side is at least 1, so a zero-sized window still gets a valid
// surface.
cairo_surface_t* BackingSurface(HWND top) {
    RECT r;
    GetWindowRect(top, &r);
    int width = std::max<int>(1, r.right - r.left), height = std::max<int>(1, r.bottom - r.top);
    std::lock_guard lock(BackingLock());
    auto& b = Backings()[top];
    // A new surface is first painted the button-face colour, then the old contents are drawn at
    // the origin. Growing the window therefore shows button face in the new area, and shrinking
    // crops the right and bottom.
    if (!b.surface || b.width != width || b.height != height) {
        cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(fresh);
        SetSourceColor(cr, GetSysColor(COLOR_BTNFACE));
        cairo_paint(cr);
        if (b.surface) {  // keep what was painted
            cairo_set_source_surface(cr, b.surface, 0, 0);
            cairo_paint(cr);
            cairo_surface_destroy(b.surface);
        }
        cairo_destroy(cr);
        b = Backing{fresh, width, height};
    }
    // The surface stays owned by the map, so callers must not destroy it. The next resize destroys
    // and replaces it.
    return b.surface;
}

// Destroys the window's surface and forgets it; an unknown window is ignored.
void ReleaseBackingStore(HWND hwnd) {
    std::lock_guard lock(BackingLock());
    auto it = Backings().find(hwnd);
    if (it == Backings().end()) return;
    cairo_surface_destroy(it->second.surface);
    Backings().erase(it);
}

// Returns a context the caller owns, drawing on the top-level window's surface. It is clipped to
// the client areas from hwnd upward, with (0,0) at hwnd's client origin.
cairo_t* CreateWindowContext(HWND hwnd, bool clipChildren, const std::vector<RECT>& uncovered) {
    HWND top = GetAncestor(hwnd, 2);
    cairo_surface_t* surface = BackingSurface(top);
    cairo_t* cr = cairo_create(surface);
    POINT topOrigin = ScreenOrigin(top);
    ClipToClientAreas(cr, hwnd, topOrigin);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    cairo_translate(cr, origin.x - topOrigin.x, origin.y - topOrigin.y);
    // Child clipping is used by BeginPaint; GetDC passes false and draws over children.
    if (clipChildren) {
        auto w = FindWindowRecord(hwnd);
        std::vector<RECT> holes;
        {
            // WindowLock is held only while reading the children's records.
            std::lock_guard lock(WindowLock());
            for (HWND c : w->children) {
                auto cw = FindWindowRecord(c);
                // A visible child's rect is used as it stands, in this window's client
                // coordinates, because the region below is built in those coordinates.
                if (cw && (cw->style & WS_VISIBLE)) holes.push_back(cw->rect);
            }
        }
        // With no visible children no extra clip is added, so uncovered is not used either.
        if (!holes.empty()) {
            // The client less the visible children, plus what children left since the last paint
            // (the siblings there paint again after this window).
            RECT c;
            GetClientRect(hwnd, &c);
            const cairo_rectangle_int_t client{0, 0, c.right, c.bottom};
            const auto box = [](const RECT& r) { return cairo_rectangle_int_t{r.left, r.top, r.right - r.left, r.bottom - r.top}; };
            cairo_region_t* paintable = cairo_region_create_rectangle(&client);
            for (const RECT& r : holes) {
                const auto hole = box(r);
                cairo_region_subtract_rectangle(paintable, &hole);
            }
            for (const RECT& r : uncovered) {
                const auto left = box(r);
                cairo_region_union_rectangle(paintable, &left);
            }
            // Trims the uncovered areas back to the client, so they cannot widen the paintable
            // area.
            cairo_region_intersect_rectangle(paintable, &client);
            for (int i = 0, n = cairo_region_num_rectangles(paintable); i < n; ++i) {
                cairo_rectangle_int_t part;
                cairo_region_get_rectangle(paintable, i, &part);
                cairo_rectangle(cr, part.x, part.y, part.width, part.height);
            }
            cairo_region_destroy(paintable);
            // All the region's rectangles form one path, so this single clip keeps their union,
            // intersected with the client-area clip set above.
            cairo_clip(cr);
        }
    }
    return cr;
}

// Like CreateWindowContext, but it covers the whole window rectangle, including the non-client
// edge, with (0,0) at the window's top-left corner.
cairo_t* CreateWholeWindowContext(HWND hwnd) {
    HWND top = GetAncestor(hwnd, 2);
    cairo_t* cr = cairo_create(BackingSurface(top));
    const POINT topOrigin = ScreenOrigin(top);
    RECT whole;
    GetWindowRect(hwnd, &whole);
    cairo_rectangle(cr, whole.left - topOrigin.x, whole.top - topOrigin.y, whole.right - whole.left, whole.bottom - whole.top);
    cairo_clip(cr);
    // The edge lies outside the window's own client area, but within its parents'.
    if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) ClipToClientAreas(cr, GetParent(hwnd), topOrigin);
    cairo_translate(cr, whole.left - topOrigin.x, whole.top - topOrigin.y);
    return cr;
}

// Validates the window: BeginPaint clears its invalid and erase flags and may send WM_ERASEBKGND.
LRESULT DefaultPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT DefaultErase(HWND hwnd, HDC dc) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return 0;
    HBRUSH background = w->cls->background;
    if (!background) return 0;
    auto value = reinterpret_cast<std::uintptr_t>(background);
    // Class backgrounds from 1 to 31 are a system colour index plus one. For example, a value of 6
    // gives GetSysColorBrush(5). Larger values are used as brush handles.
    if (value <= 31) background = GetSysColorBrush(static_cast<int>(value - 1));  // COLOR_x + 1
    RECT c;
    GetClientRect(hwnd, &c);
    // Returning 1 tells BeginPaint the background was erased; 0 is returned when there is no
    // record or no brush.
    FillRect(dc, &c, background);
    return 1;
}

void FillRectColor(cairo_t* cr, const RECT& r, COLORREF color) {
    SetSourceColor(cr, color);
    // Integer edges with no half-pixel shift, so exactly the pixels of r are filled.
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
}

namespace {
// Whole pixels only, so that drawing an edge again over itself (a group box repainting its frame
// around what it leaves alone) changes nothing.
void Bevel(cairo_t* cr, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    // Four 1-pixel strips. The bottom and right strips are drawn last, so the top-right and
    // bottom-left corner pixels take bottomRight.
    FillRectColor(cr, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    FillRectColor(cr, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    FillRectColor(cr, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    FillRectColor(cr, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}
}  // namespace

// The outer ring is shadow above highlight, and the ring one pixel inside is dark shadow above
// light.
void DrawSunkenEdge(cairo_t* cr, const RECT& r) {
    Bevel(cr, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Bevel(cr, inner, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
}

void DrawRaisedEdge(cairo_t* cr, const RECT& r, bool pressed) {
    // Pressed draws one dark-shadow ring all round, with no inner ring.
    if (pressed) {
        Bevel(cr, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW));
        return;
    }
    Bevel(cr, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Bevel(cr, inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void DrawDottedFocus(cairo_t* cr, const RECT& r) {
    double dash[] = {1.0, 1.0};
    cairo_save(cr);
    cairo_set_dash(cr, dash, 2, 0);
    SetSourceColor(cr, 0);
    cairo_set_line_width(cr, 1);
    // The half-pixel offset centres the 1-pixel line on pixel centres. save and restore keep the
    // dash and colour out of the caller's context.
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace platform::ui

using namespace platform::ui;

namespace {

// Null for a handle that is not a device context; each drawing call checks it.
DeviceContext* Dc(HDC dc) { return FindDC(dc); }

void ApplyPen(DeviceContext& d) {
    auto pen = GdiAs<Pen>(d.pen);
    // With no pen selected this is 1 pixel of solid black. A width of 0 also draws 1 pixel.
    int width = pen ? std::max(pen->width, 1) : 1;
    SetSourceColor(d.cr, pen ? pen->color : 0);
    cairo_set_line_width(d.cr, width);
    if (pen && pen->style == PS_DOT) {
        double dash[] = {1.0, 1.0};
        cairo_set_dash(d.cr, dash, 2, 0);
    } else if (pen && pen->style == PS_DASH) {
        double dash[] = {6.0, 2.0};
        cairo_set_dash(d.cr, dash, 2, 0);
    } else {
        // Clears any dash left from an earlier dotted pen.
        cairo_set_dash(d.cr, nullptr, 0, 0);
    }
}

// Only an explicit PS_NULL pen hides outlines; with no pen selected, outlines are drawn black.
bool PenIsNull(DeviceContext& d) {
    auto pen = GdiAs<Pen>(d.pen);
    return pen && pen->style == PS_NULL;
}

void FillAndStroke(DeviceContext& d) {
    auto brush = GdiAs<Brush>(d.brush);
    if (brush && !brush->hollow) {
        SetSourceColor(d.cr, brush->color);
        // fill_preserve keeps the path for the stroke. The final new_path clears it even when
        // nothing was drawn.
        cairo_fill_preserve(d.cr);
    }
    if (!PenIsNull(d)) {
        ApplyPen(d);
        cairo_stroke(d.cr);
    }
    cairo_new_path(d.cr);
}

// DrawText's word-breaking form: lines broken to the rectangle's width; with DT_CALCRECT the
// rectangle becomes the one the lines take (as wide as the widest line), and nothing is drawn.
int DrawWrappedText(DeviceContext& d, const Font& font, std::u16string_view text, LPRECT rect, UINT format) {
    // The lines break at the given rectangle's width. DT_CALCRECT keeps left and top and moves
    // only right and bottom.
    const int width = rect->right - rect->left;
    const SIZE size = MeasureWrapped(font, text, width);
    if (format & DT_CALCRECT) {
        rect->right = rect->left + size.cx;
        rect->bottom = rect->top + size.cy;
        return size.cy;
    }
    const TextAlign align = (format & DT_CENTER) ? TextAlign::Centre : (format & DT_RIGHT) ? TextAlign::Right : TextAlign::Left;
    cairo_save(d.cr);
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(d.cr, rect->left, rect->top, width, rect->bottom - rect->top);
        cairo_clip(d.cr);
    }
    // An opaque background spans the rectangle's width but only the wrapped text's height.
    if (d.bkMode == OPAQUE) FillRectColor(d.cr, RECT{rect->left, rect->top, rect->right, rect->top + size.cy}, d.bkColor);
    DrawTextWrapped(d.cr, font, text, *rect, align, d.textColor);
    cairo_restore(d.cr);
    return size.cy;
}

}  // namespace

extern "C" {

// Takes and clears the invalid and erase flags and the uncovered list under WindowLock, so any
// invalidation after this point marks the window again. rcPaint is always the whole client
// rectangle.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    auto w = FindWindowRecord(hwnd);
    if (!w || !paint) return nullptr;
    bool erase;
    std::vector<RECT> uncovered;
    {
        std::lock_guard lock(WindowLock());
        erase = w->erase;
        w->invalid = false;
        w->erase = false;
        uncovered.swap(w->uncovered);
    }
    auto dc = std::make_unique<DeviceContext>();
    dc->hwnd = hwnd;
    dc->cr = CreateWindowContext(hwnd, true, uncovered);
    HDC h = InsertDC(std::move(dc));
    *paint = PAINTSTRUCT{};
    paint->hdc = h;
    GetClientRect(hwnd, &paint->rcPaint);
    // fErase is TRUE only when an erase was pending and the WM_ERASEBKGND handler (given the new
    // DC) returned zero.
    paint->fErase = erase ? (SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(h), 0) ? FALSE : TRUE) : FALSE;
    return h;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    // The window handle is not used; the DC is removed by its handle alone.
    RemoveDC(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    auto dc = std::make_unique<DeviceContext>();
    if (hwnd) {
        if (!IsWindow(hwnd)) return nullptr;
        dc->hwnd = hwnd;
        // No child clipping and no uncovered areas, unlike BeginPaint.
        dc->cr = CreateWindowContext(hwnd, false);
    } else {
        // One per thread, freed with it (each context keeps its own reference).
        struct ScreenSurface {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
            ~ScreenSurface() { cairo_surface_destroy(surface); }
        };
        thread_local ScreenSurface screen;
        // Drawing here reaches nothing on screen; it serves for measuring text and metrics.
        dc->cr = cairo_create(screen.surface);
    }
    return InsertDC(std::move(dc));
}

int ReleaseDC(HWND, HDC dc) {
    RemoveDC(dc);
    return 1;
}

HDC CreateCompatibleDC(HDC) {
    auto dc = std::make_unique<DeviceContext>();
    // bitmap stays null, so the first SelectObject of a bitmap returns null as the old one.
    auto bmp = std::make_shared<Bitmap>(1, 1, 32);
    dc->cr = cairo_create(bmp->surface);  // a 1x1 black bitmap, as on the platform
    return InsertDC(std::move(dc));
}

BOOL DeleteDC(HDC dc) {
    if (!FindDC(dc)) return FALSE;
    RemoveDC(dc);
    return TRUE;
}

// Returns the previously selected handle of the same kind. It returns null for an unknown DC or
// object, for a kind it does not handle, or when nothing of that kind was selected.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* d = Dc(dc);
    auto o = FindGdiObject(object);
    if (!d || !o) return nullptr;
    HGDIOBJ old = nullptr;
    switch (o->type) {
    case OBJ_PEN: old = d->pen, d->pen = object; break;
    case OBJ_BRUSH: old = d->brush, d->brush = object; break;
    case OBJ_FONT: old = d->font, d->font = object; break;
    case OBJ_BITMAP: {
        auto bmp = std::static_pointer_cast<Bitmap>(o);
        old = d->bitmap;
        d->bitmap = object;
        // A new context replaces the old one, so any clip, transform and path are lost. Pen, brush
        // and font survive because they are applied on each call.
        if (d->cr) cairo_destroy(d->cr);
        d->cr = cairo_create(bmp->surface);
        break;
    }
    default: break;
    }
    return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    DeviceContext* d = Dc(dc);
    if (!d) return CLR_INVALID;
    COLORREF old = d->textColor;
    // Stores the colour without its top byte and returns the previous stored value.
    d->textColor = color & 0xFFFFFF;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    DeviceContext* d = Dc(dc);
    if (!d) return CLR_INVALID;
    COLORREF old = d->bkColor;
    d->bkColor = color & 0xFFFFFF;
    return old;
}

int SetBkMode(HDC dc, int mode) {
    DeviceContext* d = Dc(dc);
    if (!d) return 0;
    int old = d->bkMode;
    d->bkMode = mode;
    return old;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* d = Dc(dc);
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    // System colour values plus one are accepted as brushes, as class backgrounds are; a handle of
    // 0 is not mapped.
    if (value > 0 && value <= 31) brush = GetSysColorBrush(static_cast<int>(value - 1));
    auto b = GdiAs<Brush>(brush);
    if (!d || !rect || !b) return 0;
    // A hollow brush draws nothing but still reports success.
    if (!b->hollow) FillRectColor(d->cr, *rect, b->color);
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* d = Dc(dc);
    auto b = GdiAs<Brush>(brush);
    if (!d || !rect || !b) return 0;
    SetSourceColor(d->cr, b->color);
    cairo_set_line_width(d->cr, 1);
    // A 1-pixel frame inside the rectangle. For example, {0,0,4,3} strokes from 0.5 to 3.5 across
    // and 0.5 to 2.5 down, covering pixels 0 to 3 and 0 to 2.
    cairo_rectangle(d->cr, rect->left + 0.5, rect->top + 0.5, rect->right - rect->left - 1, rect->bottom - rect->top - 1);
    cairo_stroke(d->cr);
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* d = Dc(dc);
    if (!d) return FALSE;
    // The same inset path as FrameRect, then filled with the brush and outlined with the pen.
    cairo_rectangle(d->cr, left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
    FillAndStroke(*d);
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
    DeviceContext* d = Dc(dc);
    if (!d) return FALSE;
    double rx = width / 2.0, ry = height / 2.0;
    double l = left + 0.5, t = top + 0.5, r = right - 0.5, b = bottom - 0.5;
    // width and height are corner diameters, and one radius serves both axes. For example, 10 x 6
    // on a large rectangle gives radius min(5,3) = 3. It is also clamped to half of each side.
    double radius = std::max(0.0, std::min({rx, ry, (r - l) / 2, (b - t) / 2}));
    cairo_new_sub_path(d->cr);
    // The arcs run clockwise from the top-right corner, a quarter turn each, in radians.
    cairo_arc(d->cr, r - radius, t + radius, radius, -1.5708, 0);
    cairo_arc(d->cr, r - radius, b - radius, radius, 0, 1.5708);
    cairo_arc(d->cr, l + radius, b - radius, radius, 1.5708, 3.14159);
    cairo_arc(d->cr, l + radius, t + radius, radius, 3.14159, 4.71239);
    cairo_close_path(d->cr);
    FillAndStroke(*d);
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    DeviceContext* d = Dc(dc);
    if (!d) return FALSE;
    // Only moves the current position; nothing is drawn.
    if (previous) *previous = d->position;
    d->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    DeviceContext* d = Dc(dc);
    if (!d) return FALSE;
    if (!PenIsNull(*d)) {
        ApplyPen(*d);
        cairo_move_to(d->cr, d->position.x + 0.5, d->position.y + 0.5);
        cairo_line_to(d->cr, x + 0.5, y + 0.5);
        cairo_stroke(d->cr);
    }
    // The position advances even when a null pen draws nothing.
    d->position = POINT{x, y};
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    DeviceContext* d = Dc(dc);
    if (!d || !rect) return FALSE;
    DrawDottedFocus(d->cr, *rect);
    return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    DeviceContext* d = Dc(dc);
    if (!d || !text || !rect) return 0;
    // A negative count means the text is NUL-terminated.
    std::u16string_view view(text, count < 0 ? platform::WideLength(text) : static_cast<std::size_t>(count));
    // Mnemonic prefixes are removed unless DT_NOPREFIX is given.
    std::u16string shown = (format & DT_NOPREFIX) ? std::u16string(view) : StripMnemonics(view);
    auto font = GdiAs<Font>(d->font);
    if (!font) font = DefaultGuiFont();
    // Word breaking applies only with DT_WORDBREAK and without DT_SINGLELINE.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) return DrawWrappedText(*d, *font, shown, rect, format);
    SIZE size = MeasureText(*font, shown);
    if (format & DT_CALCRECT) {
        rect->right = rect->left + size.cx;
        rect->bottom = rect->top + size.cy;
        return size.cy;
    }
    double x = rect->left, y = rect->top;
    // Text wider than the rectangle starts left of it. For example, a rectangle 100 wide and text
    // 120 wide give x = left - 10.
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - size.cx) / 2.0;
    else if (format & DT_RIGHT) x = rect->right - size.cx;
    // Vertical placement applies only to DT_SINGLELINE; otherwise the text sits at the top.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) y = rect->top + (rect->bottom - rect->top - size.cy) / 2.0;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) y = rect->bottom - size.cy;
    cairo_save(d->cr);
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(d->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        cairo_clip(d->cr);
    }
    // The opaque box truncates the fractional x and y, so it can sit up to a pixel left of or
    // above the text.
    if (d->bkMode == OPAQUE) FillRectColor(d->cr, RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + size.cx, static_cast<LONG>(y) + size.cy}, d->bkColor);
    DrawTextLine(d->cr, *font, shown, x, y, d->textColor);
    cairo_restore(d->cr);
    return size.cy;
}

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    if (!text) return 0;
    // A negative count uses the NUL-terminated length. The UTF-16 result is passed with its own
    // length.
    std::u16string wide = platform::Utf8ToUtf16(count < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(count)));
    return DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), rect, format);
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    DeviceContext* d = Dc(dc);
    if (!d || !text) return FALSE;
    auto font = GdiAs<Font>(d->font);
    if (!font) font = DefaultGuiFont();
    // A negative count draws nothing; there is no NUL-terminated form here, unlike DrawTextW.
    std::u16string_view view(text, static_cast<std::size_t>(std::max(count, 0)));
    if (d->bkMode == OPAQUE) {
        SIZE s = MeasureText(*font, view);
        FillRectColor(d->cr, RECT{x, y, x + s.cx, y + s.cy}, d->bkColor);
    }
    DrawTextLine(d->cr, *font, view, x, y, d->textColor);
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
    DeviceContext* d = Dc(dc);
    if (!d || !size) return FALSE;
    auto font = GdiAs<Font>(d->font);
    if (!font) font = DefaultGuiFont();
    *size = MeasureText(*font, std::u16string_view(text ? text : u"", text ? static_cast<std::size_t>(std::max(count, 0)) : 0));
    return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    DeviceContext* d = Dc(dc);
    if (!d || !metrics) return FALSE;
    auto font = GdiAs<Font>(d->font);
    if (!font) font = DefaultGuiFont();
    TextMetrics m = MetricsOf(*font);
    *metrics = TEXTMETRICW{m.height, m.ascent, m.descent, 0, 0, m.averageWidth, m.averageWidth * 2, font->weight};
    return TRUE;
}

// The raster operation is ignored, so the call always copies. The source context's target surface
// is drawn under the destination's transform and clip, shifted so that srcX,srcY lands at x,y. For
// example, x=10 and srcX=4 place the surface at 6.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD) {
    DeviceContext* d = Dc(dst);
    DeviceContext* s = Dc(src);
    if (!d || !s) return FALSE;
    cairo_surface_t* surface = cairo_get_target(s->cr);
    cairo_save(d->cr);
    cairo_rectangle(d->cr, x, y, width, height);
    cairo_clip(d->cr);
    cairo_set_source_surface(d->cr, surface, x - srcX, y - srcY);
    cairo_paint(d->cr);
    cairo_restore(d->cr);
    return TRUE;
}

}  // extern "C"
