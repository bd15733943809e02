#pragma once
// GDI objects and device contexts over cairo; text through pango.
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "wingdi.h"

// The platform's colour indices of an inactive caption: the frame paints them, no program asks.
#ifndef COLOR_INACTIVECAPTION
#define COLOR_INACTIVECAPTION 3
#define COLOR_INACTIVECAPTIONTEXT 19
#endif

namespace platform::ui {

struct GdiObject {
    explicit GdiObject(int t) : type(t) {}
    virtual ~GdiObject() = default;
    int type;
    bool stock = false;
};

struct Pen : GdiObject {
    Pen(int s, int w, COLORREF c) : GdiObject(OBJ_PEN), style(s), width(w), color(c) {}
    int style;
    int width;
    COLORREF color;
};

struct Brush : GdiObject {
    Brush(COLORREF c, bool h) : GdiObject(OBJ_BRUSH), color(c), hollow(h) {}
    COLORREF color;
    bool hollow;
};

struct Font : GdiObject {
    explicit Font(const LOGFONTW& l);
    LOGFONTW lf;
    std::string family;
    double pixelSize;  // character height in pixels
    int weight;
    bool italic;
};

struct Bitmap : GdiObject {
    Bitmap(int w, int h, int bits);
    ~Bitmap() override;
    cairo_surface_t* surface;
    int width;
    int height;
    int bitsPerPixel;
};

struct DeviceContext {
    ~DeviceContext();
    cairo_t* cr = nullptr;
    HWND hwnd = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    POINT position{};
};

std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> GdiAs(HGDIOBJ handle) {
    return std::dynamic_pointer_cast<T>(FindGdiObject(handle));
}
DeviceContext* FindDC(HDC dc);
HDC InsertDC(std::unique_ptr<DeviceContext> dc);
void RemoveDC(HDC dc);

// The faces dialog templates name for the platform's classic dialog font ("MS Sans Serif",
// "MS Shell Dlg", ...): their dialog base units are the platform's, not measured.
bool IsDialogFace(std::u16string_view face);

// The font a window draws with: its WM_GETFONT font, else the dialog font.
std::shared_ptr<Font> FontOfWindow(HWND hwnd);
std::shared_ptr<Font> DefaultGuiFont();

void SetSourceColor(cairo_t* cr, COLORREF color);

struct TextMetrics {
    int ascent;
    int descent;
    int height;
    int averageWidth;  // of the 52 Latin letters, as dialog base units are made
};
TextMetrics MetricsOf(const Font& font);
SIZE MeasureText(const Font& font, std::u16string_view text);
// Draws one line with its top-left corner at (x, y).
void DrawTextLine(cairo_t* cr, const Font& font, std::u16string_view text, double x, double y, COLORREF color);
// Paragraphs broken at spaces to fit `width` pixels (a longer word between characters): the
// size they take, and drawing them from the top-left corner of `box`, aligned within its width.
enum class TextAlign { Left, Centre, Right };
SIZE MeasureWrapped(const Font& font, std::u16string_view text, int width);
void DrawTextWrapped(cairo_t* cr, const Font& font, std::u16string_view text, const RECT& box, TextAlign align, COLORREF color);
// How a control's text fills its box: word-wrapped or not ("\n" breaks lines unless it is one
// line), with an ellipsis where one line does not fit, and '&' marking the mnemonic.
struct TextFlow {
    TextAlign align = TextAlign::Left;
    bool wrap = true;
    bool singleLine = false;
    bool ellipsis = false;
    bool mnemonic = true;
};
void DrawTextFlow(cairo_t* cr, const Font& font, std::u16string_view text, const RECT& box, const TextFlow& flow, COLORREF color);
// Draws one line of a control's text as DrawTextLine does, without its '&' markers and with
// the mnemonic character underlined.
void DrawMnemonicLine(cairo_t* cr, const Font& font, std::u16string_view text, double x, double y, COLORREF color);
// Removes '&' mnemonic markers ("&&" stays as one '&'); `mnemonic`, when given, gets the index
// in the result of the character after the first single '&' (npos when there is none).
std::u16string StripMnemonics(std::u16string_view text, std::size_t* mnemonic = nullptr);
// The character a text's first single '&' marks (as written; 0 when there is none).
char16_t MnemonicOf(std::u16string_view text);

// The backing store of the window's top-level window and the offset of the window's client area
// in it; the cairo context is clipped to the client area, without the visible children unless
// in `uncovered` (areas children left, in client coordinates).
cairo_t* CreateWindowContext(HWND hwnd, bool clipChildren, const std::vector<RECT>& uncovered = {});
// The same for the child window's whole rectangle, its edge outside the client area included,
// with the window's top-left corner as the origin.
cairo_t* CreateWholeWindowContext(HWND hwnd);
// The picture of a top-level window, frame included, that the display shows.
cairo_surface_t* BackingSurface(HWND top);

// Simple classic drawing helpers for the controls.
void FillRectColor(cairo_t* cr, const RECT& r, COLORREF color);
void DrawSunkenEdge(cairo_t* cr, const RECT& r);
void DrawRaisedEdge(cairo_t* cr, const RECT& r, bool pressed);
void DrawDottedFocus(cairo_t* cr, const RECT& r);

}  // namespace platform::ui
