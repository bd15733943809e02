// The frame a top-level window draws around its client area: which part a point is on, and what
// a left press on the frame does (the close box, the caption, the sizing border, the system menu).
#include "../core/internal.h"
#include "../core/message_kinds.h"
#include "../core/modal_loop.h"
#include "../core/window.h"
#include "non_client.h"

namespace platform::ui {
namespace {

// How far along an edge from a corner the sizing border sizes both ways.
constexpr int kCornerReach = 16;

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The sizing-border part at p, a point within `border` of the edge of a width x height window.
LRESULT SizingPart(POINT p, int width, int height, int border) {
    const bool left = p.x < border, right = p.x >= width - border;
    const bool top = p.y < border, bottom = p.y >= height - border;
    const bool nearLeft = p.x < kCornerReach, nearRight = p.x >= width - kCornerReach;
    const bool nearTop = p.y < kCornerReach, nearBottom = p.y >= height - kCornerReach;
    if (top || bottom) {
        if (nearLeft) return top ? HTTOPLEFT : HTBOTTOMLEFT;
        if (nearRight) return top ? HTTOPRIGHT : HTBOTTOMRIGHT;
        return top ? HTTOP : HTBOTTOM;
    }
    if (left || right) {
        if (nearTop) return left ? HTTOPLEFT : HTTOPRIGHT;
        if (nearBottom) return left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
        return left ? HTLEFT : HTRIGHT;
    }
    return HTNOWHERE;
}

// Follows a press on the close box until the button goes up: true when it goes up on the box.
bool TrackCloseBox(HWND hwnd) {
    if (GetKeyState(VK_LBUTTON) >= 0) return false;  // its release is gone already: nothing to follow
    SetCapture(hwnd);
    bool closed = false;
    RunModalLoop([&] { return GetCapture() == hwnd; },
                 [&](const MSG& msg) {
                     if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
                         closed = NonClientHitTest(hwnd, msg.pt) == HTCLOSE;
                         return false;
                     }
                     if (!IsClientMouseMessage(msg.message)) PassOn(msg);  // the box has the mouse
                     return true;
                 });
    if (GetCapture() == hwnd) ReleaseCapture();
    return closed && IsWindow(hwnd);
}

}  // namespace

LRESULT NonClientHitTest(HWND hwnd, POINT screen) {
    DWORD style, exStyle;
    RECT rect, client;
    OuterBars bars;
    {
        LockedWindow w(hwnd);
        if (!w) return HTNOWHERE;
        style = w->style;
        exStyle = w->exStyle;
        client = ClientAreaOf(*w);
        bars = OuterBarsOf(*w);
    }
    GetWindowRect(hwnd, &rect);
    if (!Inside(rect, screen)) return HTNOWHERE;
    const POINT p{screen.x - rect.left, screen.y - rect.top};
    if (Inside(client, p)) return HTCLIENT;
    if (Inside(bars.vertical, p)) return HTVSCROLL;
    if (Inside(bars.horizontal, p)) return HTHSCROLL;
    if (Inside(bars.corner, p)) return HTBORDER;  // takes the press, does nothing with it
    if (style & WS_CHILD) return HTCLIENT;  // a child control's edge counts as its client area
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const FrameMetrics f = FrameOf(style, exStyle, false);
    if (style & WS_THICKFRAME)
        if (LRESULT part = SizingPart(p, width, height, f.border); part != HTNOWHERE) return part;
    const CaptionParts caption = CaptionPartsOf(style, exStyle, width);
    if (Inside(caption.close, p)) return HTCLOSE;
    if (Inside(caption.menu, p)) return HTSYSMENU;
    if (Inside(caption.bar, p)) return HTCAPTION;
    return HTBORDER;
}

void NonClientLeftPress(HWND hwnd, WPARAM hit, LPARAM screen) {
    switch (hit) {
    case HTCAPTION:
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, screen);
        break;
    case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT: case HTTOPRIGHT: case HTBOTTOM: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE | (hit - HTLEFT + WMSZ_LEFT), screen);
        break;
    case HTSYSMENU:
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, screen);
        break;
    case HTCLOSE:
        if (TrackCloseBox(hwnd)) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, screen);
        break;
    default:
        break;
    }
}

}  // namespace platform::ui
