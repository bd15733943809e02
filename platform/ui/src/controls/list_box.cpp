// List boxes (single selection): sorted lists ignoring case, item data that follows its item,
// prefix search ignoring case. With LBS_NOTIFY the parent hears LBN_SELCHANGE when a person
// changes the selection (keys at once, the mouse when the button is released) and LBN_DBLCLK on a
// double click over an item; selections made by code notify nothing. The vertical scroll bar
// answers the mouse (arrows a line, the track a page, the thumb dragged) through WM_VSCROLL to the
// list box itself, which programs may send too; it never changes the selection or the focus.
#include <algorithm>

#include "../core/internal.h"
#include "list_box_mouse.h"
#include "paint_helpers.h"
#include "scroll_bar.h"
#include "wintext.h"

namespace platform::ui {
namespace {

// One row: its text and its LB_SETITEMDATA value, kept together so inserting or deleting rows
// moves the data with its text.
struct Item {
    std::u16string text;
    LONG_PTR data = 0;
};

struct ListBoxData : ControlData {
    std::vector<Item> items;
    // Index of the selected item, or LB_ERR when none; AddItem and DeleteItem shift it so it keeps
    // naming the same item.
    int current = LB_ERR;
    // Index of the first row drawn, kept by SetTop between 0 and Count minus VisibleRows.
    int top = 0;
    bool focused = false;
    bool tracking = false;      // left button held since a press inside the list
    // The value of current at the button press, compared on release to decide whether
    // LBN_SELCHANGE is sent.
    int selectionAtPress = LB_ERR;
    ScrollBar bar{true};
};

ListBoxData* Data(HWND hwnd) { return EnsureControl<ListBoxData>(hwnd); }
int Count(const ListBoxData* d) { return static_cast<int>(d->items.size()); }
bool Notifies(HWND hwnd) { return (StyleOf(hwnd) & LBS_NOTIFY) != 0; }
bool HasBorder(HWND hwnd) {
    return (StyleOf(hwnd) & WS_BORDER) || (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}
// Pixels on each side taken by the sunken edge that Paint draws.
int Inset(HWND hwnd) { return HasBorder(hwnd) ? 2 : 0; }
int ItemHeight(HWND hwnd) { return MetricsOf(*FontOfWindow(hwnd)).height; }

// Whole rows that fit in the client area less the insets, at least 1 so paging and clamping never
// work with zero rows. Example: client height 100, inset 2, item height 16 gives 96 / 16 = 6.
int VisibleRows(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    return std::max(1, static_cast<int>((c.bottom - 2 * Inset(hwnd)) / ItemHeight(hwnd)));
}

bool ShowsScrollBar(HWND hwnd) {
    DWORD style = StyleOf(hwnd);
    if (!(style & WS_VSCROLL)) return false;
    // With LBS_DISABLENOSCROLL the bar stays even when everything fits; otherwise it shows only
    // when there are more items than rows.
    return (style & LBS_DISABLENOSCROLL) || Count(Data(hwnd)) > VisibleRows(hwnd);
}

void SetTop(HWND hwnd, int top) {
    auto* d = Data(hwnd);
    // Example: 10 items and 6 rows allow tops 0 to 4; with fewer items than rows, highest is 0.
    // Repaints only when the top actually moves.
    int highest = std::max(0, Count(d) - VisibleRows(hwnd));
    top = std::clamp(top, 0, highest);
    if (top != d->top) {
        d->top = top;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

// Scrolls as little as needed to show index. Example: top 0, 6 rows, index 8 sets top 3, making
// item 8 the bottom row. LB_ERR leaves the view alone.
void ScrollIntoView(HWND hwnd, int index) {
    auto* d = Data(hwnd);
    if (index < 0) return;
    int rows = VisibleRows(hwnd);
    if (index < d->top) SetTop(hwnd, index);
    else if (index >= d->top + rows) SetTop(hwnd, index - rows + 1);
}

// Visits every item once in a circle, starting just after `after` (from 0 when after is out of
// range), comparing by the user locale and ignoring case. Example: 5 items with after 3 checks 4,
// 0, 1, 2, 3. A prefix search for empty text matches the first item checked.
int Find(const ListBoxData* d, int after, std::u16string_view text, bool exact) {
    int n = Count(d);
    if (n == 0) return LB_ERR;
    int start = (after < 0 || after >= n) ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        std::u16string_view item = d->items[static_cast<std::size_t>(i)].text;
        bool match = exact ? item.size() == text.size() && CompareUserLocale(item, text, NORM_IGNORECASE) == 0
                           : item.size() >= text.size() &&
                                 CompareUserLocale(item.substr(0, text.size()), text, NORM_IGNORECASE) == 0;
        if (match) return i;
    }
    return LB_ERR;
}

void Select(HWND hwnd, int index) {
    auto* d = Data(hwnd);
    // Any index outside the list clears the selection. Sends no notification; callers acting for
    // the user notify themselves.
    d->current = (index >= 0 && index < Count(d)) ? index : LB_ERR;
    ScrollIntoView(hwnd, d->current);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// A selection made from the keyboard: notifies at once when it changed.
void SelectByKey(HWND hwnd, int index) {
    auto* d = Data(hwnd);
    if (Count(d) == 0) return;
    // Clamping lets Page Down, End and the like stop at the ends; an unchanged result sends
    // nothing.
    index = std::clamp(index, 0, Count(d) - 1);
    if (index == d->current) return;
    Select(hwnd, index);
    if (Notifies(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
}

// The item under a client point, or LB_ERR.
int ItemAt(HWND hwnd, int x, int y) {
    auto* d = Data(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    int inset = Inset(hwnd);
    // Points over the scroll bar column or the border are not over an item.
    int right = c.right - inset - (ShowsScrollBar(hwnd) ? kScrollBarSize : 0);
    if (x < inset || x >= right || y < inset || y >= c.bottom - inset) return LB_ERR;
    // Example: top 3, inset 2, height 16, y 40 gives 3 + 38 / 16 = 5; rows below the last item
    // answer LB_ERR.
    int index = d->top + (y - inset) / ItemHeight(hwnd);
    return index < Count(d) ? index : LB_ERR;
}

// The scroll bar's column along the right edge inside the border, the same strip that ItemAt and
// Paint leave out.
RECT BarRect(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    int inset = Inset(hwnd);
    return RECT{c.right - inset - kScrollBarSize, inset, c.right - inset, c.bottom - inset};
}

// Total items, rows per page and current top, as the scroll bar measures itself.
ScrollExtent Extent(HWND hwnd) { return ScrollExtent{Count(Data(hwnd)), VisibleRows(hwnd), Data(hwnd)->top}; }

void OnVScroll(HWND hwnd, WPARAM wParam) {
    auto* d = Data(hwnd);
    // A line step is one item and a page is one row fewer than the visible rows (at least 1), so
    // one row stays in view after paging; SetTop clamps the result.
    SetTop(hwnd, d->bar.Target(wParam, Extent(hwnd), 1, std::max(1, VisibleRows(hwnd) - 1)));
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DeviceContext* ctx = FindDC(dc);
    auto* d = Data(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    COLORREF text = PrepareControlColours(hwnd, dc, WM_CTLCOLORLISTBOX, GetSysColor(COLOR_WINDOW),
                                          enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    RECT c;
    GetClientRect(hwnd, &c);
    int inset = Inset(hwnd);
    if (HasBorder(hwnd)) DrawSunkenEdge(ctx->cr, c);
    RECT area{inset, inset, c.right - inset, c.bottom - inset};
    // The scroll bar is painted before the clip is set, since the clip covers only the item area.
    if (ShowsScrollBar(hwnd)) {
        area.right -= kScrollBarSize;
        d->bar.Paint(ctx->cr, BarRect(hwnd), Extent(hwnd));
    }
    auto font = FontOfWindow(hwnd);
    int height = MetricsOf(*font).height;
    cairo_save(ctx->cr);
    cairo_rectangle(ctx->cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    cairo_clip(ctx->cr);
    // Draws from top until the items run out or the area is full; a row cut by the bottom edge is
    // clipped.
    for (int i = d->top, y = area.top; i < Count(d) && y < area.bottom; ++i, y += height) {
        RECT row{area.left, y, area.right, y + height};
        COLORREF color = text;
        if (i == d->current) {
            FillRectColor(ctx->cr, row, GetSysColor(COLOR_HIGHLIGHT));
            color = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        DrawTextLine(ctx->cr, *font, d->items[static_cast<std::size_t>(i)].text, row.left + 2, y, color);
        // The focus rectangle marks the selected row, or row 0 when nothing is selected.
        if (d->focused && i == std::max(d->current, 0)) DrawDottedFocus(ctx->cr, row);
    }
    // A focused empty list still shows a one-row focus rectangle.
    if (d->focused && Count(d) == 0) DrawDottedFocus(ctx->cr, RECT{area.left, area.top, area.right, area.top + height});
    cairo_restore(ctx->cr);
    EndPaint(hwnd, &ps);
}

LRESULT AddItem(HWND hwnd, UINT message, WPARAM wParam, LPCWSTR text) {
    auto* d = Data(hwnd);
    Item item{text ? std::u16string(text) : std::u16string(), 0};
    std::size_t at;
    // Sorted adds use upper_bound, so an item equal to others when case is ignored goes after
    // them. Example: adding "b" to "a", "B", "c" puts it at index 2, after "B".
    if (message == LB_ADDSTRING && (StyleOf(hwnd) & LBS_SORT)) {
        auto it = std::upper_bound(d->items.begin(), d->items.end(), item, [](const Item& a, const Item& b) {
            return CompareUserLocale(a.text, b.text, NORM_IGNORECASE) < 0;
        });
        at = static_cast<std::size_t>(it - d->items.begin());
    } else if (message == LB_INSERTSTRING && static_cast<int>(wParam) >= 0) {
        at = static_cast<std::size_t>(static_cast<int>(wParam));
        if (at > d->items.size()) return LB_ERR;
    } else {
        at = d->items.size();
    }
    d->items.insert(d->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    // A selection at or after the new slot moves down one so it stays on the same item.
    if (d->current >= static_cast<int>(at)) d->current++;
    InvalidateRect(hwnd, nullptr, TRUE);
    return static_cast<LRESULT>(at);
}

LRESULT DeleteItem(HWND hwnd, int i) {
    auto* d = Data(hwnd);
    if (i < 0 || i >= Count(d)) return LB_ERR;
    d->items.erase(d->items.begin() + i);
    // Deleting the selected item clears the selection; a selection after it moves up one.
    if (d->current == i) d->current = LB_ERR;
    else if (d->current > i) d->current--;
    // Re-clamps top, since with fewer items the view may now run past the last item.
    SetTop(hwnd, d->top);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Answers the number of items left.
    return Count(d);
}

}  // namespace

bool PressListBoxScrollBar(HWND hwnd, int x, int y) {
    return ShowsScrollBar(hwnd) && Data(hwnd)->bar.Press(hwnd, BarRect(hwnd), Extent(hwnd), POINT{x, y});
}

bool ListBoxScrollBarHeld(HWND hwnd) { return Data(hwnd)->bar.Held(); }

int ListBoxItemAt(HWND hwnd, int x, int y) { return ItemAt(hwnd, x, y); }

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* d = Data(hwnd);
    // WPARAM is read as int so -1 and other negative indexes are rejected.
    auto valid = [d](WPARAM w) { return static_cast<int>(w) >= 0 && static_cast<int>(w) < Count(d); };
    auto at = [d](WPARAM w) -> Item& { return d->items[static_cast<std::size_t>(static_cast<int>(w))]; };
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        d->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        d->focused = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, LBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN: {
        int rows = VisibleRows(hwnd);
        // With no selection, Up and the paging keys count from row 0.
        int from = std::max(d->current, 0);
        switch (wParam) {
        // Down with nothing selected picks the first item rather than the second.
        case VK_DOWN: SelectByKey(hwnd, d->current < 0 ? 0 : d->current + 1); break;
        case VK_UP: SelectByKey(hwnd, from - 1); break;
        // The page keys move rows - 1 items; SelectByKey clamps the result to the list.
        case VK_NEXT: SelectByKey(hwnd, from + rows - 1); break;
        case VK_PRIOR: SelectByKey(hwnd, from - rows + 1); break;
        case VK_HOME: SelectByKey(hwnd, 0); break;
        case VK_END: SelectByKey(hwnd, Count(d) - 1); break;
        default: break;
        }
        return 0;
    }
    case WM_CHAR:
        // Control characters are skipped. The search starts after the current item, so pressing
        // the same letter again steps to the next item starting with it, wrapping around.
        if (wParam >= 32) {
            char16_t c = static_cast<char16_t>(wParam);
            int i = Find(d, d->current, std::u16string_view(&c, 1), false);
            if (i >= 0) SelectByKey(hwnd, i);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Coordinates are read as signed so points left of or above the client area stay negative.
        int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        if (PressListBoxScrollBar(hwnd, x, y)) return 0;
        SetFocus(hwnd);
        int i = ItemAt(hwnd, x, y);
        // A press starts tracking and captures the mouse so the moves and the release still arrive
        // here; a press below the items keeps the old selection.
        if (message == WM_LBUTTONDOWN) {
            d->tracking = true;
            d->selectionAtPress = d->current;
            SetCapture(hwnd);
            if (i >= 0) Select(hwnd, i);
        } else if (i >= 0) {
            Select(hwnd, i);
            if (Notifies(hwnd)) NotifyParent(hwnd, LBN_DBLCLK);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // While the scroll bar holds the button, moves go to it and not to item tracking.
        if (d->bar.Held()) {
            d->bar.Move(hwnd, BarRect(hwnd), Extent(hwnd), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        if (d->tracking) {
            int i = ItemAt(hwnd, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            // Dragging over items moves the selection without notifying; the parent hears once, on
            // release.
            if (i >= 0 && i != d->current) Select(hwnd, i);
        }
        return 0;
    case WM_LBUTTONUP:
        if (d->bar.Held()) {
            d->bar.Release(hwnd);
            return 0;
        }
        if (d->tracking) {
            d->tracking = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            // A click on the already selected item leaves selectionAtPress equal to current, so
            // nothing is sent.
            if (d->current != d->selectionAtPress && Notifies(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
        }
        return 0;
    case WM_VSCROLL:
        OnVScroll(hwnd, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        SetTop(hwnd, d->top + WheelLines(wParam));
        return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        return AddItem(hwnd, message, wParam, reinterpret_cast<LPCWSTR>(lParam));
    case LB_DELETESTRING:
        return DeleteItem(hwnd, static_cast<int>(wParam));
    case LB_RESETCONTENT:
        // Clears everything and returns to the top without notifying.
        d->items.clear();
        d->current = LB_ERR;
        d->top = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETCOUNT:
        return Count(d);
    case LB_GETCURSEL:
        return d->current;
    case LB_SETCURSEL:  // by code: no notification; -1 clears and answers LB_ERR
        if (!valid(wParam)) {
            Select(hwnd, LB_ERR);
            return LB_ERR;
        }
        Select(hwnd, static_cast<int>(wParam));
        return d->current;
    case LB_GETTEXT: {
        // The caller's buffer must hold the text plus its terminating NUL; the answer is the
        // length without it.
        if (!valid(wParam) || !lParam) return LB_ERR;
        const auto& text = at(wParam).text;
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = 0;
        return static_cast<LRESULT>(text.size());
    }
    case LB_GETTEXTLEN:
        return valid(wParam) ? static_cast<LRESULT>(at(wParam).text.size()) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid(wParam)) return LB_ERR;
        at(wParam).data = lParam;
        return LB_OKAY;
    case LB_GETITEMDATA:
        return valid(wParam) ? at(wParam).data : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        // wParam is the index to search after, so -1 starts from item 0; a null text searches for
        // the empty string.
        int i = Find(d, static_cast<int>(wParam), text ? std::u16string_view(text) : std::u16string_view(),
                     message == LB_FINDSTRINGEXACT);
        // LB_SELECTSTRING selects by code, so no notification follows.
        if (message == LB_SELECTSTRING && i >= 0) Select(hwnd, i);
        return i;
    }
    case LB_GETTOPINDEX:
        return d->top;
    case LB_SETTOPINDEX:
        // Out-of-range indexes are refused; valid ones are still clamped by SetTop, so the top may
        // end lower than asked.
        if (!valid(wParam)) return LB_ERR;
        SetTop(hwnd, static_cast<int>(wParam));
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        return ItemHeight(hwnd);
    case WM_ERASEBKGND:
        // Answers 1 to report the background as erased, leaving all drawing to Paint.
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::ui
