// Combo boxes: simple, drop-down (with an edit) and drop-down list; sorted lists (ignoring case);
// item data that follows its item; CBN_SELCHANGE for selections a person makes (never for
// CB_SETCURSEL) and CBN_EDITCHANGE for typing in the edit (never for text set by code).
// The open drop-down list holds the mouse capture, so it sees every click: one outside it closes
// the list like Escape and then reaches the window under the pointer as usual.
#include <algorithm>

#include "../core/internal.h"
#include "../non_client/non_client.h"
#include "list_box_mouse.h"
#include "paint_helpers.h"
#include "wintext.h"

namespace platform::ui {
namespace {

constexpr int kEditId = 1001;

struct Item {
    std::u16string text;
    LONG_PTR data = 0;
};

struct ComboData : ControlData {
    std::vector<Item> items;
    int current = CB_ERR;
    bool dropped = false;
    bool focused = false;
    bool settingEdit = false;  // text set by code: no CBN_EDITCHANGE
    HWND edit = nullptr;
    HWND list = nullptr;  // the drop-down popup, or the list always shown under a CBS_SIMPLE edit
};

ComboData* Data(HWND hwnd) { return EnsureControl<ComboData>(hwnd); }
UINT Kind(HWND hwnd) { return StyleOf(hwnd) & 3; }
bool HasEdit(HWND hwnd) { return Kind(hwnd) != CBS_DROPDOWNLIST; }
bool IsSimple(HWND hwnd) { return Kind(hwnd) == CBS_SIMPLE; }

// Private messages the list sends its combo box.
constexpr UINT kListPicked = WM_USER + 0x7F0;     // a click released over an item
constexpr UINT kListOutside = WM_USER + 0x7F1;    // a press outside the open list: wParam the
                                                  // message and its key flags, lParam the screen point

}  // namespace

bool ClosesOpenList(const MSG* msg) {
    return msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
}

namespace {

// The combo box a list belongs to. A popup's owner is the dialog, so the combo box keeps its
// handle with the list.
HWND ComboOfList(HWND list) { return reinterpret_cast<HWND>(GetWindowLongPtrW(list, GWLP_USERDATA)); }

// The combo box's list: a list box that leaves the focus where it is and reports a click on an
// item to its combo box, which decides what the click means. Its scroll bar works as a list
// box's does and never picks an item.
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (PressListBoxScrollBar(hwnd, x, y)) return 0;
        POINT screen{x, y};
        ClientToScreen(hwnd, &screen);
        RECT frame;
        GetWindowRect(hwnd, &frame);
        if (screen.x < frame.left || screen.y < frame.top || screen.x >= frame.right || screen.y >= frame.bottom) {
            if (HWND combo = ComboOfList(hwnd))
                SendMessageW(combo, kListOutside, MAKEWPARAM(message, LOWORD(wParam)), MAKELPARAM(screen.x, screen.y));
            return 0;
        }
        int index = ListBoxItemAt(hwnd, x, y);
        if (index >= 0) ListBoxProc(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        return 0;
    }
    case WM_LBUTTONUP: {
        if (ListBoxScrollBarHeld(hwnd)) return ListBoxProc(hwnd, message, wParam, lParam);
        // Only a release over an item picks it: the one that ends the press opening the list
        // falls on the combo box and leaves the list open.
        int index = ListBoxItemAt(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        HWND combo = ComboOfList(hwnd);
        if (index >= 0 && combo) SendMessageW(combo, kListPicked, static_cast<WPARAM>(index), 0);
        return 0;
    }
    case WM_GETDLGCODE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_KEYDOWN:
    case WM_CHAR:
        return 0;
    default:
        return ListBoxProc(hwnd, message, wParam, lParam);
    }
}

LPCWSTR ComboListClass() {
    static const bool registered = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = ComboListProc;
        c.lpszClassName = u"ComboLBox";
        return RegisterClassExW(&c) != 0;
    }();
    (void)registered;
    return u"ComboLBox";
}

