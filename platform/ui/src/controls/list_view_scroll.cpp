// The list view's scrolling: the rows and the pixels of the columns in view, kept within the
// content, and the scroll bars that move them.
// The bars lie outside the client area, inside the sunken edge, as the platform's list has them: a
// vertical one when the rows outgrow the height, a horizontal one when the columns outgrow the
// width; either may make the other needed. The client area gives up each bar's room, so columns
// sized to the client width fit without a sideways bar whether or not the rows need a bar.
#include <algorithm>

#include "../core/internal.h"
#include "list_view.h"
#include "paint_helpers.h"

namespace platform::ui::list_view {
namespace {

constexpr int kSideStep = 16;  // pixels an arrow of the horizontal bar scrolls

ScrollExtent RowsExtent(HWND hwnd, const ListArea& a) { return ScrollExtent{Count(hwnd), a.fullRows, Data(hwnd)->top}; }
ScrollExtent SideExtent(HWND hwnd, const ListArea& a) { return ScrollExtent{a.contentWidth, a.viewWidth, Data(hwnd)->left}; }

// Moves `position` (the rows' or the columns') to `target` within `extent`; the list paints
// again when it moved.
void ScrollTo(HWND hwnd, int& position, int target, const ScrollExtent& extent) {
    target = std::clamp(target, 0, extent.Last());
    if (target == position) return;
    position = target;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ScrollRowsTo(HWND hwnd, int top) { ScrollTo(hwnd, Data(hwnd)->top, top, RowsExtent(hwnd, AreaOf(hwnd))); }
void ScrollSideTo(HWND hwnd, int left) { ScrollTo(hwnd, Data(hwnd)->left, left, SideExtent(hwnd, AreaOf(hwnd))); }

// The room inside the edge, in client coordinates: the client area with the bars' room counted in.
RECT InsideEdge(HWND hwnd) {
    RECT whole;
    GetWindowRect(hwnd, &whole);
    const int edge = HasEdge(hwnd) ? kEdge : 0;
    return RECT{0, 0, std::max<LONG>(0, whole.right - whole.left - 2 * edge), std::max<LONG>(0, whole.bottom - whole.top - 2 * edge)};
}

}  // namespace

ListArea AreaOf(HWND hwnd) {
    const auto* d = Data(hwnd);
    const RECT c = InsideEdge(hwnd);
    ListArea a;
    for (const auto& col : d->columns) a.contentWidth += col.width;
    const int rowsHeight = static_cast<int>(c.bottom) - HeaderHeight(hwnd), row = RowHeight(hwnd), n = Count(hwnd);
    auto rowsFit = [&](bool horizontal) { return std::max(1, (rowsHeight - (horizontal ? kScrollBarSize : 0)) / row); };
    auto widthFor = [&](bool vertical) { return std::max(0, static_cast<int>(c.right) - (vertical ? kScrollBarSize : 0)); };
    a.vertical = n > rowsFit(false);
    a.horizontal = a.contentWidth > widthFor(a.vertical);
    if (a.horizontal && !a.vertical) a.vertical = n > rowsFit(true);
    a.fullRows = rowsFit(a.horizontal);
    a.viewWidth = widthFor(a.vertical);
    const LONG right = c.right, bottom = c.bottom;
    const LONG barsRight = right - (a.vertical ? kScrollBarSize : 0), barsBottom = bottom - (a.horizontal ? kScrollBarSize : 0);
    a.rowsBar = RECT{barsRight, 0, right, barsBottom};
    a.sideBar = RECT{0, barsBottom, barsRight, bottom};
    a.corner = RECT{barsRight, barsBottom, right, bottom};
    return a;
}

void KeepInRange(HWND hwnd, const ListArea& a) {
    auto* d = Data(hwnd);
    d->top = std::clamp(d->top, 0, RowsExtent(hwnd, a).Last());
    d->left = std::clamp(d->left, 0, SideExtent(hwnd, a).Last());
}

void FitBars(HWND hwnd) {
    const ListArea a = AreaOf(hwnd);
    KeepInRange(hwnd, a);
    if (!ShowBarsOutside(hwnd, a.vertical, a.horizontal)) return;
    LayoutHeader(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void RowAdded(HWND hwnd) {
    if (!(StyleOf(hwnd) & WS_VSCROLL)) FitBars(hwnd);
}

void ColumnsChanged(HWND hwnd) {
    FitBars(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void EnsureVisible(HWND hwnd, int index) {
    auto* d = Data(hwnd);
    int rows = AreaOf(hwnd).fullRows;
    if (index < d->top) d->top = index;
    else if (index >= d->top + rows) d->top = index - rows + 1;
    d->top = std::max(0, d->top);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ScrollRows(HWND hwnd, WPARAM request) {
    const ListArea a = AreaOf(hwnd);
    ScrollRowsTo(hwnd, Data(hwnd)->rowsBar.Target(request, RowsExtent(hwnd, a), 1, a.fullRows));
}

void ScrollSideways(HWND hwnd, WPARAM request) {
    const ListArea a = AreaOf(hwnd);
    ScrollSideTo(hwnd, Data(hwnd)->sideBar.Target(request, SideExtent(hwnd, a), kSideStep, a.viewWidth));
}

void ScrollByWheel(HWND hwnd, WPARAM wParam) { ScrollRowsTo(hwnd, Data(hwnd)->top + WheelLines(wParam)); }

bool PressBar(HWND hwnd, POINT p) {
    auto* d = Data(hwnd);
    const ListArea a = AreaOf(hwnd);
    return (a.vertical && d->rowsBar.Press(hwnd, a.rowsBar, RowsExtent(hwnd, a), p)) ||
           (a.horizontal && d->sideBar.Press(hwnd, a.sideBar, SideExtent(hwnd, a), p));
}

bool MoveOnBar(HWND hwnd, POINT p) {
    auto* d = Data(hwnd);
    const ListArea a = AreaOf(hwnd);
    if (d->rowsBar.Held()) d->rowsBar.Move(hwnd, a.rowsBar, RowsExtent(hwnd, a), p);
    else if (d->sideBar.Held()) d->sideBar.Move(hwnd, a.sideBar, SideExtent(hwnd, a), p);
    else return false;
    return true;
}

bool ReleaseBar(HWND hwnd) {
    auto* d = Data(hwnd);
    if (d->rowsBar.Held()) d->rowsBar.Release(hwnd);
    else if (d->sideBar.Held()) d->sideBar.Release(hwnd);
    else return false;
    return true;
}

void PaintBars(HWND hwnd, cairo_t* cr, const ListArea& a) {
    auto* d = Data(hwnd);
    if (a.vertical) d->rowsBar.Paint(cr, a.rowsBar, RowsExtent(hwnd, a));
    if (a.horizontal) d->sideBar.Paint(cr, a.sideBar, SideExtent(hwnd, a));
    if (a.vertical && a.horizontal) PaintScrollCorner(cr, a.corner);
}

}  // namespace platform::ui::list_view
