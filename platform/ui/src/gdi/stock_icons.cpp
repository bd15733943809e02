// The stock icons a message box shows, drawn with cairo at each picture size from one outline
// in unit coordinates.
#include "stock_icons.h"

#include <cairo.h>

#include <algorithm>
#include <numbers>

namespace platform::ui {
namespace {

// The stock ids that OutlineOf draws; any other id falls through to PlainPictures.
constexpr int kStockHand = 32513;
constexpr int kStockQuestion = 32514;
constexpr int kStockExclamation = 32515;
constexpr int kStockAsterisk = 32516;
constexpr double kPi = std::numbers::pi;

// Channels in cairo's 0..1 range, as cairo_set_source_rgb takes them.
struct Rgb {
    double r, g, b;
};
constexpr Rgb kErrorRed{0.80, 0.10, 0.10};
constexpr Rgb kErrorEdge{0.50, 0.02, 0.02};
constexpr Rgb kInfoBlue{0.12, 0.38, 0.80};
constexpr Rgb kInfoEdge{0.05, 0.20, 0.50};
constexpr Rgb kWarningYellow{1.00, 0.82, 0.10};
constexpr Rgb kWarningEdge{0.45, 0.35, 0.00};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kBlack{0, 0, 0};

void Source(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Fills a disc of radius 0.45 centred in the unit square, then strokes its rim 0.05 wide;
// fill_preserve keeps the path for that stroke, and half the pen (0.025) reaches 0.475, so the rim
// stays inside the square.
void Disc(cairo_t* cr, Rgb fill, Rgb edge) {
    cairo_arc(cr, 0.5, 0.5, 0.45, 0, 2 * kPi);
    Source(cr, fill);
    cairo_fill_preserve(cr);
    Source(cr, edge);
    cairo_set_line_width(cr, 0.05);
    cairo_stroke(cr);
}

// Fills a circle in whatever source colour is current.
void Dot(cairo_t* cr, double x, double y, double radius) {
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_fill(cr);
}

// A filled upright rectangle centred on x = 0.5, running from top to bottom.
void Bar(cairo_t* cr, double top, double bottom, double width) {
    cairo_rectangle(cr, 0.5 - width / 2, top, width, bottom - top);
    cairo_fill(cr);
}

// A white symbol drawn with a round-ended pen on a disc.
void SymbolOnDisc(cairo_t* cr, Rgb fill, Rgb edge, double penWidth) {
    // Leaves the source white with a round-capped pen of the given width, so the caller's next
    // stroke draws the symbol over the disc.
    Disc(cr, fill, edge);
    Source(cr, kWhite);
    cairo_set_line_width(cr, penWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

// Both diagonals of the cross, from 0.33 to 0.67, are built as two subpaths and stroked together
// by the one cairo_stroke.
void DrawError(cairo_t* cr) {
    SymbolOnDisc(cr, kErrorRed, kErrorEdge, 0.11);
    cairo_move_to(cr, 0.33, 0.33);
    cairo_line_to(cr, 0.67, 0.67);
    cairo_move_to(cr, 0.67, 0.33);
    cairo_line_to(cr, 0.33, 0.67);
    cairo_stroke(cr);
}

void DrawQuestion(cairo_t* cr) {
    SymbolOnDisc(cr, kInfoBlue, kInfoEdge, 0.10);
    // The hook: over the top from the left, round to the lower right, then down the stem.
    cairo_arc(cr, 0.5, 0.37, 0.14, kPi, 2.3 * kPi);
    // The line carries on from where the arc ends, below and right of centre, down to the stem's
    // foot, so one stroke draws hook and stem together.
    cairo_line_to(cr, 0.5, 0.60);
    cairo_stroke(cr);
    // The round cap ends the stem at 0.65 and the dot's top is at 0.695, so stem and dot stay
    // apart.
    Dot(cr, 0.5, 0.76, 0.065);
}

// A triangle with its apex at the top and its base at 0.92, drawn without a disc; the round join
// rounds the stroked corners instead of mitring them, which matters most at the sharp apex.
void DrawWarning(cairo_t* cr) {
    cairo_move_to(cr, 0.5, 0.05);
    cairo_line_to(cr, 0.96, 0.92);
    cairo_line_to(cr, 0.04, 0.92);
    cairo_close_path(cr);
    Source(cr, kWarningYellow);
    cairo_fill_preserve(cr);
    Source(cr, kWarningEdge);
    cairo_set_line_width(cr, 0.05);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    Source(cr, kBlack);
    // The exclamation mark in black: a bar from 0.32 to 0.66, then a dot below it at 0.79.
    Bar(cr, 0.32, 0.66, 0.11);
    Dot(cr, 0.5, 0.79, 0.065);
}

// Only fills follow the disc here, so unlike SymbolOnDisc no pen width or cap is set.
void DrawInformation(cairo_t* cr) {
    Disc(cr, kInfoBlue, kInfoEdge);
    Source(cr, kWhite);
    Dot(cr, 0.5, 0.27, 0.075);
    Bar(cr, 0.40, 0.77, 0.13);
}

using Outline = void (*)(cairo_t*);

// Returns nullptr for any id without an outline, which StockIconPictures takes as the cue for the
// plain square.
Outline OutlineOf(int id) {
    switch (id) {
    case kStockHand: return DrawError;
    case kStockQuestion: return DrawQuestion;
    case kStockExclamation: return DrawWarning;
    case kStockAsterisk: return DrawInformation;
    default: return nullptr;
    }
}

// Cairo keeps premultiplied alpha; icon pictures keep it straight.
IconImage Render(Outline outline, int size) {
    // A new ARGB32 surface starts fully transparent, so pixels the outline misses come out with
    // alpha 0; the scale maps the unit square onto size pixels, letting one outline serve both 32
    // and 16.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size, size);
    outline(cr);
    cairo_destroy(cr);
    // Flushed before the pixels are read directly from the surface's memory.
    cairo_surface_flush(surface);
    IconImage image{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Rows are reached through the stride, which may exceed size * 4 bytes.
            std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
            std::uint32_t a = p >> 24;
            // Undoes premultiplication with rounding and a clamp at 255; for example a = 128 and c
            // = 64 gives (16320 + 64) / 128 = 128, and a fully transparent pixel yields 0 in every
            // channel.
            auto straight = [a](std::uint32_t c) { return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
            image.argb[static_cast<std::size_t>(y) * size + x] =
                (a << 24) | (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) | straight(p & 0xFF);
        }
    // The pixels have all been copied into image, so the surface can go.
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace

// The picture of an icon that has no pictures of its own (RegisterIcon without pixels, the
// other stock icons): a framed square in the application colour.
std::vector<IconImage> PlainPictures() {
    std::vector<IconImage> out;
    // Sizes 32 then 16, the same order as StockIconPictures returns.
    for (int size : {32, 16}) {
        IconImage image{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, 0xFF005499u)};
        // The middle half is painted opaque white, leaving a frame a quarter of the size wide: for
        // size 32, rows and columns 8 to 23 turn white.
        for (int y = size / 4; y < size * 3 / 4; ++y)
            for (int x = size / 4; x < size * 3 / 4; ++x) image.argb[static_cast<std::size_t>(y) * size + x] = 0xFFFFFFFFu;
        out.push_back(std::move(image));
    }
    return out;
}

std::vector<IconImage> StockIconPictures(int id) {
    Outline outline = OutlineOf(id);
    if (!outline) return PlainPictures();
    // One picture per size, each drawn from the same outline.
    return {Render(outline, 32), Render(outline, 16)};
}

}  // namespace platform::ui