// Fills the list with the combo box's items and highlights the current one.
void SyncList(HWND hwnd) {
    auto* d = Data(hwnd);
    if (!d->list) return;
    SendMessageW(d->list, LB_RESETCONTENT, 0, 0);
    for (const auto& item : d->items) SendMessageW(d->list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
    SendMessageW(d->list, LB_SETCURSEL, static_cast<WPARAM>(d->current), 0);
}

void StoreText(HWND hwnd, const std::u16string& text) {
    auto w = FindWindowRecord(hwnd);
    std::lock_guard lock(WindowLock());
    w->text = text;
}

void ShowCurrentText(HWND hwnd) {
    auto* d = Data(hwnd);
    std::u16string text = d->current >= 0 ? d->items[static_cast<std::size_t>(d->current)].text : std::u16string();
    StoreText(hwnd, text);
    if (d->edit) {
        d->settingEdit = true;
        SetWindowTextW(d->edit, text.c_str());
        SendMessageW(d->edit, EM_SETSEL, 0, -1);
        d->settingEdit = false;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    if (d->list) SendMessageW(d->list, LB_SETCURSEL, static_cast<WPARAM>(d->current), 0);
}

int Find(HWND hwnd, int after, std::u16string_view text, bool exact) {
    auto* d = Data(hwnd);
    int n = static_cast<int>(d->items.size());
    if (n == 0) return CB_ERR;
    int start = (after < 0 || after >= n) ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        const auto& item = d->items[static_cast<std::size_t>(i)].text;
        if (exact ? (item.size() == text.size() && CompareUserLocale(item, text, NORM_IGNORECASE) == 0)
                  : (item.size() >= text.size() && CompareUserLocale(std::u16string_view(item).substr(0, text.size()), text, NORM_IGNORECASE) == 0))
            return i;
    }
    return CB_ERR;
}

// A selection a person made: shows it and tells the parent.
void SelectByUser(HWND hwnd, int index) {
    auto* d = Data(hwnd);
    if (index < 0 || index >= static_cast<int>(d->items.size()) || index == d->current) return;
    d->current = index;
    ShowCurrentText(hwnd);
    NotifyParent(hwnd, CBN_SELCHANGE);
}

void PlaceDropList(HWND hwnd) {
    auto* d = Data(hwnd);
    RECT r;
    GetWindowRect(hwnd, &r);
    constexpr DWORD kStyle = WS_POPUP | WS_BORDER | WS_VSCROLL;
    int rows = std::clamp(static_cast<int>(d->items.size()), 1, 8);
    // Room for every row inside the list's own edge (2 pixels a side) and the popup's frame, so
    // a short list shows all its items without a scroll bar.
    int height = rows * MetricsOf(*FontOfWindow(hwnd)).height + 4 + 2 * FrameOf(kStyle, 0, false).border;
    // Directly below the box, or directly above it when the work area has no room below.
    int top = r.bottom;
    MONITORINFO monitor{sizeof monitor};
    if (GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor) && top + height > monitor.rcWork.bottom &&
        r.top - height >= monitor.rcWork.top)
        top = r.top - height;
    if (!d->list) {
        d->list = CreateWindowExW(0, ComboListClass(), u"", kStyle, r.left, top,
                                  r.right - r.left, height, hwnd, nullptr, nullptr, nullptr);
        if (!d->list) return;
        SetWindowLongPtrW(d->list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hwnd));
        SendMessageW(d->list, WM_SETFONT, SendMessageW(hwnd, WM_GETFONT, 0, 0), FALSE);
    }
    MoveWindow(d->list, r.left, top, r.right - r.left, height, FALSE);
}

