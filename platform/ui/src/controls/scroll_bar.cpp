/*
 * Lays out, paints and drives the scroll bars that controls draw themselves. LayOutScrollBar is
 * recomputed from the bar rectangle and the ScrollExtent on every press, move and paint, so no
 * layout is cached; a ScrollBar keeps only the press being held. For one button press, Press, then
 * any Moves, then Release are expected in that order: Press records the kind of hold and may take
 * the capture, Move drags the thumb, Release sends the closing requests. The control answers the
 * WM_VSCROLL/WM_HSCROLL it gets back by asking Target for its new position.
 */
#include "scroll_bar.h"

#include "../core/internal.h"
#include "paint_helpers.h"

namespace platform::ui {
namespace {

// Shortest thumb in pixels; a track shorter than this shows no thumb at all.
constexpr int kMinThumb = 8;
constexpr int kWheelLinesPerNotch = 3;

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The point's coordinate along the bar.
int Along(bool vertical, POINT p) { return vertical ? p.y : p.x; }

// An arrow pointing toward the start (up or left) or the end (down or right) of the content.
void PaintArrow(cairo_t* cr, const RECT& r, bool vertical, bool towardStart, bool pressed, bool enabled) {
    FillRectColor(cr, r, GetSysColor(COLOR_BTNFACE));
    DrawRaisedEdge(cr, r, pressed);
    // A pressed arrow's triangle moves one pixel down and right, so it looks pushed in.
    const double shift = pressed ? 1 : 0;
    const double cx = (r.left + r.right) / 2.0 + shift, cy = (r.top + r.bottom) / 2.0 + shift;
    // The triangle's base sits at -tip from the centre and its apex at +tip, so a negative tip
    // points it up or left.
    const double tip = towardStart ? -2 : 2, half = 3.5;
    SetSourceColor(cr, enabled ? 0 : GetSysColor(COLOR_GRAYTEXT));
    if (vertical) {
        cairo_move_to(cr, cx - half, cy - tip);
        cairo_line_to(cr, cx + half, cy - tip);
        cairo_line_to(cr, cx, cy + tip);
    } else {
        cairo_move_to(cr, cx - tip, cy - half);
        cairo_line_to(cr, cx - tip, cy + half);
        cairo_line_to(cr, cx + tip, cy);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace

ScrollBarParts LayOutScrollBar(const RECT& bar, bool vertical, const ScrollExtent& extent) {
    ScrollBarParts s;
    s.bar = bar;
    const LONG start = vertical ? bar.top : bar.left, end = vertical ? bar.bottom : bar.right;
    // Each arrow is kScrollBarSize long unless the bar is shorter than two of them; then each
    // takes half and the track is empty.
    const LONG arrow = std::min<LONG>(kScrollBarSize, (end - start) / 2);
    auto span = [&](LONG from, LONG to) {
        return vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
    };
    s.less = span(start, start + arrow);
    s.more = span(end - arrow, end);
    s.trackStart = start + arrow;
    s.trackEnd = end - arrow;
    const int track = s.trackEnd - s.trackStart;
    // A thumb needs content beyond the page and a track at least kMinThumb long; Scrolls() also
    // makes Last() positive, so the division below cannot be by zero.
    if (extent.Scrolls() && track >= kMinThumb && extent.total > 0) {
        // The thumb's share of the track is the page's share of the content: a 100-pixel track
        // with page 25 of total 100 gives 25; the 64-bit product keeps large totals from
        // overflowing.
        const int length = std::clamp(static_cast<int>(static_cast<long long>(track) * extent.page / extent.total), kMinThumb, track);
        const int pos = std::clamp(extent.pos, 0, extent.Last());
        // The thumb moves over the track less its own length: room 75, pos 30 of Last 75 gives
        // offset 30.
        const int offset = static_cast<int>(static_cast<long long>(track - length) * pos / extent.Last());
        s.thumb = span(s.trackStart + offset, s.trackStart + offset + length);
        s.hasThumb = true;
    }
    return s;
}

int WheelLines(WPARAM wParam) {
    // The delta's high word is signed; a notch toward the user is -120, giving +3 lines. Partial
    // notches truncate: -40 gives 1, -30 gives 0.
    return -kWheelLinesPerNotch * static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
}

void PaintScrollCorner(cairo_t* cr, const RECT& corner) { FillRectColor(cr, corner, GetSysColor(COLOR_BTNFACE)); }

void ScrollBar::Send(HWND hwnd, int code, int position) const {
    // The position travels in 16 bits of wParam, which is why Target prefers trackPos_ during a
    // drag.
    SendMessageW(hwnd, vertical_ ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)), 0);
}

bool ScrollBar::Press(HWND hwnd, const RECT& bar, const ScrollExtent& extent, POINT p) {
    if (!Inside(bar, p)) return false;
    const auto s = LayOutScrollBar(bar, vertical_, extent);
    if (!s.hasThumb) return true;  // nothing to scroll: the bar still takes the press
    const int at = Along(vertical_, p);
    const int thumbStart = vertical_ ? s.thumb.top : s.thumb.left, thumbEnd = vertical_ ? s.thumb.bottom : s.thumb.right;
    // Stays -1 for a thumb grab, which sends nothing until the pointer moves.
    int code = -1;
    if (Inside(s.less, p)) {
        press_ = Hold::Arrow;
        code = SB_LINEUP;
    } else if (Inside(s.more, p)) {
        press_ = Hold::Arrow;
        code = SB_LINEDOWN;
    } else if (at < thumbStart) {
        press_ = Hold::Page;
        code = SB_PAGEUP;
    } else if (at >= thumbEnd) {
        press_ = Hold::Page;
        code = SB_PAGEDOWN;
    } else {
        press_ = Hold::Thumb;
        // Keeps the pointer's offset inside the thumb, so the thumb does not jump to put its start
        // under the pointer.
        grab_ = at - thumbStart;
        trackPos_ = extent.pos;
    }
    // A combo box's open list already holds the capture; it keeps it after this press.
    tookCapture_ = GetCapture() != hwnd;
    if (tookCapture_) SetCapture(hwnd);
    code_ = code;
    if (code >= 0) Send(hwnd, code);
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

void ScrollBar::Move(HWND hwnd, const RECT& bar, const ScrollExtent& extent, POINT p) {
    if (press_ != Hold::Thumb) return;
    const auto s = LayOutScrollBar(bar, vertical_, extent);
    if (!s.hasThumb) return;
    const int length = vertical_ ? s.thumb.bottom - s.thumb.top : s.thumb.right - s.thumb.left;
    const int room = (s.trackEnd - s.trackStart) - length;
    // The thumb's start is kept between the track's start and the last place it fits.
    const int offset = std::clamp(Along(vertical_, p) - grab_ - s.trackStart, 0, std::max(room, 0));
    // Maps the offset back to content units, rounded to nearest: room 50, Last 100, offset 13
    // gives (1300 + 25) / 50 = 26.
    const int position = room > 0 ? static_cast<int>((static_cast<long long>(offset) * extent.Last() + room / 2) / room) : 0;
    // SB_THUMBTRACK goes out only when the position actually changes.
    if (position == trackPos_) return;
    trackPos_ = position;
    Send(hwnd, SB_THUMBTRACK, position);
}

void ScrollBar::Release(HWND hwnd) {
    if (press_ == Hold::None) return;
    if (press_ == Hold::Thumb) Send(hwnd, SB_THUMBPOSITION, trackPos_);
    press_ = Hold::None;
    // The capture is given back only if this press took it and the window still holds it.
    if (tookCapture_ && GetCapture() == hwnd) ReleaseCapture();
    tookCapture_ = false;
    InvalidateRect(hwnd, nullptr, TRUE);
    Send(hwnd, SB_ENDSCROLL);
}

void ScrollBar::Paint(cairo_t* cr, const RECT& bar, const ScrollExtent& extent) const {
    const auto s = LayOutScrollBar(bar, vertical_, extent);
    FillRectColor(cr, s.bar, GetSysColor(COLOR_3DLIGHT));
    const bool arrowHeld = press_ == Hold::Arrow;
    // Without a thumb both arrows are drawn greyed, as nothing can scroll.
    PaintArrow(cr, s.less, vertical_, true, arrowHeld && code_ == SB_LINEUP, s.hasThumb);
    PaintArrow(cr, s.more, vertical_, false, arrowHeld && code_ == SB_LINEDOWN, s.hasThumb);
    if (!s.hasThumb) return;
    FillRectColor(cr, s.thumb, GetSysColor(COLOR_BTNFACE));
    DrawRaisedEdge(cr, s.thumb, false);
}

int ScrollBar::Target(WPARAM request, const ScrollExtent& extent, int line, int pageStep) const {
    int to = extent.pos;
    switch (LOWORD(request)) {
    case SB_LINEUP: to -= line; break;
    case SB_LINEDOWN: to += line; break;
    case SB_PAGEUP: to -= pageStep; break;
    case SB_PAGEDOWN: to += pageStep; break;
    case SB_THUMBTRACK:
    // Without this bar's own drag, HIWORD is read as unsigned, so a request carries at most 65535.
    case SB_THUMBPOSITION: to = press_ == Hold::Thumb ? trackPos_ : static_cast<int>(HIWORD(request)); break;
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = extent.Last(); break;
    default: break;  // SB_ENDSCROLL
    }
    // Line and page moves may overshoot: pos 70, Last 75, a page of 10 gives 80, clamped to 75.
    return std::clamp(to, 0, extent.Last());
}

}  // namespace platform::ui
