#pragma once
// The scroll bars the built-in controls draw (inside their client area, or outside it for a list
// view): the parts' layout, the mouse on them (an arrow scrolls a line, the track a page, the
// thumb is dragged) sent as WM_VSCROLL/WM_HSCROLL to the control itself, and what each request
// does to the position.
#include <algorithm>

#include "../gdi/gdi.h"
#include "../non_client/non_client.h"
#include "winuser.h"

namespace platform::ui {

// What a bar shows: `total` units of content, `page` of them in view, the first in view at `pos`.
struct ScrollExtent {
    int total = 0;
    int page = 0;
    int pos = 0;
    int Last() const { return std::max(0, total - page); }  // the highest first unit in view
    bool Scrolls() const { return total > page; }
};

// The bar's parts in client coordinates: an arrow at each end, the track between them and the
// thumb, whose length shows the share in view.
struct ScrollBarParts {
    RECT bar{}, less{}, more{}, thumb{};
    int trackStart = 0, trackEnd = 0;
    bool hasThumb = false;  // false when everything is in view or the track is too short
};

ScrollBarParts LayOutScrollBar(const RECT& bar, bool vertical, const ScrollExtent& extent);

// The lines a WM_MOUSEWHEEL asks for, as the platform's default of three a notch: positive
// toward the end of the content (the wheel turned toward the user).
int WheelLines(WPARAM wParam);

// Fills the corner left between a vertical and a horizontal bar.
void PaintScrollCorner(cairo_t* cr, const RECT& corner);

// One bar of a control and the press held on it.
class ScrollBar {
public:
    explicit ScrollBar(bool vertical) : vertical_(vertical) {}

    // A left-button press at client point `p`: on the bar it is taken (the capture too, unless the
    // control holds it already), the request sent, and true returned; elsewhere false.
    bool Press(HWND hwnd, const RECT& bar, const ScrollExtent& extent, POINT p);
    // The pointer moved while the press is held: a dragged thumb follows it with SB_THUMBTRACK.
    void Move(HWND hwnd, const RECT& bar, const ScrollExtent& extent, POINT p);
    // The button went up: a drag ends with SB_THUMBPOSITION, every press with SB_ENDSCROLL.
    void Release(HWND hwnd);
    bool Held() const { return press_ != Hold::None; }

    void Paint(cairo_t* cr, const RECT& bar, const ScrollExtent& extent) const;

    // The first unit in view after a WM_VSCROLL/WM_HSCROLL request, clamped to the content:
    // `line` units a line, `pageStep` a page. While this bar's thumb is dragged its full-range
    // position counts rather than the request's 16 bits.
    int Target(WPARAM request, const ScrollExtent& extent, int line, int pageStep) const;

private:
    enum class Hold { None, Arrow, Page, Thumb };
    void Send(HWND hwnd, int code, int position = 0) const;
    bool vertical_;
    Hold press_ = Hold::None;
    int code_ = -1;             // the SB_ code an arrow or page press sent
    bool tookCapture_ = false;  // the press took the capture, so its release gives it back
    int grab_ = 0;              // pointer's distance into the thumb when the drag began
    int trackPos_ = 0;          // the dragged thumb's position
};

}  // namespace platform::ui