// Opens or closes the drop-down list. Closing with `accept` takes the highlighted item (a person's
// choice: CBN_SELCHANGE when it differs, then CBN_SELENDOK); closing without it keeps the
// selection (CBN_SELENDCANCEL).
void Drop(HWND hwnd, bool open, bool accept = false) {
    auto* d = Data(hwnd);
    if (IsSimple(hwnd) || d->dropped == open) return;
    if (open) {
        NotifyParent(hwnd, CBN_DROPDOWN);
        PlaceDropList(hwnd);
        SyncList(hwnd);
        d->dropped = true;
        if (d->list) {
            ShowWindow(d->list, SW_SHOWNA);
            SetCapture(d->list);  // every click now comes to the list, wherever it falls
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    d->dropped = false;
    int picked = d->list ? static_cast<int>(SendMessageW(d->list, LB_GETCURSEL, 0, 0)) : CB_ERR;
    if (d->list) {
        if (GetCapture() == d->list) ReleaseCapture();
        ShowWindow(d->list, SW_HIDE);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    if (accept) {
        SelectByUser(hwnd, picked);
        NotifyParent(hwnd, CBN_SELENDOK);
    } else {
        NotifyParent(hwnd, CBN_SELENDCANCEL);
    }
    NotifyParent(hwnd, CBN_CLOSEUP);
}

// The window a click at a screen point lands on, found the way the display driver finds it: the
// last-made visible top-level window there (the open list aside), then its deepest visible child;
// a disabled child leaves the click to its parent.
HWND WindowAtPoint(POINT screen, HWND except) {
    auto inside = [&](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
    };
    auto tops = TopLevelWindows();
    HWND at = nullptr;
    for (auto it = tops.rbegin(); it != tops.rend() && !at; ++it)
        if (*it != except && IsWindowVisible(*it) && inside(*it)) at = *it;
    for (HWND c = at ? GetWindow(at, GW_CHILD) : nullptr; c;) {
        if (IsWindowVisible(c) && inside(c)) {
            if (!IsWindowEnabled(c)) break;
            at = c;
            c = GetWindow(c, GW_CHILD);
        } else {
            c = GetWindow(c, GW_HWNDNEXT);
        }
    }
    return at;
}

// A press outside the open list closes it keeping the selection, then goes on to the window under
// the pointer, unless that is the combo box itself, whose click would open the list again (a press
// on a frame or caption only closes the list).
void ClickOutsideList(HWND hwnd, UINT message, WPARAM keys, POINT screen) {
    auto* d = Data(hwnd);
    if (!d->dropped) return;
    HWND target = WindowAtPoint(screen, d->list);
    POINT client = screen;
    Drop(hwnd, false);
    HWND focus = GetFocus();
    if (target == hwnd && focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
    if (!target || target == hwnd || !IsWindow(target)) return;
    ScreenToClient(target, &client);
    RECT c;
    GetClientRect(target, &c);
    if (client.x >= 0 && client.y >= 0 && client.x < c.right && client.y < c.bottom)
        PostMessageW(target, message, keys, MAKELPARAM(client.x, client.y));
}

// Moves the highlight in the open list; the selection changes only when the list closes.
void MoveHighlight(HWND hwnd, int index) {
    auto* d = Data(hwnd);
    int n = static_cast<int>(d->items.size());
    if (!d->list || n == 0) return;
    SendMessageW(d->list, LB_SETCURSEL, static_cast<WPARAM>(std::clamp(index, 0, n - 1)), 0);
}

void LayoutEdit(HWND hwnd) {
    auto* d = Data(hwnd);
    if (!d->edit) return;
    RECT c;
    GetClientRect(hwnd, &c);
    if (IsSimple(hwnd)) {
        int line = MetricsOf(*FontOfWindow(hwnd)).height + 8;
        MoveWindow(d->edit, 3, 3, std::max<int>(0, c.right - 6), std::max<int>(0, line - 6), FALSE);
        if (d->list) MoveWindow(d->list, 0, line, c.right, std::max<int>(0, c.bottom - line), FALSE);
        return;
    }
    MoveWindow(d->edit, 3, 3, std::max<int>(0, c.right - 20), std::max<int>(0, c.bottom - 6), FALSE);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DeviceContext* ctx = FindDC(dc);
    auto* d = Data(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    bool enabled = IsWindowEnabled(hwnd);
    FillRectColor(ctx->cr, c, enabled ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
    DrawSunkenEdge(ctx->cr, c);
    if (IsSimple(hwnd)) {
        // The list below paints itself; this draws the frame around the edit line.
        c.bottom = std::min<LONG>(c.bottom, MetricsOf(*FontOfWindow(hwnd)).height + 8);
        FillRectColor(ctx->cr, c, enabled ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
        DrawSunkenEdge(ctx->cr, c);
        EndPaint(hwnd, &ps);
        return;
    }
    RECT button{c.right - 19, 2, c.right - 2, c.bottom - 2};
    FillRectColor(ctx->cr, button, GetSysColor(COLOR_BTNFACE));
    DrawRaisedEdge(ctx->cr, button, d->dropped);
    double cx = (button.left + button.right) / 2.0, cy = (button.top + button.bottom) / 2.0;
    SetSourceColor(ctx->cr, enabled ? 0 : GetSysColor(COLOR_GRAYTEXT));
    cairo_move_to(ctx->cr, cx - 3.5, cy - 1.5);
    cairo_line_to(ctx->cr, cx + 3.5, cy - 1.5);
    cairo_line_to(ctx->cr, cx, cy + 2);
    cairo_close_path(ctx->cr);
    cairo_fill(ctx->cr);
    if (!HasEdit(hwnd)) {
        auto font = FontOfWindow(hwnd);
        std::u16string text = WindowText(hwnd);
        SIZE s = MeasureText(*font, text);
        RECT field{3, 3, button.left - 1, c.bottom - 3};
        COLORREF color = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
        if (d->focused && !d->dropped) {
            FillRectColor(ctx->cr, field, GetSysColor(COLOR_HIGHLIGHT));
            color = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        DrawTextLine(ctx->cr, *font, text, 5, (c.bottom - s.cy) / 2.0, color);
        if (d->focused) DrawDottedFocus(ctx->cr, field);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* d = Data(hwnd);
    switch (message) {
    case WM_CREATE: {
        // The template height includes the drop-down list; the box itself is one line high.
        auto w = FindWindowRecord(hwnd);
        if (IsSimple(hwnd)) {
            d->list = CreateWindowExW(0, ComboListClass(), u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 0, 0,
                                      10, 10, hwnd, nullptr, nullptr, nullptr);
            if (d->list) SetWindowLongPtrW(d->list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hwnd));
        } else {
            std::lock_guard lock(WindowLock());
            w->rect.bottom = w->rect.top + MetricsOf(*DefaultGuiFont()).height + 8;
        }
        if (HasEdit(hwnd)) {
            DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
            d->edit = CreateWindowExW(0, WC_EDITW, u"", editStyle, 0, 0, 10, 10, hwnd,
                                      reinterpret_cast<HMENU>(static_cast<LONG_PTR>(kEditId)), nullptr, nullptr);
            LayoutEdit(hwnd);
        }
        return 0;
    }
    case WM_SETFONT: {
        DefWindowProcW(hwnd, message, wParam, lParam);
        auto w = FindWindowRecord(hwnd);
        auto font = FontOfWindow(hwnd);
        if (!IsSimple(hwnd)) {
            std::lock_guard lock(WindowLock());
            w->rect.bottom = w->rect.top + MetricsOf(*font).height + 8;
        }
        if (d->edit) SendMessageW(d->edit, WM_SETFONT, wParam, lParam);
        if (d->list) SendMessageW(d->list, WM_SETFONT, wParam, lParam);
        LayoutEdit(hwnd);
        return 0;
    }
    case WM_SIZE:
        LayoutEdit(hwnd);
        return 0;
    case WM_GETDLGCODE: {
        // The open list takes Return (to pick) and Escape (to close) before the dialog does.
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (d->dropped && ClosesOpenList(reinterpret_cast<const MSG*>(lParam))) code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == d->edit && d->edit) {
            switch (HIWORD(wParam)) {
            case EN_CHANGE:
                StoreText(hwnd, WindowText(d->edit));
                if (!d->settingEdit) {
                    NotifyParent(hwnd, CBN_EDITUPDATE);
                    NotifyParent(hwnd, CBN_EDITCHANGE);
                }
                break;
            case EN_SETFOCUS:
                d->focused = true;
                NotifyParent(hwnd, CBN_SETFOCUS);
                break;
            case EN_KILLFOCUS:
                d->focused = false;
                Drop(hwnd, false);
                NotifyParent(hwnd, CBN_KILLFOCUS);
                break;
            default: break;
            }
        }
        return 0;
    case WM_SETFOCUS:
        if (d->edit) {
            SetFocus(d->edit);
            SendMessageW(d->edit, EM_SETSEL, 0, -1);
            return 0;
        }
        d->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (d->edit && reinterpret_cast<HWND>(wParam) == d->edit) return 0;
        d->focused = false;
        Drop(hwnd, false);
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case kListPicked:
        if (d->dropped) {
            SendMessageW(d->list, LB_SETCURSEL, wParam, 0);
            Drop(hwnd, false, true);
        } else if (IsSimple(hwnd)) {
            SelectByUser(hwnd, static_cast<int>(wParam));
        }
        return 0;
    case kListOutside:
        ClickOutsideList(hwnd, LOWORD(wParam), HIWORD(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_DESTROY:
        if (d->list && !IsSimple(hwnd)) DestroyWindow(d->list);
        d->list = nullptr;
        return 0;
    case WM_KEYDOWN: {
        int n = static_cast<int>(d->items.size());
        if (d->dropped) {
            int at = static_cast<int>(SendMessageW(d->list, LB_GETCURSEL, 0, 0));
            switch (wParam) {
            case VK_DOWN:
                if (GetKeyState(VK_MENU) < 0) Drop(hwnd, false, true);
                else MoveHighlight(hwnd, at < 0 ? 0 : at + 1);
                break;
            case VK_UP: MoveHighlight(hwnd, at <= 0 ? 0 : at - 1); break;
            case VK_HOME: MoveHighlight(hwnd, 0); break;
            case VK_END: MoveHighlight(hwnd, n - 1); break;
            case VK_F4: case VK_RETURN: Drop(hwnd, false, true); break;
            case VK_ESCAPE: Drop(hwnd, false); break;
            default: break;
            }
            return 0;
        }
        switch (wParam) {
        case VK_DOWN:
            if (GetKeyState(VK_MENU) < 0) Drop(hwnd, !d->dropped);
            else SelectByUser(hwnd, d->current < 0 ? 0 : std::min(d->current + 1, n - 1));
            break;
        case VK_UP: SelectByUser(hwnd, d->current <= 0 ? 0 : d->current - 1); break;
        case VK_HOME: if (!d->edit) SelectByUser(hwnd, 0); break;
        case VK_END: if (!d->edit) SelectByUser(hwnd, n - 1); break;
        case VK_F4: Drop(hwnd, !d->dropped); break;
        default: break;
        }
        return 0;
    }
    case WM_CHAR:
        if (!d->edit && wParam >= 32) {
            char16_t c = static_cast<char16_t>(wParam);
            SelectByUser(hwnd, Find(hwnd, d->current, std::u16string_view(&c, 1), false));
        }
        return 0;
    case WM_MOUSEWHEEL:  // the open list scrolls; the wheel reaches it from the box or its edit
        if ((d->dropped || IsSimple(hwnd)) && d->list) return SendMessageW(d->list, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:  // opens the list, or closes an open one like Escape
        SetFocus(hwnd);
        Drop(hwnd, !d->dropped);
        return 0;
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        std::u16string value = text ? text : u"";
        if (d->edit) {
            d->settingEdit = true;
            SetWindowTextW(d->edit, value.c_str());
            d->settingEdit = false;
            StoreText(hwnd, value);
            return TRUE;
        }
        int i = Find(hwnd, -1, value, true);
        if (i < 0) return CB_ERR;
        d->current = i;
        ShowCurrentText(hwnd);
        return TRUE;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        Item item{text ? std::u16string(text) : std::u16string(), 0};
        std::size_t at;
        if (message == CB_ADDSTRING && (StyleOf(hwnd) & CBS_SORT)) {
            auto it = std::upper_bound(d->items.begin(), d->items.end(), item, [](const Item& a, const Item& b) {
                return CompareUserLocale(a.text, b.text, NORM_IGNORECASE) < 0;
            });
            at = static_cast<std::size_t>(it - d->items.begin());
        } else if (message == CB_INSERTSTRING && static_cast<int>(wParam) >= 0) {
            at = static_cast<std::size_t>(wParam);
            if (at > d->items.size()) return CB_ERR;
        } else {
            at = d->items.size();
        }
        d->items.insert(d->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        if (d->current >= static_cast<int>(at)) d->current++;
        SyncList(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(at);
    }
    case CB_DELETESTRING: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(d->items.size())) return CB_ERR;
        d->items.erase(d->items.begin() + i);
        if (d->current == i) {
            d->current = CB_ERR;
            if (!d->edit) ShowCurrentText(hwnd);
        } else if (d->current > i) {
            d->current--;
        }
        SyncList(hwnd);
        return static_cast<LRESULT>(d->items.size());
    }
    case CB_RESETCONTENT:
        d->items.clear();
        d->current = CB_ERR;
        SyncList(hwnd);
        ShowCurrentText(hwnd);
        return CB_OKAY;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(d->items.size());
    case CB_GETCURSEL:
        return d->current;
    case CB_SETCURSEL: {  // by code: no notification
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(d->items.size())) {
            d->current = CB_ERR;
            ShowCurrentText(hwnd);
            return CB_ERR;
        }
        d->current = i;
        ShowCurrentText(hwnd);
        return i;
    }
    case CB_GETLBTEXT: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(d->items.size()) || !lParam) return CB_ERR;
        const auto& text = d->items[static_cast<std::size_t>(i)].text;
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = 0;
        return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(d->items.size())) return CB_ERR;
        return static_cast<LRESULT>(d->items[static_cast<std::size_t>(i)].text.size());
    }
    case CB_SETITEMDATA: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(d->items.size())) return CB_ERR;
        d->items[static_cast<std::size_t>(i)].data = lParam;
        return CB_OKAY;
    }
    case CB_GETITEMDATA: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(d->items.size())) return CB_ERR;
        return d->items[static_cast<std::size_t>(i)].data;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        return Find(hwnd, static_cast<int>(wParam), text ? std::u16string_view(text) : std::u16string_view(),
                    message == CB_FINDSTRINGEXACT);
    }
    case CB_SELECTSTRING: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        int i = Find(hwnd, static_cast<int>(wParam), text ? std::u16string_view(text) : std::u16string_view(), false);
        if (i >= 0) {
            d->current = i;
            ShowCurrentText(hwnd);
        }
        return i;
    }
    case CB_SHOWDROPDOWN:  // closing by code keeps the selection
        Drop(hwnd, wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return d->dropped ? TRUE : FALSE;
    case CB_SETEDITSEL:
        if (!d->edit) return CB_ERR;
        SendMessageW(d->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                     static_cast<LPARAM>(static_cast<SHORT>(HIWORD(lParam))));
        return TRUE;
    case CB_GETEDITSEL:
        return d->edit ? SendMessageW(d->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_LIMITTEXT:
        if (d->edit) SendMessageW(d->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::ui
