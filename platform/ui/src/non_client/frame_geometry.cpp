// Where the frame and caption of a window lie, where its client area starts inside them, and where
// the scroll bars kept outside a client area lie.
#include <algorithm>

#include "../core/window.h"
#include "non_client.h"

namespace platform::ui {
namespace {

// Border widths by frame kind, and the caption bar's height.
constexpr int kSizingBorder = 4;
constexpr int kDialogBorder = 3;
constexpr int kThinBorder = 1;
constexpr int kCaptionHeight = 20;

}  // namespace

// Child windows get an empty frame; otherwise a sizing frame wins over a dialog frame, which wins
// over a thin border.
FrameMetrics FrameOf(DWORD style, DWORD exStyle, bool child) {
    FrameMetrics f;
    if (child) return f;
    if (style & WS_THICKFRAME)
        f.border = kSizingBorder;
    else if ((style & WS_CAPTION) || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        f.border = kDialogBorder;
    else if (style & WS_BORDER)
        f.border = kThinBorder;
    // WS_CAPTION is WS_BORDER together with WS_DLGFRAME, so both bits are needed here; WS_BORDER
    // alone gives a thin border and no caption.
    if ((style & WS_CAPTION) == WS_CAPTION) f.caption = kCaptionHeight;
    return f;
}

// Laid out in window coordinates: a 200-wide sizing window gets bar {4, 4, 196, 24}, menu {4, 4,
// 24, 24} and close {178, 6, 194, 22}. Without WS_SYSMENU the menu and close parts stay default,
// and without a caption every part does.
CaptionParts CaptionPartsOf(DWORD style, DWORD exStyle, int width) {
    constexpr int kBoxInset = 2, kBoxWidth = 16;
    const FrameMetrics f = FrameOf(style, exStyle, false);
    CaptionParts parts;
    if (!f.caption) return parts;
    const RECT bar{f.border, f.border, width - f.border, f.border + f.caption};
    parts.bar = bar;
    if (style & WS_SYSMENU) {
        parts.menu = RECT{bar.left, bar.top, bar.left + f.caption, bar.bottom};
        parts.close = RECT{bar.right - kBoxInset - kBoxWidth, bar.top + kBoxInset, bar.right - kBoxInset, bar.bottom - kBoxInset};
    }
    return parts;
}

namespace {

// The client rectangle with the bars outside it still counted in.
RECT InsideFrame(const Window& w) {
    // A child's border is its childEdge rather than a frame; the clamps below make a window
    // smaller than its frame give an empty rectangle rather than an inverted one.
    FrameMetrics f = FrameOf(w.style, w.exStyle, (w.style & WS_CHILD) != 0);
    if (w.style & WS_CHILD) f.border = w.childEdge;
    LONG width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    RECT r{f.border, f.border + f.caption, width - f.border, height - f.border};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool ShowsVerticalBar(const Window& w) { return w.barsOutside && (w.style & WS_VSCROLL); }
bool ShowsHorizontalBar(const Window& w) { return w.barsOutside && (w.style & WS_HSCROLL); }

}  // namespace

RECT ClientAreaOf(const Window& w) {
    RECT r = InsideFrame(w);
    // Each bar takes kScrollBarSize off the right or bottom, clamped so the client area can shrink
    // to nothing but never turns inside out.
    if (ShowsVerticalBar(w)) r.right = std::max(r.left, r.right - kScrollBarSize);
    if (ShowsHorizontalBar(w)) r.bottom = std::max(r.top, r.bottom - kScrollBarSize);
    return r;
}

OuterBars OuterBarsOf(const Window& w) {
    const RECT inside = InsideFrame(w), client = ClientAreaOf(w);
    OuterBars bars;
    // Each bar stops at the client's edge, so when both show, the square where they meet belongs
    // only to corner.
    if (ShowsVerticalBar(w)) bars.vertical = RECT{client.right, inside.top, inside.right, client.bottom};
    if (ShowsHorizontalBar(w)) bars.horizontal = RECT{inside.left, client.bottom, client.right, inside.bottom};
    if (ShowsVerticalBar(w) && ShowsHorizontalBar(w)) bars.corner = RECT{client.right, client.bottom, inside.right, inside.bottom};
    return bars;
}

}  // namespace platform::ui
