#pragma once
// The non-client area of a window: the frame and caption this layer draws around a top-level
// window's client area (and the edge of a bordered child control), and the scroll bars of a
// window that keeps them outside its client area. Its geometry, which part a point is on, what a
// press on a part does, and its painting live together here, so that what is drawn, what is hit
// and where the client area starts cannot drift apart.
#include "winuser.h"

namespace platform::ui {

struct Window;

// Geometry (frame_geometry.cpp).
constexpr int kScrollBarSize = 16;  // a vertical bar's width, a horizontal bar's height
// Non-client sizes of a top-level window drawn by this layer.
struct FrameMetrics {
    int border = 0;
    int caption = 0;
};
FrameMetrics FrameOf(DWORD style, DWORD exStyle, bool child);
// The parts of a top-level window's caption in window coordinates, empty where it has none: the
// bar, the system menu's place at its left edge and the close box at its right.
struct CaptionParts {
    RECT bar{};
    RECT menu{};
    RECT close{};
};
CaptionParts CaptionPartsOf(DWORD style, DWORD exStyle, int width);
// The client rectangle relative to the window's own top-left corner.
RECT ClientAreaOf(const Window& w);
// The scroll bars a window shows outside its client area, in window coordinates, empty where it
// shows none; the corner is the square between two bars.
struct OuterBars {
    RECT vertical{}, horizontal{}, corner{};
};
OuterBars OuterBarsOf(const Window& w);

// Hit testing and presses (frame_input.cpp): which part of the window a screen point is on (HT*),
// and what a left press on a part of the frame does.
LRESULT NonClientHitTest(HWND hwnd, POINT screen);
void NonClientLeftPress(HWND hwnd, WPARAM hit, LPARAM screen);

// Painting (frame_paint.cpp): draws the frame and caption of a top-level window into its
// backing surface.
void DrawFrame(HWND top);

}  // namespace platform::ui
