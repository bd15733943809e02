// The GDI handle table: pens, brushes, fonts, bitmaps, stock objects and device contexts.
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string_view>

#include "../core/window.h"
#include "gdi.h"
#include "utf.h"

namespace platform::ui {
namespace {

// Every GDI object and device context by handle value, under one mutex. Objects and DCs draw from
// one counter that starts at 0x40000 and steps by 4, so no object handle equals a DC handle. Stock
// objects sit outside it, from 0x30000 upward.
struct Table {
    std::mutex lock;
    std::map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
    std::map<std::uintptr_t, std::unique_ptr<DeviceContext>> dcs;
    std::uintptr_t next = 0x40000;
};
// Allocated once and never deleted, so lookups stay valid during static destruction.
Table& TheTable() {
    static auto* t = new Table;
    return *t;
}

// The colour depth that GetDeviceCaps(BITSPIXEL) reports and compatible bitmaps get; it is only
// ever 24 or 32.
std::atomic<int> g_screenBits{32};

// The handle is the counter's value before stepping, so the first object gets 0x40000.
HGDIOBJ Insert(std::shared_ptr<GdiObject> object) {
    auto& t = TheTable();
    std::lock_guard lock(t.lock);
    auto h = t.next;
    t.next += 4;
    t.objects[h] = std::move(object);
    return reinterpret_cast<HGDIOBJ>(h);
}

LOGFONTW DialogLogFont() {
    LOGFONTW lf{};
    lf.lfHeight = -11;  // 8 points at 96 pixels per inch
    lf.lfWeight = FW_NORMAL;
    const char16_t face[] = u"MS Shell Dlg";
    // The face and its terminator take 26 bytes, within the LF_FACESIZE characters of lfFaceName.
    std::memcpy(lf.lfFaceName, face, sizeof face);
    return lf;
}

// Stock objects live at fixed handles 0x30000 + 4 * index and are never freed.
HGDIOBJ StockHandle(int index) { return reinterpret_cast<HGDIOBJ>(0x30000 + 4 * static_cast<std::uintptr_t>(index)); }

// Builds the stock objects once, the first time a lookup, a DC creation or GetStockObject needs
// them.
void EnsureStock() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& t = TheTable();
        std::lock_guard lock(t.lock);
        auto put = [&](int index, std::shared_ptr<GdiObject> o) {
            o->stock = true;
            // Marking an object as stock makes DeleteObject succeed on it without removing it.
            t.objects[reinterpret_cast<std::uintptr_t>(StockHandle(index))] = std::move(o);
        };
        put(WHITE_BRUSH, std::make_shared<Brush>(RGB(255, 255, 255), false));
        put(LTGRAY_BRUSH, std::make_shared<Brush>(RGB(192, 192, 192), false));
        put(GRAY_BRUSH, std::make_shared<Brush>(RGB(128, 128, 128), false));
        put(DKGRAY_BRUSH, std::make_shared<Brush>(RGB(64, 64, 64), false));
        put(BLACK_BRUSH, std::make_shared<Brush>(RGB(0, 0, 0), false));
        // The null brush is hollow, which callers such as DrawIconEx test before filling.
        put(NULL_BRUSH, std::make_shared<Brush>(0, true));
        put(WHITE_PEN, std::make_shared<Pen>(PS_SOLID, 1, RGB(255, 255, 255)));
        put(BLACK_PEN, std::make_shared<Pen>(PS_SOLID, 1, RGB(0, 0, 0)));
        put(NULL_PEN, std::make_shared<Pen>(PS_NULL, 0, 0));
        // All three stock fonts are the same dialog font, so each resolves to the condensed
        // substitute at 9.75 pixels.
        put(ANSI_VAR_FONT, std::make_shared<Font>(DialogLogFont()));
        put(SYSTEM_FONT, std::make_shared<Font>(DialogLogFont()));
        put(DEFAULT_GUI_FONT, std::make_shared<Font>(DialogLogFont()));
        // System colour brushes for indices 0 to 30 sit at stock indices 100 to 130. Their colours
        // are fixed from GetSysColor when they are built.
        for (int c = 0; c <= 30; ++c) put(100 + c, std::make_shared<Brush>(GetSysColor(c), false));
    });
}

// Only ASCII letters are upper-cased, so the face comparisons are case-insensitive for ASCII only.
std::u16string Upper(std::u16string_view text) {
    std::u16string upper(text);
    for (auto& ch : upper)
        if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
    return upper;
}

std::string FamilyFor(std::u16string_view face) {
    const std::u16string upper = Upper(face);
    // Faces starting with "COURIER", containing "MONO", or naming either console face get the
    // monospaced family: "Courier New" and "Lucida Console" do, "Arial" does not.
    if (upper.rfind(u"COURIER", 0) == 0 || upper.find(u"MONO") != std::u16string::npos ||
        upper == u"CONSOLAS" || upper == u"LUCIDA CONSOLE")
        return "DejaVu Sans Mono";
    return "DejaVu Sans";
}

