// Edit controls: single and multi-line, password characters, read-only, limits, selection, and
// EN_CHANGE at the moments the platform sends it (typing, EM_REPLACESEL, and SetWindowText on a
// single-line edit; never for SetWindowText on a multi-line edit). A click puts the caret at the
// character under the pointer, measured the way the text is painted; shift+click and a drag with
// the left button extend the selection from its anchor. A multi-line edit keeps the caret's line in
// view, and with WS_VSCROLL shows a vertical bar (greyed while everything fits); the bar, the
// wheel and WM_VSCROLL scroll its lines.
#include <algorithm>

#include "../core/internal.h"
#include "edit_lines.h"
#include "paint_helpers.h"
#include "scroll_bar.h"

namespace platform::ui {
namespace {

constexpr std::size_t kNoLimit = 0x7FFFFFFE;

struct EditData : ControlData {
    std::size_t selStart = 0;
    std::size_t selEnd = 0;  // the caret
    std::size_t anchor = 0;
    std::size_t limit = kNoLimit;
    char16_t passwordChar = 0;
    bool modified = false;
    bool focused = false;
    bool dragging = false;  // left button held since a press in the edit
    int scrollX = 0;        // a single-line edit's text scrolled sideways by this many pixels
    int top = 0;            // a multi-line edit's first line in view
    ScrollBar bar{true};
};

EditData* Data(HWND hwnd) { return EnsureControl<EditData>(hwnd); }

void StoreText(HWND hwnd, std::u16string text) {
    auto w = FindWindowRecord(hwnd);
    std::lock_guard lock(WindowLock());
    w->text = std::move(text);
}

bool IsMultiLine(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }

int Inset(HWND hwnd) {
    return ((StyleOf(hwnd) & WS_BORDER) || (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) ? 3 : 1;
}

bool HasBar(HWND hwnd) { return IsMultiLine(hwnd) && (StyleOf(hwnd) & WS_VSCROLL); }
int BarWidth(HWND hwnd) { return HasBar(hwnd) ? kScrollBarSize : 0; }

// The lines as shown: a multi-line edit wraps words at its width unless it scrolls sideways.
std::vector<EditLine> Lines(HWND hwnd, const std::u16string& shown) {
    if (!IsMultiLine(hwnd)) return {EditLine{0, shown.size()}};
    auto font = FontOfWindow(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    int wrap = (StyleOf(hwnd) & ES_AUTOHSCROLL) ? 0 : std::max<int>(1, c.right - 2 * Inset(hwnd) - 3 - BarWidth(hwnd));
    return LayoutEditLines(shown, wrap, [&](std::u16string_view run) { return static_cast<int>(MeasureText(*font, run).cx); });
}

// The character boundary of `line` nearest to `x` pixels from the line's start; past the end of
// the line, its end. Widths grow with the prefix, so a binary search finds it.
std::size_t CharAtX(HWND hwnd, const std::u16string& text, const EditLine& line, int x) {
    auto font = FontOfWindow(hwnd);
    std::u16string_view view(text);
    auto width = [&](std::size_t k) { return static_cast<int>(MeasureText(*font, view.substr(line.start, k)).cx); };
    // The first k whose character's middle lies right of x: the caret goes before that character.
    std::size_t low = 0, high = line.length;
    while (low < high) {
        std::size_t k = low + (high - low) / 2;
        if (x < (width(k) + width(k + 1) + 1) / 2) high = k;
        else low = k + 1;
    }
    return line.start + low;
}

// The text as painted: password characters in place of the real ones.
std::u16string ShownText(HWND hwnd) {
    std::u16string shown = WindowText(hwnd);
    if (char16_t mask = Data(hwnd)->passwordChar) shown.assign(shown.size(), mask);
    return shown;
}

// The moving end of the selection (where the caret is drawn and where keys move from).
std::size_t CaretOf(const EditData* d) {
    if (d->selStart != d->selEnd && d->anchor == d->selEnd) return d->selStart;
    return d->selEnd;
}

// How far a single-line edit's text is scrolled sideways: no further than the text needs, and
// enough to keep the caret in view. Painting and clicks both place the text by it.
int SideScroll(HWND hwnd, const std::u16string& shown) {
    auto* d = Data(hwnd);
    auto font = FontOfWindow(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    int room = std::max(0, static_cast<int>(c.right) - 2 * Inset(hwnd) - 3);
    std::u16string_view view(shown);
    int full = MeasureText(*font, view).cx;
    int caret = MeasureText(*font, view.substr(0, std::min(CaretOf(d), shown.size()))).cx;
    d->scrollX = std::clamp(d->scrollX, 0, std::max(0, full - room));
    if (caret - d->scrollX > room) d->scrollX = caret - room;
    if (caret < d->scrollX) d->scrollX = caret;
    return d->scrollX;
}

int LineHeight(HWND hwnd) { return std::max(1, MetricsOf(*FontOfWindow(hwnd)).height); }

// The lines a multi-line edit shows whole (one at least).
int RowsInView(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    return std::max(1, static_cast<int>(c.bottom - 2 * Inset(hwnd)) / LineHeight(hwnd));
}

RECT BarRect(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    const int inset = Inset(hwnd) - 1;  // inside the sunken edge
    return RECT{c.right - inset - kScrollBarSize, inset, c.right - inset, c.bottom - inset};
}

ScrollExtent Extent(HWND hwnd) {
    return ScrollExtent{static_cast<int>(Lines(hwnd, ShownText(hwnd)).size()), RowsInView(hwnd), Data(hwnd)->top};
}

void ScrollTo(HWND hwnd, int top) {
    auto* d = Data(hwnd);
    top = std::clamp(top, 0, Extent(hwnd).Last());
    if (top == d->top) return;
    d->top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Brings the caret's line into view, the least scroll that does.
void ScrollCaretIntoView(HWND hwnd) {
    if (!IsMultiLine(hwnd)) return;
    auto* d = Data(hwnd);
    const int line = static_cast<int>(LineOfChar(Lines(hwnd, ShownText(hwnd)), CaretOf(d)));
    const int rows = RowsInView(hwnd);
    if (line < d->top) ScrollTo(hwnd, line);
    else if (line >= d->top + rows) ScrollTo(hwnd, line - rows + 1);
}

// The character boundary under a client point: the line from y (clamped to the first and last
// line), the character from x.
std::size_t CharAtPoint(HWND hwnd, int x, int y) {
    std::u16string shown = ShownText(hwnd);
    int inset = Inset(hwnd), left = inset + 1;
    if (!IsMultiLine(hwnd)) return CharAtX(hwnd, shown, EditLine{0, shown.size()}, x - left + SideScroll(hwnd, shown));
    auto lines = Lines(hwnd, shown);
    std::size_t row = static_cast<std::size_t>(Data(hwnd)->top) + (y < inset ? 0 : static_cast<std::size_t>((y - inset) / LineHeight(hwnd)));
    return CharAtX(hwnd, shown, lines[std::min(row, lines.size() - 1)], x - left);
}

void Changed(HWND hwnd) {
    Data(hwnd)->modified = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection with `insert` as typing does; false (and a beep) when the limit or the
// control's rules refuse it.
bool ReplaceSelection(HWND hwnd, std::u16string insert, bool typed) {
    auto* d = Data(hwnd);
    std::u16string text = WindowText(hwnd);
    std::size_t a = std::min(d->selStart, text.size()), b = std::min(d->selEnd, text.size());
    if (a > b) std::swap(a, b);
    DWORD style = StyleOf(hwnd);
    if (style & ES_UPPERCASE)
        for (auto& c : insert) c = ToUpperW(c);
    if (style & ES_LOWERCASE)
        for (auto& c : insert) c = ToLowerW(c);
    if (!IsMultiLine(hwnd)) std::erase_if(insert, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    std::size_t newLength = text.size() - (b - a) + insert.size();
    if (newLength > d->limit && newLength > text.size() - (b - a)) {
        // The limit applies to what is typed or inserted, never to text set by code.
        std::size_t room = d->limit > text.size() - (b - a) ? d->limit - (text.size() - (b - a)) : 0;
        if (room == 0 || typed) {
            MessageBeep(0);
            NotifyParent(hwnd, EN_MAXTEXT);
            return false;
        }
        insert.resize(room);
    }
    text.replace(a, b - a, insert);
    StoreText(hwnd, std::move(text));
    d->selStart = d->selEnd = d->anchor = a + insert.size();
    ScrollCaretIntoView(hwnd);
    Changed(hwnd);
    return true;
}

void SetSelection(HWND hwnd, long start, long end) {
    auto* d = Data(hwnd);
    std::size_t length = WindowText(hwnd).size();
    if (start == -1) {  // remove the selection, keep the caret
        d->selStart = d->anchor = d->selEnd;
    } else {
        auto clamp = [&](long v) { return v < 0 ? length : std::min<std::size_t>(static_cast<std::size_t>(v), length); };
        std::size_t s = clamp(start), e = clamp(end);
        d->anchor = s;
        d->selStart = std::min(s, e);
        d->selEnd = std::max(s, e);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

void MoveCaret(HWND hwnd, std::size_t to, bool extend) {
    auto* d = Data(hwnd);
    if (extend) {
        d->selStart = std::min(d->anchor, to);
        d->selEnd = std::max(d->anchor, to);
    } else {
        d->selStart = d->selEnd = d->anchor = to;
    }
    ScrollCaretIntoView(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The combo box whose edit this is, if it is one.
HWND ComboOf(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    char16_t cls[16];
    return parent && GetClassNameW(parent, cls, 16) && std::u16string_view(cls) == WC_COMBOBOXW ? parent : nullptr;
}

bool ListOpen(HWND combo) { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

void OnKeyDown(HWND hwnd, WPARAM vk) {
    auto* d = Data(hwnd);
    std::size_t length = WindowText(hwnd).size();
    bool shift = GetKeyState(VK_SHIFT) < 0;
    std::size_t caret = CaretOf(d);
    // A combo box's edit leaves the list keys to its combo box, and Return and Escape while its
    // list is open.
    if (HWND combo = ComboOf(hwnd); combo && (vk == VK_UP || vk == VK_DOWN || vk == VK_F4 || vk == VK_PRIOR ||
                                              vk == VK_NEXT || ((vk == VK_RETURN || vk == VK_ESCAPE) && ListOpen(combo)))) {
        SendMessageW(combo, WM_KEYDOWN, vk, 0);
        return;
    }
    if (IsMultiLine(hwnd) && (vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END)) {
        std::u16string text = WindowText(hwnd);
        auto lines = Lines(hwnd, text);
        std::size_t at = LineOfChar(lines, caret);
        const EditLine& line = lines[at];
        if (vk == VK_HOME) return MoveCaret(hwnd, line.start, shift);
        if (vk == VK_END) return MoveCaret(hwnd, line.start + line.length, shift);
        if ((vk == VK_UP && at == 0) || (vk == VK_DOWN && at + 1 >= lines.size())) return;
        int x = MeasureText(*FontOfWindow(hwnd), std::u16string_view(text).substr(line.start, caret - line.start)).cx;
        return MoveCaret(hwnd, CharAtX(hwnd, text, lines[vk == VK_UP ? at - 1 : at + 1], x), shift);
    }
    switch (vk) {
    case VK_LEFT: MoveCaret(hwnd, caret > 0 ? caret - 1 : 0, shift); break;
    case VK_RIGHT: MoveCaret(hwnd, std::min(caret + 1, length), shift); break;
    case VK_HOME: MoveCaret(hwnd, 0, shift); break;
    case VK_END: MoveCaret(hwnd, length, shift); break;
    case VK_DELETE:
        if (StyleOf(hwnd) & ES_READONLY) break;
        if (d->selStart == d->selEnd) {
            if (d->selEnd >= length) break;
            d->selEnd++;
        }
        ReplaceSelection(hwnd, u"", true);
        break;
    default: break;
    }
}

void OnChar(HWND hwnd, char16_t c) {
    auto* d = Data(hwnd);
    DWORD style = StyleOf(hwnd);
    if (c == 1) {  // Ctrl+A
        SetSelection(hwnd, 0, -1);
        return;
    }
    if (c == 3) {
        SendMessageW(hwnd, WM_COPY, 0, 0);
        return;
    }
    if (c == 22) {
        SendMessageW(hwnd, WM_PASTE, 0, 0);
        return;
    }
    if (c == 24) {
        SendMessageW(hwnd, WM_CUT, 0, 0);
        return;
    }
    if (style & ES_READONLY) {
        MessageBeep(0);
        return;
    }
    if (c == 8) {
        if (d->selStart == d->selEnd) {
            if (d->selStart == 0) return;
            d->selStart--;
        }
        ReplaceSelection(hwnd, u"", true);
        return;
    }
    if (c == u'\r') {
        if (IsMultiLine(hwnd)) ReplaceSelection(hwnd, u"\r\n", true);
        return;
    }
    if (c < 32 && c != u'\t') return;
    if (c == u'\t' && !IsMultiLine(hwnd)) return;
    if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) {
        MessageBeep(0);
        return;
    }
    ReplaceSelection(hwnd, std::u16string(1, c), true);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DeviceContext* ctx = FindDC(dc);
    auto* d = Data(hwnd);
    DWORD style = StyleOf(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    bool grey = !enabled || (style & ES_READONLY);
    COLORREF text = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    text = PrepareControlColours(hwnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                 grey ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW), text);
    RECT c;
    GetClientRect(hwnd, &c);
    bool border = (style & WS_BORDER) || (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    int inset = Inset(hwnd);
    if (border) DrawSunkenEdge(ctx->cr, c);
    std::u16string shown = ShownText(hwnd);
    auto font = FontOfWindow(hwnd);
    if (HasBar(hwnd)) d->bar.Paint(ctx->cr, BarRect(hwnd), Extent(hwnd));
    cairo_save(ctx->cr);
    cairo_rectangle(ctx->cr, inset, inset, c.right - 2 * inset - BarWidth(hwnd), c.bottom - 2 * inset);
    cairo_clip(ctx->cr);
    if (IsMultiLine(hwnd)) {
        int height = MetricsOf(*font).height;
        auto lines = Lines(hwnd, shown);
        d->top = std::clamp(d->top, 0, std::max(0, static_cast<int>(lines.size()) - RowsInView(hwnd)));  // the text may have shrunk
        std::u16string_view view(shown);
        std::size_t caretLine = LineOfChar(lines, d->selEnd);
        for (std::size_t i = static_cast<std::size_t>(d->top); i < lines.size(); ++i) {
            const EditLine& line = lines[i];
            double top = inset + static_cast<double>(i - static_cast<std::size_t>(d->top)) * height, left = inset + 1;
            if (top >= c.bottom) break;
            std::size_t a = std::clamp(d->selStart, line.start, line.start + line.length);
            std::size_t b = std::clamp(d->selEnd, line.start, line.start + line.length);
            if (d->focused && a < b) {
                double xa = left + MeasureText(*font, view.substr(line.start, a - line.start)).cx;
                double xb = left + MeasureText(*font, view.substr(line.start, b - line.start)).cx;
                FillRectColor(ctx->cr, RECT{static_cast<LONG>(xa), static_cast<LONG>(top), static_cast<LONG>(xb), static_cast<LONG>(top + height)},
                              GetSysColor(COLOR_HIGHLIGHT));
            }
            DrawTextLine(ctx->cr, *font, view.substr(line.start, line.length), left, top, text);
            if (d->focused && d->selStart == d->selEnd && i == caretLine) {
                double cx = left + MeasureText(*font, view.substr(line.start, std::min(d->selEnd, line.start + line.length) - line.start)).cx;
                SetSourceColor(ctx->cr, 0);
                cairo_set_line_width(ctx->cr, 1);
                cairo_move_to(ctx->cr, cx + 0.5, top);
                cairo_line_to(ctx->cr, cx + 0.5, top + height);
                cairo_stroke(ctx->cr);
            }
        }
        cairo_restore(ctx->cr);
        EndPaint(hwnd, &ps);
        return;
    }
    SIZE full = MeasureText(*font, shown);
    double y = IsMultiLine(hwnd) ? inset : (c.bottom - full.cy) / 2.0;
    double x = inset + 1 - SideScroll(hwnd, shown);
    double caretX = MeasureText(*font, std::u16string_view(shown).substr(0, std::min(d->selEnd, shown.size()))).cx;
    if (d->focused && d->selStart != d->selEnd) {
        double a = MeasureText(*font, std::u16string_view(shown).substr(0, d->selStart)).cx;
        double b = MeasureText(*font, std::u16string_view(shown).substr(0, std::min(d->selEnd, shown.size()))).cx;
        FillRectColor(ctx->cr, RECT{static_cast<LONG>(x + a), static_cast<LONG>(y), static_cast<LONG>(x + b), static_cast<LONG>(y + full.cy)},
                      GetSysColor(COLOR_HIGHLIGHT));
    }
    DrawTextLine(ctx->cr, *font, shown, x, y, text);
    if (d->focused && d->selStart == d->selEnd) {
        SetSourceColor(ctx->cr, 0);
        cairo_set_line_width(ctx->cr, 1);
        cairo_move_to(ctx->cr, x + caretX + 0.5, y);
        cairo_line_to(ctx->cr, x + caretX + 0.5, y + full.cy);
        cairo_stroke(ctx->cr);
    }
    cairo_restore(ctx->cr);
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        auto* d = Data(hwnd);
        if (StyleOf(hwnd) & ES_PASSWORD) d->passwordChar = u'*';
        if (!IsMultiLine(hwnd)) d->limit = kNoLimit;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        auto* msg = reinterpret_cast<MSG*>(lParam);
        // A multi-line edit with ES_WANTRETURN keeps Enter: the key and the character it types.
        const bool enter = msg && ((msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) ||
                                   (msg->message == WM_CHAR && msg->wParam == u'\r'));
        if (enter && IsMultiLine(hwnd) && (StyleOf(hwnd) & ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        if (HWND combo = ComboOf(hwnd); combo && ClosesOpenList(msg) && ListOpen(combo)) code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        StoreText(hwnd, text ? std::u16string(text) : std::u16string());
        auto* d = Data(hwnd);
        d->selStart = d->selEnd = d->anchor = 0;
        d->top = 0;
        d->modified = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        if (!IsMultiLine(hwnd)) {
            NotifyParent(hwnd, EN_UPDATE);
            NotifyParent(hwnd, EN_CHANGE);
        }
        return TRUE;
    }
    case WM_CHAR:
        OnChar(hwnd, static_cast<char16_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hwnd, wParam);
        return 0;
    case WM_LBUTTONDBLCLK:  // a second quick press is a press too
    case WM_LBUTTONDOWN: {
        auto* d = Data(hwnd);
        // A press on the scroll bar scrolls; it leaves the caret and the focus where they are.
        if (HasBar(hwnd) && d->bar.Press(hwnd, BarRect(hwnd), Extent(hwnd), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            return 0;
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // The display driver reports a held Shift through the key state rather than MK_SHIFT.
        bool extend = (wParam & MK_SHIFT) || GetKeyState(VK_SHIFT) < 0;
        MoveCaret(hwnd, CharAtPoint(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), extend);
        d->dragging = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE: {
        auto* d = Data(hwnd);
        if (d->bar.Held()) {
            d->bar.Move(hwnd, BarRect(hwnd), Extent(hwnd), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        if (!d->dragging) return 0;
        if (wParam & MK_LBUTTON) {
            MoveCaret(hwnd, CharAtPoint(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
            return 0;
        }
        [[fallthrough]];  // the button went up where this edit did not see it
    }
    case WM_LBUTTONUP:
        if (Data(hwnd)->bar.Held()) {
            Data(hwnd)->bar.Release(hwnd);
            return 0;
        }
        Data(hwnd)->dragging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_SETFOCUS:
        Data(hwnd)->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Data(hwnd)->focused = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case EM_SETSEL:
        SetSelection(hwnd, static_cast<long>(static_cast<int>(wParam)), static_cast<long>(static_cast<int>(lParam)));
        return 0;
    case EM_GETSEL: {
        auto* d = Data(hwnd);
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(d->selStart);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(d->selEnd);
        return MAKELRESULT(d->selStart, d->selEnd);
    }
    case EM_REPLACESEL: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        ReplaceSelection(hwnd, text ? std::u16string(text) : std::u16string(), false);
        return 0;
    }
    case EM_LIMITTEXT:
        Data(hwnd)->limit = wParam ? static_cast<std::size_t>(wParam) : kNoLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(Data(hwnd)->limit);
    case EM_SETPASSWORDCHAR: {
        Data(hwnd)->passwordChar = static_cast<char16_t>(wParam);
        DWORD style = StyleOf(hwnd);
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_PASSWORD) : (style & ~static_cast<DWORD>(ES_PASSWORD))));
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        return Data(hwnd)->passwordChar;
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY))));
        return TRUE;
    }
    case EM_GETMODIFY:
        return Data(hwnd)->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        Data(hwnd)->modified = wParam != 0;
        return 0;
    case EM_SCROLLCARET:
        ScrollCaretIntoView(hwnd);
        return TRUE;
    case EM_GETFIRSTVISIBLELINE:
        return IsMultiLine(hwnd) ? Data(hwnd)->top : 0;
    case WM_VSCROLL:
        if (IsMultiLine(hwnd)) ScrollTo(hwnd, Data(hwnd)->bar.Target(wParam, Extent(hwnd), 1, RowsInView(hwnd)));
        return 0;
    case WM_MOUSEWHEEL:
        if (!IsMultiLine(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
        ScrollTo(hwnd, Data(hwnd)->top + WheelLines(wParam));
        return 0;
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(Lines(hwnd, WindowText(hwnd)).size());
    case EM_LINEINDEX: {  // -1: the caret's line; a line past the last: -1
        auto lines = Lines(hwnd, WindowText(hwnd));
        int line = static_cast<int>(wParam);
        if (line < 0) line = static_cast<int>(LineOfChar(lines, Data(hwnd)->selEnd));
        return line < static_cast<int>(lines.size()) ? static_cast<LRESULT>(lines[static_cast<std::size_t>(line)].start) : -1;
    }
    case EM_LINELENGTH: {  // of the line holding a character; -1: the caret's line
        std::u16string text = WindowText(hwnd);
        auto lines = Lines(hwnd, text);
        int index = static_cast<int>(wParam);
        std::size_t at = index < 0 ? Data(hwnd)->selEnd : std::min<std::size_t>(static_cast<std::size_t>(index), text.size());
        return static_cast<LRESULT>(lines[LineOfChar(lines, at)].length);
    }
    case EM_GETLINE: {  // the buffer's first WORD gives its size; no terminator is written
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        if (!out) return 0;
        std::u16string text = WindowText(hwnd);
        auto lines = Lines(hwnd, text);
        std::size_t line = IsMultiLine(hwnd) ? static_cast<std::size_t>(wParam) : 0;
        if (line >= lines.size()) return 0;
        std::size_t room = static_cast<WORD>(out[0]);
        std::size_t n = std::min(room, lines[line].length);
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(lines[line].start), n, out);
        return static_cast<LRESULT>(n);
    }
    case WM_CLEAR:
        if (!(StyleOf(hwnd) & ES_READONLY) && Data(hwnd)->selStart != Data(hwnd)->selEnd) ReplaceSelection(hwnd, u"", false);
        return 0;
    case WM_CUT:
    case WM_COPY: {
        // A password edit never gives its text away.
        auto* d = Data(hwnd);
        if (Data(hwnd)->passwordChar || d->selStart == d->selEnd) return 0;
        std::u16string text = WindowText(hwnd).substr(d->selStart, d->selEnd - d->selStart);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
        if (!block) return 0;
        auto* p = static_cast<char16_t*>(GlobalLock(block));
        std::copy(text.begin(), text.end(), p);
        p[text.size()] = 0;
        GlobalUnlock(block);
        if (OpenClipboard(hwnd)) {
            EmptyClipboard();
            if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
            CloseClipboard();
        } else {
            GlobalFree(block);
        }
        if (message == WM_CUT && !(StyleOf(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, u"", false);
        return 0;
    }
    case WM_PASTE: {
        if (StyleOf(hwnd) & ES_READONLY) return 0;
        if (!OpenClipboard(hwnd)) return 0;
        std::u16string text;
        if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
            if (auto* p = static_cast<const char16_t*>(GlobalLock(block))) {
                text = p;
                GlobalUnlock(block);
            }
        }
        CloseClipboard();
        if (!text.empty()) ReplaceSelection(hwnd, std::move(text), true);
        return 0;
    }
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
