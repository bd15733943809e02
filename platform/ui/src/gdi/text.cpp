// Text through pango: metrics, measuring and drawing one line or word-wrapped paragraphs.
#include "gdi.h"
#include "utf.h"

#include <algorithm>

// After the platform headers: glib defines TRUE and FALSE only when they are not defined yet.
#include <pango/pangocairo.h>

namespace platform::ui {
namespace {

// The caller owns the returned description and must free it; weights of 600 and over become bold
// and any other weight normal, so 500 draws normal.
PangoFontDescription* Describe(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.family.c_str());
    pango_font_description_set_absolute_size(d, font.pixelSize * PANGO_SCALE);
    pango_font_description_set_weight(d, font.weight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// The layout takes the font options of cr and holds its own copy of the description, which is why
// the description can be freed at once; the caller must unref the layout.
PangoLayout* LayoutFor(cairo_t* cr, const Font& font, std::u16string_view text) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* d = Describe(font);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    std::string utf8 = platform::Utf16ToUtf8(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    return layout;
}

// A small context for measuring outside any DC, one per thread and freed with it, together
// with the thread's own pango font map, so window threads that come and go leave nothing behind.
struct MeasureSurface {
    // The surface only gives cairo and pango a target to measure against; nothing is drawn on it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    cairo_t* cr = cairo_create(surface);
    ~MeasureSurface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        pango_cairo_font_map_set_default(nullptr);
    }
};

// The thread_local is built on a thread's first call and destroyed when that thread ends, which
// runs the cleanup above.
cairo_t* MeasureContext() {
    thread_local MeasureSurface measure;
    return measure.cr;
}

}  // namespace

// Ascent and descent are rounded up to whole pixels and summed for height; averageWidth comes from
// the width of the 52 letters, so a width of 260 gives (10 + 1) / 2 = 5.
TextMetrics MetricsOf(const Font& font) {
    PangoLayout* layout = LayoutFor(MeasureContext(), font, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    PangoContext* context = pango_layout_get_context(layout);
    PangoFontDescription* d = Describe(font);
    // The metrics are asked for the default language, since no language is passed.
    PangoFontMetrics* m = pango_context_get_metrics(context, d, nullptr);
    pango_font_description_free(d);
    TextMetrics out;
    out.ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m));
    out.descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m));
    out.height = out.ascent + out.descent;
    pango_font_metrics_unref(m);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // The platform's rule for dialog base units: half of (width / 26 + 1).
    out.averageWidth = (width / 26 + 1) / 2;
    g_object_unref(layout);
    return out;
}

// The width comes from the layout and the height from the font's metrics, so every text in one
// font, empty text included, measures the same height; each call also builds a second layout
// inside MetricsOf.
SIZE MeasureText(const Font& font, std::u16string_view text) {
    PangoLayout* layout = LayoutFor(MeasureContext(), font, text);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return SIZE{width, MetricsOf(font).height};
}

// x and y place the top left of the layout, not the baseline.
void DrawTextLine(cairo_t* cr, const Font& font, std::u16string_view text, double x, double y, COLORREF color) {
    PangoLayout* layout = LayoutFor(cr, font, text);
    SetSourceColor(cr, color);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

namespace {

// A zero or negative width is raised to 1 pixel, so every box, however narrow, wraps.
PangoLayout* WrappedLayout(cairo_t* cr, const Font& font, std::u16string_view text, int width, TextAlign align) {
    PangoLayout* layout = LayoutFor(cr, font, text);
    pango_layout_set_width(layout, std::max(width, 1) * PANGO_SCALE);
    // A word longer than the width is broken between characters rather than cut off.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, align == TextAlign::Centre  ? PANGO_ALIGN_CENTER
                                       : align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                   : PANGO_ALIGN_LEFT);
    return layout;
}

}  // namespace

// Measured left-aligned using logical extents, which include line spacing; the width is that of
// the widest wrapped line.
SIZE MeasureWrapped(const Font& font, std::u16string_view text, int width) {
    PangoLayout* layout = WrappedLayout(MeasureContext(), font, text, width, TextAlign::Left);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    g_object_unref(layout);
    return SIZE{logical.width, logical.height};
}