// The classic dialog face is narrower than DejaVu Sans: its condensed cut at this share of the
// size measures as that face does, so texts fit the boxes dialogs give them (the tightest, the
// main window's "Start Time:" and "Duration:", with a pixel or two to spare), and its glyphs keep
// the height they have at the face's own size.
constexpr const char* kDialogFaceSubstitute = "DejaVu Sans Condensed";
constexpr double kDialogFaceScale = 9.75 / 11.0;

}  // namespace

bool IsDialogFace(std::u16string_view face) {
    const std::u16string upper = Upper(face);
    for (std::u16string_view known : {u"MS SANS SERIF", u"MICROSOFT SANS SERIF", u"MS SHELL DLG", u"MS SHELL DLG 2", u"TAHOMA"})
        if (upper == known) return true;
    return false;
}

Font::Font(const LOGFONTW& l) : GdiObject(OBJ_FONT), lf(l) {
    std::size_t n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
    family = FamilyFor(std::u16string_view(lf.lfFaceName, n));
    // A negative height is a character height in pixels and is used as it is; a positive one is a
    // cell height scaled down; 0 gives 11. A height of 20 gives 16.4 pixels.
    if (lf.lfHeight < 0)
        pixelSize = -lf.lfHeight;
    else if (lf.lfHeight > 0)
        pixelSize = lf.lfHeight * 0.82;  // a cell height holds about this much character
    else
        pixelSize = 11;
    // Dialog faces then switch to the substitute family, overriding FamilyFor, and shrink: -11
    // gives 11 * 9.75 / 11 = 9.75 pixels.
    if (IsDialogFace(std::u16string_view(lf.lfFaceName, n))) {
        family = kDialogFaceSubstitute;
        pixelSize *= kDialogFaceScale;
    }
    // A weight of 0 means normal.
    weight = lf.lfWeight ? static_cast<int>(lf.lfWeight) : FW_NORMAL;
    italic = lf.lfItalic != 0;
}

// The surface is always RGB24 and at least 1x1, even when the requested size is 0. width, height
// and bitsPerPixel keep the values given, and every new bitmap starts black.
Bitmap::Bitmap(int w, int h, int bits)
    : GdiObject(OBJ_BITMAP),
      surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(w, 1), std::max(h, 1))),
      width(w),
      height(h),
      bitsPerPixel(bits) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
}
Bitmap::~Bitmap() { cairo_surface_destroy(surface); }

// The context owns its cairo context and releases it along with itself.
DeviceContext::~DeviceContext() {
    if (cr) cairo_destroy(cr);
}

std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle) {
    // The stock objects are built first so that their fixed handles resolve on the very first
    // lookup.
    EnsureStock();
    auto& t = TheTable();
    std::lock_guard lock(t.lock);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

DeviceContext* FindDC(HDC dc) {
    auto& t = TheTable();
    std::lock_guard lock(t.lock);
    auto it = t.dcs.find(reinterpret_cast<std::uintptr_t>(dc));
    // The pointer is owned by the table and is valid only until RemoveDC.
    return it == t.dcs.end() ? nullptr : it->second.get();
}

HDC InsertDC(std::unique_ptr<DeviceContext> dc) {
    EnsureStock();
    // Every new DC starts with the default GUI font, the black pen and the white brush, replacing
    // whatever the caller set in those fields.
    dc->font = StockHandle(DEFAULT_GUI_FONT);
    dc->pen = StockHandle(BLACK_PEN);
    dc->brush = StockHandle(WHITE_BRUSH);
    auto& t = TheTable();
    std::lock_guard lock(t.lock);
    auto h = t.next;
    t.next += 4;
    t.dcs[h] = std::move(dc);
    return reinterpret_cast<HDC>(h);
}

void RemoveDC(HDC dc) {
    // Declared before the lock guard, so the context is destroyed after the lock is released and
    // its cairo_destroy runs outside the table lock.
    std::unique_ptr<DeviceContext> gone;
    auto& t = TheTable();
    std::lock_guard lock(t.lock);
    auto it = t.dcs.find(reinterpret_cast<std::uintptr_t>(dc));
    if (it == t.dcs.end()) return;
    gone = std::move(it->second);
    t.dcs.erase(it);
}

std::shared_ptr<Font> DefaultGuiFont() { return GdiAs<Font>(StockHandle(DEFAULT_GUI_FONT)); }

std::shared_ptr<Font> FontOfWindow(HWND hwnd) {
    // A WM_GETFONT answer that is 0 or an unknown handle falls back to the default GUI font.
    HFONT f = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    auto font = GdiAs<Font>(f);
    return font ? font : DefaultGuiFont();
}

void SetSourceColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

}  // namespace platform::ui

using namespace platform::ui;

