// List views in report view: columns, items with sub-item texts and data, selection and focus
// states, sorting by item data, owner data, custom draw and the notifications around them.
#include <algorithm>
#include <set>

#include "../core/internal.h"
#include "commctrl.h"
#include "paint_helpers.h"

namespace platform::ui {
namespace {

struct Column {
    std::u16string text;
    int width = 60;
    int format = LVCFMT_LEFT;
};

struct Item {
    std::vector<std::u16string> texts;  // by sub-item
    LPARAM data = 0;
    UINT state = 0;
    int image = 0;
};

struct ListData : ControlData {
    std::vector<Column> columns;
    std::vector<Item> items;        // not used with owner data
    int ownerCount = 0;             // owner data: the count
    std::set<int> ownerSelected;    // owner data: the selected rows
    int ownerFocused = -1;
    DWORD extended = 0;
    int top = 0;
    bool focused = false;
};

ListData* Data(HWND hwnd) { return EnsureControl<ListData>(hwnd); }
bool OwnerData(HWND hwnd) { return (StyleOf(hwnd) & LVS_OWNERDATA) != 0; }
int Count(HWND hwnd) { return OwnerData(hwnd) ? Data(hwnd)->ownerCount : static_cast<int>(Data(hwnd)->items.size()); }

LRESULT Notify(HWND hwnd, NMHDR& header, UINT code) {
    header.hwndFrom = hwnd;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    header.code = code;
    HWND parent = GetParent(hwnd);
    return parent ? SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

UINT StateOf(HWND hwnd, int index) {
    auto* d = Data(hwnd);
    if (index < 0 || index >= Count(hwnd)) return 0;
    if (!OwnerData(hwnd)) return d->items[static_cast<std::size_t>(index)].state;
    return (d->ownerSelected.count(index) ? LVIS_SELECTED : 0u) | (d->ownerFocused == index ? LVIS_FOCUSED : 0u);
}

void StoreState(HWND hwnd, int index, UINT state) {
    auto* d = Data(hwnd);
    if (!OwnerData(hwnd)) {
        d->items[static_cast<std::size_t>(index)].state = state;
        return;
    }
    if (state & LVIS_SELECTED) d->ownerSelected.insert(index);
    else d->ownerSelected.erase(index);
    if (state & LVIS_FOCUSED) d->ownerFocused = index;
    else if (d->ownerFocused == index) d->ownerFocused = -1;
}

// Changes the states under `mask`, with LVN_ITEMCHANGED for every item that changes. A single
// selection list clears the other selected item first; one focused item at most.
void SetState(HWND hwnd, int index, UINT state, UINT mask);

void SetOne(HWND hwnd, int index, UINT state, UINT mask) {
    UINT old = StateOf(hwnd, index);
    UINT fresh = (old & ~mask) | (state & mask);
    if (fresh == old) return;
    StoreState(hwnd, index, fresh);
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uNewState = fresh;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = OwnerData(hwnd) ? 0 : Data(hwnd)->items[static_cast<std::size_t>(index)].data;
    Notify(hwnd, nm.hdr, LVN_ITEMCHANGED);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void SetState(HWND hwnd, int index, UINT state, UINT mask) {
    int n = Count(hwnd);
    if (index == -1) {
        for (int i = 0; i < n; ++i) SetOne(hwnd, i, state, mask);
        return;
    }
    if (index < 0 || index >= n) return;
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL))
        for (int i = 0; i < n; ++i)
            if (i != index && (StateOf(hwnd, i) & LVIS_SELECTED)) SetOne(hwnd, i, 0, LVIS_SELECTED);
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        for (int i = 0; i < n; ++i)
            if (i != index && (StateOf(hwnd, i) & LVIS_FOCUSED)) SetOne(hwnd, i, 0, LVIS_FOCUSED);
    SetOne(hwnd, index, state, mask);
}

std::u16string TextOf(HWND hwnd, int index, int sub) {
    auto* d = Data(hwnd);
    if (index < 0 || index >= Count(hwnd)) return {};
    if (!OwnerData(hwnd)) {
        const auto& texts = d->items[static_cast<std::size_t>(index)].texts;
        return static_cast<std::size_t>(sub) < texts.size() ? texts[static_cast<std::size_t>(sub)] : std::u16string();
    }
    char16_t buffer[1024] = {};
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.iSubItem = sub;
    info.item.pszText = buffer;
    info.item.cchTextMax = 1024;
    Notify(hwnd, info.hdr, LVN_GETDISPINFOW);
    return info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKW ? std::u16string(info.item.pszText) : std::u16string();
}

int RowHeight(HWND hwnd) { return MetricsOf(*FontOfWindow(hwnd)).height + 4; }
int HeaderHeight(HWND hwnd) { return MetricsOf(*FontOfWindow(hwnd)).height + 6; }

void CopyText(const std::u16string& text, LPWSTR out, int size) {
    if (!out || size <= 0) return;
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
}

int HitRow(HWND hwnd, POINT p, int* column) {
    auto* d = Data(hwnd);
    if (p.y < HeaderHeight(hwnd)) return -1;
    int row = d->top + (p.y - HeaderHeight(hwnd)) / RowHeight(hwnd);
    if (column) {
        *column = -1;
        int x = 0;
        for (std::size_t c = 0; c < d->columns.size(); ++c) {
            if (p.x >= x && p.x < x + d->columns[c].width) *column = static_cast<int>(c);
            x += d->columns[c].width;
        }
    }
    return row < Count(hwnd) ? row : -1;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DeviceContext* ctx = FindDC(dc);
    auto* d = Data(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    FillRectColor(ctx->cr, c, GetSysColor(COLOR_WINDOW));
    auto font = FontOfWindow(hwnd);
    int header = HeaderHeight(hwnd), row = RowHeight(hwnd);
    int x = 0;
    for (auto& col : d->columns) {
        RECT h{x, 0, x + col.width, header};
        FillRectColor(ctx->cr, h, GetSysColor(COLOR_BTNFACE));
        DrawRaisedEdge(ctx->cr, h, false);
        DrawTextLine(ctx->cr, *font, col.text, x + 4, 3, GetSysColor(COLOR_BTNTEXT));
        x += col.width;
    }
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = c;
    LRESULT wanted = Notify(hwnd, cd.nmcd.hdr, NM_CUSTOMDRAW);
    int visible = (c.bottom - header) / row + 1;
    int n = Count(hwnd);
    for (int i = d->top; i < std::min(n, d->top + visible); ++i) {
        int y = header + (i - d->top) * row;
        RECT r{0, y, std::max<LONG>(x, c.right), y + row};
        UINT state = StateOf(hwnd, i);
        bool selected = (state & LVIS_SELECTED) && (d->focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS));
        COLORREF text = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
        COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW);
        if (wanted & CDRF_NOTIFYITEMDRAW) {
            NMLVCUSTOMDRAW item{};
            item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            item.nmcd.hdc = dc;
            item.nmcd.rc = r;
            item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
            item.nmcd.uItemState = selected ? CDIS_SELECTED : 0;
            item.nmcd.lItemlParam = OwnerData(hwnd) ? 0 : d->items[static_cast<std::size_t>(i)].data;
            item.clrText = text;
            item.clrTextBk = back;
            LRESULT r2 = Notify(hwnd, item.nmcd.hdr, NM_CUSTOMDRAW);
            if (r2 & CDRF_SKIPDEFAULT) continue;
            if (!selected) text = item.clrText, back = item.clrTextBk;
        }
        FillRectColor(ctx->cr, r, back);
        int cx = 0;
        for (std::size_t col = 0; col < d->columns.size(); ++col) {
            cairo_save(ctx->cr);
            cairo_rectangle(ctx->cr, cx, y, d->columns[col].width, row);
            cairo_clip(ctx->cr);
            std::u16string t = TextOf(hwnd, i, static_cast<int>(col));
            SIZE s = MeasureText(*font, t);
            double tx = d->columns[col].format == LVCFMT_RIGHT ? cx + d->columns[col].width - s.cx - 4
                        : d->columns[col].format == LVCFMT_CENTER ? cx + (d->columns[col].width - s.cx) / 2.0
                                                                  : cx + 4;
            DrawTextLine(ctx->cr, *font, t, tx, y + 2, text);
            cairo_restore(ctx->cr);
            cx += d->columns[col].width;
        }
        if (d->extended & LVS_EX_GRIDLINES) {
            SetSourceColor(ctx->cr, GetSysColor(COLOR_3DLIGHT));
            cairo_set_line_width(ctx->cr, 1);
            cairo_move_to(ctx->cr, 0, y + row - 0.5);
            cairo_line_to(ctx->cr, x, y + row - 0.5);
            cairo_stroke(ctx->cr);
        }
    }
    DrawSunkenEdge(ctx->cr, c);
    EndPaint(hwnd, &ps);
}

void Click(HWND hwnd, LPARAM at, UINT code) {
    POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    int column = -1;
    if (p.y < HeaderHeight(hwnd)) {
        HitRow(hwnd, POINT{p.x, HeaderHeight(hwnd)}, &column);
        if (code == NM_CLICK && column >= 0 && !(StyleOf(hwnd) & LVS_NOSORTHEADER)) {
            NMLISTVIEW nm{};
            nm.iItem = -1;
            nm.iSubItem = column;
            Notify(hwnd, nm.hdr, LVN_COLUMNCLICK);
        }
        return;
    }
    int row = HitRow(hwnd, p, &column);
    if (row >= 0 && code != NM_DBLCLK) SetState(hwnd, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    NMLISTVIEW nm{};
    nm.iItem = row;
    nm.iSubItem = std::max(column, 0);
    nm.ptAction = p;
    Notify(hwnd, nm.hdr, code);
}

int NextItem(HWND hwnd, int start, UINT flags) {
    int n = Count(hwnd);
    for (int i = start + 1; i < n; ++i) {
        UINT s = StateOf(hwnd, i);
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* d = Data(hwnd);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = d->extended;
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        d->extended = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return d->extended;
    case LVM_INSERTCOLUMNW: {
        auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (!c) return -1;
        int at = std::clamp<int>(static_cast<int>(wParam), 0, static_cast<int>(d->columns.size()));
        Column col;
        if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
        if (c->mask & LVCF_WIDTH) col.width = c->cx;
        if (c->mask & LVCF_FMT) col.format = c->fmt & 3;
        d->columns.insert(d->columns.begin() + at, col);
        for (auto& item : d->items)
            if (item.texts.size() > static_cast<std::size_t>(at)) item.texts.insert(item.texts.begin() + at, std::u16string());
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case LVM_DELETECOLUMN: {
        std::size_t at = static_cast<std::size_t>(wParam);
        if (at >= d->columns.size()) return FALSE;
        d->columns.erase(d->columns.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& item : d->items)
            if (item.texts.size() > at) item.texts.erase(item.texts.begin() + static_cast<std::ptrdiff_t>(at));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETCOLUMNW: {
        auto* c = reinterpret_cast<LVCOLUMNW*>(lParam);
        std::size_t at = static_cast<std::size_t>(wParam);
        if (!c || at >= d->columns.size()) return FALSE;
        if (c->mask & LVCF_WIDTH) c->cx = d->columns[at].width;
        if (c->mask & LVCF_FMT) c->fmt = d->columns[at].format;
        if (c->mask & LVCF_TEXT) CopyText(d->columns[at].text, c->pszText, c->cchTextMax);
        return TRUE;
    }
    case LVM_SETCOLUMNW: {
        auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
        std::size_t at = static_cast<std::size_t>(wParam);
        if (!c || at >= d->columns.size()) return FALSE;
        if ((c->mask & LVCF_TEXT) && c->pszText) d->columns[at].text = c->pszText;
        if (c->mask & LVCF_WIDTH) d->columns[at].width = c->cx;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return wParam < d->columns.size() ? d->columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
        if (wParam >= d->columns.size()) return FALSE;
        d->columns[wParam].width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETSTRINGWIDTHW: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        return text ? MeasureText(*FontOfWindow(hwnd), text).cx : 0;
    }
    case LVM_SETITEMCOUNT:
        if (OwnerData(hwnd)) {
            d->ownerCount = std::max(0, static_cast<int>(wParam));
            std::erase_if(d->ownerSelected, [&](int i) { return i >= d->ownerCount; });
            if (d->ownerFocused >= d->ownerCount) d->ownerFocused = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return TRUE;
    case LVM_GETITEMCOUNT:
        return Count(hwnd);
    case LVM_INSERTITEMW: {
        auto* it = reinterpret_cast<const LVITEMW*>(lParam);
        if (!it || OwnerData(hwnd)) return -1;
        int at = std::clamp<int>(it->iItem, 0, static_cast<int>(d->items.size()));
        Item item;
        item.texts.resize(std::max<std::size_t>(d->columns.size(), 1));
        if ((it->mask & LVIF_TEXT) && it->pszText && it->pszText != LPSTR_TEXTCALLBACKW) item.texts[0] = it->pszText;
        if (it->mask & LVIF_PARAM) item.data = it->lParam;
        if (it->mask & LVIF_IMAGE) item.image = it->iImage;
        if (it->mask & LVIF_STATE) item.state = it->state & it->stateMask;
        d->items.insert(d->items.begin() + at, std::move(item));
        NMLISTVIEW nm{};
        nm.iItem = at;
        Notify(hwnd, nm.hdr, LVN_INSERTITEM);
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW: {
        auto* it = reinterpret_cast<const LVITEMW*>(lParam);
        int index = message == LVM_SETITEMTEXTW ? static_cast<int>(wParam) : (it ? it->iItem : -1);
        if (!it || OwnerData(hwnd) || index < 0 || index >= static_cast<int>(d->items.size())) return FALSE;
        Item& item = d->items[static_cast<std::size_t>(index)];
        bool text = message == LVM_SETITEMTEXTW || (it->mask & LVIF_TEXT);
        if (text && it->iSubItem >= 0) {
            if (item.texts.size() <= static_cast<std::size_t>(it->iSubItem)) item.texts.resize(static_cast<std::size_t>(it->iSubItem) + 1);
            item.texts[static_cast<std::size_t>(it->iSubItem)] = it->pszText && it->pszText != LPSTR_TEXTCALLBACKW ? it->pszText : u"";
        }
        if (message == LVM_SETITEMW) {
            if (it->mask & LVIF_PARAM) item.data = it->lParam;
            if (it->mask & LVIF_IMAGE) item.image = it->iImage;
            if (it->mask & LVIF_STATE) SetState(hwnd, index, it->state, it->stateMask);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEMW: {
        auto* it = reinterpret_cast<LVITEMW*>(lParam);
        if (!it || it->iItem < 0 || it->iItem >= Count(hwnd)) return FALSE;
        if (it->mask & LVIF_TEXT) CopyText(TextOf(hwnd, it->iItem, it->iSubItem), it->pszText, it->cchTextMax);
        if (it->mask & LVIF_STATE) it->state = StateOf(hwnd, it->iItem) & it->stateMask;
        if (!OwnerData(hwnd)) {
            const Item& item = d->items[static_cast<std::size_t>(it->iItem)];
            if (it->mask & LVIF_PARAM) it->lParam = item.data;
            if (it->mask & LVIF_IMAGE) it->iImage = item.image;
        }
        return TRUE;
    }
    case LVM_GETITEMTEXTW: {
        auto* it = reinterpret_cast<LVITEMW*>(lParam);
        if (!it) return 0;
        std::u16string text = TextOf(hwnd, static_cast<int>(wParam), it->iSubItem);
        CopyText(text, it->pszText, it->cchTextMax);
        return static_cast<LRESULT>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(it->cchTextMax - 1, 0))));
    }
    case LVM_SETITEMSTATE: {
        auto* it = reinterpret_cast<const LVITEMW*>(lParam);
        if (!it) return FALSE;
        SetState(hwnd, static_cast<int>(static_cast<INT_PTR>(wParam)), it->state, it->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return StateOf(hwnd, static_cast<int>(wParam)) & static_cast<UINT>(lParam);
    case LVM_GETSELECTEDCOUNT: {
        int n = 0;
        for (int i = 0; i < Count(hwnd); ++i) n += (StateOf(hwnd, i) & LVIS_SELECTED) ? 1 : 0;
        return n;
    }
    case LVM_GETNEXTITEM:
        return NextItem(hwnd, static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<UINT>(LOWORD(lParam)));
    case LVM_DELETEITEM: {
        int index = static_cast<int>(wParam);
        if (OwnerData(hwnd) || index < 0 || index >= static_cast<int>(d->items.size())) return FALSE;
        NMLISTVIEW nm{};
        nm.iItem = index;
        nm.lParam = d->items[static_cast<std::size_t>(index)].data;
        Notify(hwnd, nm.hdr, LVN_DELETEITEM);
        d->items.erase(d->items.begin() + index);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        Notify(hwnd, nm.hdr, LVN_DELETEALLITEMS);
        d->items.clear();
        d->ownerCount = 0;
        d->ownerSelected.clear();
        d->ownerFocused = -1;
        d->top = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare || OwnerData(hwnd)) return FALSE;
        LPARAM sortParam = static_cast<LPARAM>(wParam);
        // Each item's lParam, never its index.
        std::stable_sort(d->items.begin(), d->items.end(),
                         [&](const Item& a, const Item& b) { return compare(a.data, b.data, sortParam) < 0; });
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_FINDITEMW: {
        auto* f = reinterpret_cast<const LVFINDINFOW*>(lParam);
        if (!f) return -1;
        int n = Count(hwnd);
        for (int i = static_cast<int>(static_cast<INT_PTR>(wParam)) + 1; i < n; ++i) {
            if ((f->flags & LVFI_PARAM) && !OwnerData(hwnd) && d->items[static_cast<std::size_t>(i)].data == f->lParam) return i;
            if ((f->flags & LVFI_STRING) && f->psz) {
                std::u16string t = TextOf(hwnd, i, 0);
                std::u16string_view want(f->psz);
                if ((f->flags & LVFI_PARTIAL) ? t.size() >= want.size() && CompareUserLocale(std::u16string_view(t).substr(0, want.size()), want, NORM_IGNORECASE) == 0
                                              : CompareUserLocale(t, want, NORM_IGNORECASE) == 0)
                    return i;
            }
        }
        return -1;
    }
    case LVM_ENSUREVISIBLE: {
        int index = static_cast<int>(wParam);
        RECT c;
        GetClientRect(hwnd, &c);
        int rows = std::max(1, static_cast<int>((c.bottom - HeaderHeight(hwnd)) / RowHeight(hwnd)));
        if (index < d->top) d->top = index;
        else if (index >= d->top + rows) d->top = index - rows + 1;
        d->top = std::max(0, d->top);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        return d->top;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info) return -1;
        int column = -1;
        info->iItem = HitRow(hwnd, info->pt, &column);
        info->iSubItem = std::max(column, 0);
        info->flags = info->iItem >= 0 ? LVHT_ONITEM : LVHT_NOWHERE;
        return info->iItem;
    }
    case LVM_GETHEADER:
    case LVM_SETIMAGELIST:
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        Click(hwnd, lParam, NM_CLICK);
        return 0;
    case WM_LBUTTONDBLCLK:
        Click(hwnd, lParam, NM_DBLCLK);
        return 0;
    case WM_RBUTTONDOWN:
        SetFocus(hwnd);
        Click(hwnd, lParam, NM_RCLICK);
        return 0;
    case WM_KEYDOWN: {
        NMLVKEYDOWN key{};
        key.wVKey = static_cast<WORD>(wParam);
        Notify(hwnd, key.hdr, LVN_KEYDOWN);
        int n = Count(hwnd);
        int focus = NextItem(hwnd, -1, LVNI_FOCUSED);
        int target = -1;
        switch (wParam) {
        case VK_DOWN: target = std::min(focus + 1, n - 1); break;
        case VK_UP: target = std::max(focus - 1, 0); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = n - 1; break;
        case VK_RETURN: {
            NMHDR h{};
            Notify(hwnd, h, NM_RETURN);
            return 0;
        }
        default: return 0;
        }
        if (target >= 0 && target < n && target != focus) {
            SetState(hwnd, -1, 0, LVIS_SELECTED);  // moving with the arrows selects only the new row
            SetState(hwnd, target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            SendMessageW(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(target), FALSE);
        }
        return 0;
    }
    case WM_SETFOCUS: {
        d->focused = true;
        NMHDR h{};
        Notify(hwnd, h, NM_SETFOCUS);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_KILLFOCUS: {
        d->focused = false;
        NMHDR h{};
        Notify(hwnd, h, NM_KILLFOCUS);
        InvalidateRect(hwnd, nullptr, TRUE);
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