// Only the box's width and top-left corner are used; its bottom plays no part here.
void DrawTextWrapped(cairo_t* cr, const Font& font, std::u16string_view text, const RECT& box, TextAlign align, COLORREF color) {
    PangoLayout* layout = WrappedLayout(cr, font, text, box.right - box.left, align);
    SetSourceColor(cr, color);
    cairo_move_to(cr, box.left, box.top);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

namespace {

void SetText(PangoLayout* layout, std::u16string_view text) {
    std::string utf8 = platform::Utf16ToUtf8(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
}

// Sets a control's text into the layout, without its '&' markers and the mnemonic, if any,
// underlined.
void SetMnemonicText(PangoLayout* layout, std::u16string_view text) {
    // marked counts UTF-16 units in shown, while pango attributes take UTF-8 byte offsets, so both
    // ends are the byte lengths of prefixes: for "&File", shown is "File" and the underline covers
    // bytes 0 to 1. The layout keeps its own reference to the list, so it is unreferenced here.
    std::size_t marked = std::u16string::npos;
    std::u16string shown = StripMnemonics(text, &marked);
    SetText(layout, shown);
    if (marked == std::u16string::npos) return;
    PangoAttrList* attributes = pango_attr_list_new();
    PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    const std::u16string_view view(shown);
    underline->start_index = static_cast<guint>(platform::Utf16ToUtf8(view.substr(0, marked)).size());
    underline->end_index = static_cast<guint>(platform::Utf16ToUtf8(view.substr(0, marked + 1)).size());
    pango_attr_list_insert(attributes, underline);
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

}  // namespace

void DrawMnemonicLine(cairo_t* cr, const Font& font, std::u16string_view text, double x, double y, COLORREF color) {
    // Created empty because SetMnemonicText sets the text itself.
    PangoLayout* layout = LayoutFor(cr, font, u"");
    SetMnemonicText(layout, text);
    SetSourceColor(cr, color);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// The layout is built empty first so its width and alignment are in place before the text, plain
// or with a mnemonic, goes in.
void DrawTextFlow(cairo_t* cr, const Font& font, std::u16string_view text, const RECT& box, const TextFlow& flow, COLORREF color) {
    const int width = std::max(static_cast<int>(box.right - box.left), 1);
    PangoLayout* layout = WrappedLayout(cr, font, u"", width, flow.align);
    std::u16string shown(text);
    if (flow.singleLine)  // line breaks show as spaces: the text keeps its length, so the mnemonic its place
        std::replace_if(shown.begin(), shown.end(), [](char16_t c) { return c == u'\n' || c == u'\r'; }, u' ');
    if (flow.mnemonic) SetMnemonicText(layout, shown);
    else SetText(layout, shown);
    double x = box.left;
    // Ellipsis is checked first, so it applies whether or not wrap is set.
    if (flow.ellipsis) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else if (!flow.wrap) {
        // Unwrapped lines keep their length (cut at the box's edge) and are placed as a block.
        pango_layout_set_width(layout, -1);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        if (flow.align == TextAlign::Centre) x += (width - w) / 2.0;
        if (flow.align == TextAlign::Right) x += width - w;
    }
    SetSourceColor(cr, color);
    cairo_move_to(cr, x, box.top);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// "&&" gives one literal '&'; a single '&' is dropped and the first one only records where the
// next character lands in out, while a trailing '&' is dropped without a mark. "Save &As && Quit"
// becomes "Save As & Quit" with mnemonic 5.
std::u16string StripMnemonics(std::u16string_view text, std::size_t* mnemonic) {
    if (mnemonic) *mnemonic = std::u16string::npos;
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') out += u'&', ++i;
            else if (mnemonic && *mnemonic == std::u16string::npos && i + 1 < text.size()) *mnemonic = out.size();
            continue;
        }
        out += text[i];
    }
    return out;
}

// Returns the marked character as it appears, case unchanged, or 0 when there is none.
char16_t MnemonicOf(std::u16string_view text) {
    std::size_t at = std::u16string::npos;
    const std::u16string shown = StripMnemonics(text, &at);
    return at == std::u16string::npos ? 0 : shown[at];
}

}  // namespace platform::ui