namespace platform {
// Any value other than 24 selects 32.
void SetScreenBitsPerPixel(int bits) { g_screenBits = bits == 24 ? 24 : 32; }
}  // namespace platform

extern "C" {

HGDIOBJ GetStockObject(int object) {
    EnsureStock();
    // Indices with no stock object give nullptr.
    return FindGdiObject(StockHandle(object)) ? StockHandle(object) : nullptr;
}

COLORREF GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    // Caption text is white; window and button text are black.
    case COLOR_WINDOWTEXT: case COLOR_BTNTEXT: case COLOR_CAPTIONTEXT: return index == COLOR_CAPTIONTEXT ? RGB(255, 255, 255) : RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_ACTIVECAPTION: return RGB(0, 84, 153);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(212, 208, 200);
    // Unlisted indices get the button face colour.
    default: return RGB(240, 240, 240);
    }
}

// Out-of-range indices give the button face brush. The handle resolves through FindGdiObject,
// which builds the stock objects if they do not exist yet.
HBRUSH GetSysColorBrush(int index) { return StockHandle(100 + (index < 0 || index > 30 ? COLOR_BTNFACE : index)); }

HPEN CreatePen(int style, int width, COLORREF color) { return Insert(std::make_shared<Pen>(style, width, color)); }
// The top byte of the colour is dropped, keeping only the RGB channels.
HBRUSH CreateSolidBrush(COLORREF color) { return Insert(std::make_shared<Brush>(color & 0xFFFFFF, false)); }

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) return nullptr;
    return Insert(std::make_shared<Font>(*font));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data) {
    // Only one plane and sizes from 1 to 16384 are accepted.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || planes != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bmp = std::make_shared<Bitmap>(width, height, static_cast<int>(bits));
    // Pixel data is copied only for 24- and 32-bit input; other depths, or no data, leave the
    // bitmap black.
    if (data && (bits == 24 || bits == 32)) {
        const auto* src = static_cast<const BYTE*>(data);
        std::size_t bytesPerPixel = bits / 8;
        // Source rows are padded to an even byte count: 3 pixels at 24 bits take 9 bytes, so each
        // row takes 10. At 32 bits the rows are already even.
        std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 1) & ~std::size_t(1);  // word-aligned rows
        cairo_surface_flush(bmp->surface);
        auto* dst = cairo_image_surface_get_data(bmp->surface);
        int dstStride = cairo_image_surface_get_stride(bmp->surface);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(dst + y * dstStride);
            const BYTE* s = src + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < width; ++x, s += bytesPerPixel)
                row[x] = (std::uint32_t(s[2]) << 16) | (std::uint32_t(s[1]) << 8) | s[0];
        }
        cairo_surface_mark_dirty(bmp->surface);
    }
    return Insert(bmp);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    return CreateBitmap(width, height, 1, static_cast<UINT>(g_screenBits.load()), nullptr);
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    auto o = FindGdiObject(object);
    if (!o) return 0;
    if (auto f = std::dynamic_pointer_cast<Font>(o)) {
        // A null buffer asks for the size needed, and a buffer that is too small gets 0.
        if (!buffer) return sizeof(LOGFONTW);
        if (size < static_cast<int>(sizeof(LOGFONTW))) return 0;
        std::memcpy(buffer, &f->lf, sizeof(LOGFONTW));
        return sizeof(LOGFONTW);
    }
    if (auto b = std::dynamic_pointer_cast<Bitmap>(o)) {
        if (!buffer) return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        // bmWidthBytes uses the same even-byte rounding as CreateBitmap's source rows: 3 pixels at
        // 24 bits give 10.
        BITMAP bm{0, b->width, b->height, ((b->width * b->bitsPerPixel / 8) + 1) & ~1, 1,
                  static_cast<WORD>(b->bitsPerPixel), nullptr};
        std::memcpy(buffer, &bm, sizeof bm);
        return sizeof(BITMAP);
    }
    // Pens, brushes and any other kind report 0.
    return 0;
}

BOOL DeleteObject(HGDIOBJ object) {
    auto& t = TheTable();
    std::lock_guard lock(t.lock);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(object));
    if (it == t.objects.end()) return FALSE;
    // Deleting a stock object reports success and keeps it. Removing any other object drops only
    // the table's reference; shared pointers already handed out keep it alive.
    if (it->second->stock) return TRUE;
    t.objects.erase(it);
    return TRUE;
}

int GetDeviceCaps(HDC, int index) {
    // Fixed answers: 96 pixels per inch, a 1920x1080 screen, one plane and the depth set through
    // SetScreenBitsPerPixel. Other indices give 0.
    switch (index) {
    case BITSPIXEL: return g_screenBits.load();
    case PLANES: return 1;
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    case HORZRES: return 1920;
    case VERTRES: return 1080;
    default: return 0;
    }
}

}  // extern "C"
