// List views in report view: columns in a display order of their own, items with sub-item
// texts, images and data, selection and focus states, sorting by item data, owner data, image
// lists, grid lines, custom draw, header drag-and-drop and the notifications around them.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>

#include "../core/internal.h"
#include "../gdi/image_list.h"
#include "commctrl.h"
#include "item_texts.h"
#include "paint_helpers.h"
#include "scroll_bar.h"

namespace platform::ui {
namespace {

struct Column {
    std::u16string text;
    int width = 60;
    int format = LVCFMT_LEFT;
};

constexpr int kNoImage = I_IMAGENONE;  // a sub-item shows no image unless given one
constexpr int kDragDistance = 4;  // pixels a pressed header moves before it is dragged

struct Item {
    ItemTexts texts;                    // by sub-item
    std::vector<int> subImages;         // by sub-item (index 0 unused: the item's own image)
    LPARAM data = 0;
    UINT state = 0;
    int image = 0;
};

struct ListData : ControlData {
    std::vector<Column> columns;    // by column index, which is the sub-item index
    std::vector<int> order;         // display position -> column index
    std::vector<Item> items;        // not used with owner data
    int ownerCount = 0;             // owner data: the count
    std::set<int> ownerSelected;    // owner data: the selected rows
    int ownerFocused = -1;
    int anchor = -1;  // where a Shift+click's range starts
    DWORD extended = 0;
    int top = 0;
    int left = 0;  // pixels the columns are scrolled sideways
    ScrollBar rowsBar{true};
    ScrollBar sideBar{false};
    bool focused = false;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    HWND header = nullptr;
    int pressedColumn = -1;  // a header pressed with drag-and-drop on, decided on release
    int pressX = 0;
    bool dragging = false;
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

// An item's state from the list's data at hand: the walks over every item read it this way, so
// that a long list costs no window look-up per item.
UINT StateIn(const ListData& d, bool ownerData, int index) {
    if (!ownerData) return index >= 0 && index < static_cast<int>(d.items.size()) ? d.items[static_cast<std::size_t>(index)].state : 0;
    if (index < 0 || index >= d.ownerCount) return 0;
    return (d.ownerSelected.count(index) ? LVIS_SELECTED : 0u) | (d.ownerFocused == index ? LVIS_FOCUSED : 0u);
}
int CountIn(const ListData& d, bool ownerData) { return ownerData ? d.ownerCount : static_cast<int>(d.items.size()); }

UINT StateOf(HWND hwnd, int index) { return StateIn(*Data(hwnd), OwnerData(hwnd), index); }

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

// Sets the state of every item but `skip` whose state it changes. The data is looked up again
// after each change, whose notification may have changed the list.
void SetStateOfOthers(HWND hwnd, int skip, UINT state, UINT mask) {
    const ListData* d = Data(hwnd);
    const bool owner = OwnerData(hwnd);
    for (int i = 0; i < CountIn(*d, owner); ++i) {
        const UINT old = StateIn(*d, owner, i);
        if (i == skip || ((old & ~mask) | (state & mask)) == old) continue;
        SetOne(hwnd, i, state, mask);
        if (!IsWindow(hwnd)) return;
        d = Data(hwnd);
    }
}

void SetState(HWND hwnd, int index, UINT state, UINT mask) {
    int n = Count(hwnd);
    if (index == -1) {
        SetStateOfOthers(hwnd, -1, state, mask);
        return;
    }
    if (index < 0 || index >= n) return;
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL))
        SetStateOfOthers(hwnd, index, 0, LVIS_SELECTED);
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) SetStateOfOthers(hwnd, index, 0, LVIS_FOCUSED);
    if (IsWindow(hwnd)) SetOne(hwnd, index, state, mask);
}

LPARAM DataOf(HWND hwnd, int index) {
    return OwnerData(hwnd) ? 0 : Data(hwnd)->items[static_cast<std::size_t>(index)].data;
}

// What the parent answers for a cell (owner data, text or image callbacks).
NMLVDISPINFOW AskParent(HWND hwnd, int index, int sub, UINT mask, char16_t* buffer, int size) {
    NMLVDISPINFOW info{};
    info.item.mask = mask;
    info.item.iItem = index;
    info.item.iSubItem = sub;
    info.item.pszText = buffer;  // always a buffer, whatever the mask: handlers write it freely
    info.item.cchTextMax = size;
    info.item.iImage = sub == 0 ? 0 : kNoImage;
    info.item.lParam = DataOf(hwnd, index);
    Notify(hwnd, info.hdr, LVN_GETDISPINFOW);
    return info;
}

std::u16string TextFrom(const NMLVDISPINFOW& info) {
    return info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKW ? std::u16string(info.item.pszText) : std::u16string();
}

std::u16string TextOf(HWND hwnd, int index, int sub) {
    auto* d = Data(hwnd);
    if (index < 0 || index >= Count(hwnd)) return {};
    if (!OwnerData(hwnd)) {
        return std::u16string(d->items[static_cast<std::size_t>(index)].texts.At(static_cast<std::size_t>(sub)));
    }
    char16_t buffer[1024] = {};
    return TextFrom(AskParent(hwnd, index, sub, LVIF_TEXT, buffer, 1024));
}

// The stored image of a cell (I_IMAGECALLBACK when the parent is to be asked).
int StoredImage(HWND hwnd, int index, int sub) {
    if (OwnerData(hwnd)) return I_IMAGECALLBACK;
    const Item& item = Data(hwnd)->items[static_cast<std::size_t>(index)];
    if (sub == 0) return item.image;
    return static_cast<std::size_t>(sub) < item.subImages.size() ? item.subImages[static_cast<std::size_t>(sub)] : kNoImage;
}

int ImageOf(HWND hwnd, int index, int sub) {
    if (index < 0 || index >= Count(hwnd)) return kNoImage;
    int image = StoredImage(hwnd, index, sub);
    if (image != I_IMAGECALLBACK) return image;
    char16_t buffer[1024] = {};
    return AskParent(hwnd, index, sub, LVIF_IMAGE, buffer, 1024).item.iImage;
}

void StoreImage(Item& item, int sub, int image) {
    if (sub == 0) {
        item.image = image;
        return;
    }
    if (item.subImages.size() <= static_cast<std::size_t>(sub)) item.subImages.resize(static_cast<std::size_t>(sub) + 1, kNoImage);
    item.subImages[static_cast<std::size_t>(sub)] = image;
}

// Sub-items show images only with LVS_EX_SUBITEMIMAGES; the first column always has room for one
// when there is a small image list.
bool ShowsImages(HWND hwnd, int sub) {
    auto* d = Data(hwnd);
    return d->smallImages && (sub == 0 || (d->extended & LVS_EX_SUBITEMIMAGES));
}

SIZE SmallImageSize(HWND hwnd) {
    int cx = 0, cy = 0;
    if (!ImageList_GetIconSize(Data(hwnd)->smallImages, &cx, &cy)) return SIZE{0, 0};
    return SIZE{cx, cy};
}

int RowHeight(HWND hwnd) { return std::max<int>(MetricsOf(*FontOfWindow(hwnd)).height + 4, SmallImageSize(hwnd).cy + 2); }
int HeaderHeight(HWND hwnd) { return MetricsOf(*FontOfWindow(hwnd)).height + 6; }

void CopyText(const std::u16string& text, LPWSTR out, int size) {
    if (!out || size <= 0) return;
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
}

// ---- Columns in display order ----------------------------------------------------------------------

int ColumnLeft(const ListData* d, int column) {
    int x = 0;
    for (int c : d->order) {
        if (c == column) return x;
        x += d->columns[static_cast<std::size_t>(c)].width;
    }
    return x;
}

// The column under x, or -1.
int ColumnAt(const ListData* d, int x) {
    int left = 0;
    for (int c : d->order) {
        int width = d->columns[static_cast<std::size_t>(c)].width;
        if (x >= left && x < left + width) return c;
        left += width;
    }
    return -1;
}

// The display position a header dropped at x takes: the one under x, the nearest end outside.
int DropPosition(const ListData* d, int x) {
    int left = 0;
    for (std::size_t pos = 0; pos < d->order.size(); ++pos) {
        left += d->columns[static_cast<std::size_t>(d->order[pos])].width;
        if (x < left) return static_cast<int>(pos);
    }
    return std::max(0, static_cast<int>(d->order.size()) - 1);
}

int PositionOf(const ListData* d, int column) {
    auto it = std::find(d->order.begin(), d->order.end(), column);
    return it == d->order.end() ? -1 : static_cast<int>(it - d->order.begin());
}

bool GetOrder(const ListData* d, WPARAM count, LPARAM out) {
    auto* array = reinterpret_cast<int*>(out);
    if (!array || count != d->order.size()) return false;
    std::copy(d->order.begin(), d->order.end(), array);
    return true;
}

// A new order must name every column once.
bool SetOrder(HWND hwnd, ListData* d, WPARAM count, LPARAM in) {
    const auto* array = reinterpret_cast<const int*>(in);
    if (!array || count != d->order.size()) return false;
    std::vector<int> fresh(array, array + count);
    std::vector<int> sorted = fresh;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != static_cast<int>(i)) return false;
    d->order = std::move(fresh);
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// ---- Scrolling -------------------------------------------------------------------------------------
// The bars sit at the client area's edges: a vertical one when the rows outgrow the height, a
// horizontal one when the columns outgrow the width; either may make the other needed. The
// sunken edge of a bordered list lies outside the client area, so columns sized to the client
// width fit without a bar.

constexpr int kEdge = 2;       // the sunken edge's width
constexpr int kSideStep = 16;  // pixels an arrow of the horizontal bar scrolls

bool HasEdge(HWND hwnd) {
    return (StyleOf(hwnd) & WS_BORDER) || (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE);
}

void PaintEdge(HWND hwnd) {
    if (!HasEdge(hwnd)) return;
    RECT whole;
    GetWindowRect(hwnd, &whole);
    cairo_t* cr = CreateWholeWindowContext(hwnd);
    DrawSunkenEdge(cr, RECT{0, 0, whole.right - whole.left, whole.bottom - whole.top});
    cairo_destroy(cr);
}

struct ListArea {
    bool vertical = false, horizontal = false;
    RECT rowsBar{}, sideBar{}, corner{};
    int fullRows = 1;      // rows wholly in view
    int viewWidth = 0;     // pixels of the columns in view
    int contentWidth = 0;  // pixels of all the columns
};

ListArea AreaOf(HWND hwnd) {
    const auto* d = Data(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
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

ScrollExtent RowsExtent(HWND hwnd, const ListArea& a) { return ScrollExtent{Count(hwnd), a.fullRows, Data(hwnd)->top}; }
ScrollExtent SideExtent(HWND hwnd, const ListArea& a) { return ScrollExtent{a.contentWidth, a.viewWidth, Data(hwnd)->left}; }

// Keeps both positions within what the content allows now: rows or columns may have gone.
void KeepInRange(HWND hwnd, const ListArea& a) {
    auto* d = Data(hwnd);
    d->top = std::clamp(d->top, 0, RowsExtent(hwnd, a).Last());
    d->left = std::clamp(d->left, 0, SideExtent(hwnd, a).Last());
}

// The columns changed (added, taken away, resized): the sideways position keeps within them at
// once, so a list that loses its columns and gets new ones shows the new ones from their start.
void ColumnsChanged(HWND hwnd) {
    KeepInRange(hwnd, AreaOf(hwnd));
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ScrollRowsTo(HWND hwnd, int top) {
    auto* d = Data(hwnd);
    top = std::clamp(top, 0, RowsExtent(hwnd, AreaOf(hwnd)).Last());
    if (top == d->top) return;
    d->top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ScrollSideTo(HWND hwnd, int left) {
    auto* d = Data(hwnd);
    left = std::clamp(left, 0, SideExtent(hwnd, AreaOf(hwnd)).Last());
    if (left == d->left) return;
    d->left = left;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// A left press on a bar shown: true when one took it.
bool PressBar(HWND hwnd, POINT p) {
    auto* d = Data(hwnd);
    const ListArea a = AreaOf(hwnd);
    return (a.vertical && d->rowsBar.Press(hwnd, a.rowsBar, RowsExtent(hwnd, a), p)) ||
           (a.horizontal && d->sideBar.Press(hwnd, a.sideBar, SideExtent(hwnd, a), p));
}

bool OnBar(HWND hwnd, POINT p) {
    const ListArea a = AreaOf(hwnd);
    auto inside = [&](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
    return (a.vertical && inside(a.rowsBar)) || (a.horizontal && inside(a.sideBar)) || (a.vertical && a.horizontal && inside(a.corner));
}

// The pointer moved or the button went up while a bar holds the press: true when one did.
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

int HitRow(HWND hwnd, POINT p, int* column) {
    auto* d = Data(hwnd);
    if (column) *column = ColumnAt(d, p.x + d->left);
    if (p.y < HeaderHeight(hwnd)) return -1;
    int row = d->top + (p.y - HeaderHeight(hwnd)) / RowHeight(hwnd);
    return row < Count(hwnd) ? row : -1;
}

// Without LVS_EX_FULLROWSELECT only the first column's label stands for the item.
bool OnItemLabel(HWND hwnd, int column) { return column == 0 || (Data(hwnd)->extended & LVS_EX_FULLROWSELECT); }

// ---- Painting --------------------------------------------------------------------------------------

struct Cell {
    std::u16string text;
    int image = kNoImage;
};

// One ask per cell for owner data; stored texts otherwise, with image callbacks asked.
Cell CellOf(HWND hwnd, int index, int sub) {
    Cell cell;
    bool images = ShowsImages(hwnd, sub);
    if (OwnerData(hwnd)) {
        char16_t buffer[1024] = {};
        NMLVDISPINFOW info = AskParent(hwnd, index, sub, LVIF_TEXT | (images ? LVIF_IMAGE : 0u), buffer, 1024);
        cell.text = TextFrom(info);
        if (images) cell.image = info.item.iImage;
        return cell;
    }
    cell.text = TextOf(hwnd, index, sub);
    if (images) cell.image = ImageOf(hwnd, index, sub);
    return cell;
}

void PaintHeader(HWND hwnd, cairo_t* cr, const Font& font) {
    auto* d = Data(hwnd);
    int header = HeaderHeight(hwnd);
    int x = -d->left;
    for (int c : d->order) {
        const Column& col = d->columns[static_cast<std::size_t>(c)];
        RECT h{x, 0, x + col.width, header};
        FillRectColor(cr, h, GetSysColor(COLOR_BTNFACE));
        DrawRaisedEdge(cr, h, d->dragging && c == d->pressedColumn);
        cairo_save(cr);
        cairo_rectangle(cr, x, 0, col.width, header);
        cairo_clip(cr);
        DrawTextLine(cr, font, col.text, x + 4, 3, GetSysColor(COLOR_BTNTEXT));
        cairo_restore(cr);
        x += col.width;
    }
}

void PaintGridLines(HWND hwnd, cairo_t* cr, const RECT& client) {
    auto* d = Data(hwnd);
    int header = HeaderHeight(hwnd), row = RowHeight(hwnd);
    SetSourceColor(cr, GetSysColor(COLOR_3DLIGHT));
    cairo_set_line_width(cr, 1);
    int x = -d->left;
    for (int c : d->order) {
        x += d->columns[static_cast<std::size_t>(c)].width;
        cairo_move_to(cr, x - 0.5, header);
        cairo_line_to(cr, x - 0.5, client.bottom);
    }
    for (int y = header + row; y <= client.bottom; y += row) {
        cairo_move_to(cr, 0, y - 0.5);
        cairo_line_to(cr, client.right, y - 0.5);
    }
    cairo_stroke(cr);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DeviceContext* ctx = FindDC(dc);
    auto* d = Data(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    const ListArea area = AreaOf(hwnd);
    KeepInRange(hwnd, area);
    FillRectColor(ctx->cr, c, GetSysColor(COLOR_WINDOW));
    auto font = FontOfWindow(hwnd);
    int header = HeaderHeight(hwnd), row = RowHeight(hwnd);
    PaintHeader(hwnd, ctx->cr, *font);
    int x = 0;
    for (auto& col : d->columns) x += col.width;
    SIZE icon = SmallImageSize(hwnd);
    bool fullRow = (d->extended & LVS_EX_FULLROWSELECT) != 0;
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = c;
    LRESULT wanted = Notify(hwnd, cd.nmcd.hdr, NM_CUSTOMDRAW);
    int visible = (c.bottom - header) / row + 1;
    int n = Count(hwnd);
    for (int i = d->top; i < std::min(n, d->top + visible); ++i) {
        int y = header + (i - d->top) * row;
        RECT r{-d->left, y, std::max<LONG>(x - d->left, c.right), y + row};
        UINT state = StateOf(hwnd, i);
        bool selected = (state & LVIS_SELECTED) && (d->focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS));
        COLORREF text = GetSysColor(COLOR_WINDOWTEXT), back = GetSysColor(COLOR_WINDOW);
        COLORREF selectedText = GetSysColor(COLOR_HIGHLIGHTTEXT), selectedBack = GetSysColor(COLOR_HIGHLIGHT);
        if (wanted & CDRF_NOTIFYITEMDRAW) {
            NMLVCUSTOMDRAW item{};
            item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            item.nmcd.hdc = dc;
            item.nmcd.rc = r;
            item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
            item.nmcd.uItemState = selected ? CDIS_SELECTED : 0;
            item.nmcd.lItemlParam = DataOf(hwnd, i);
            item.clrText = selected ? selectedText : text;
            item.clrTextBk = selected ? selectedBack : back;
            LRESULT r2 = Notify(hwnd, item.nmcd.hdr, NM_CUSTOMDRAW);
            if (r2 & CDRF_SKIPDEFAULT) continue;
            if (!selected) text = item.clrText, back = item.clrTextBk;
        }
        FillRectColor(ctx->cr, r, selected && fullRow ? selectedBack : back);
        for (int col : d->order) {
            const Column& column = d->columns[static_cast<std::size_t>(col)];
            int cx = ColumnLeft(d, col) - d->left;
            cairo_save(ctx->cr);
            cairo_rectangle(ctx->cr, cx, y, column.width, row);
            cairo_clip(ctx->cr);
            Cell cell = CellOf(hwnd, i, col);
            int label = cx;  // where the label starts: after the image, if the cell has room for one
            if (ShowsImages(hwnd, col) && (col == 0 || cell.image >= 0)) {
                if (cell.image >= 0) DrawListImage(ctx->cr, d->smallImages, cell.image, cx + 2, y + (row - icon.cy) / 2);
                label = cx + 2 + icon.cx;
            }
            bool highlighted = selected && (fullRow || col == 0);
            if (highlighted && !fullRow) FillRectColor(ctx->cr, RECT{label, y, cx + column.width, y + row}, selectedBack);
            SIZE s = MeasureText(*font, cell.text);
            int right = cx + column.width;
            double tx = column.format == LVCFMT_RIGHT    ? right - s.cx - 4
                        : column.format == LVCFMT_CENTER ? label + (right - label - s.cx) / 2.0
                                                         : label + 4;
            DrawTextLine(ctx->cr, *font, cell.text, tx, y + (row - MetricsOf(*font).height) / 2, highlighted ? selectedText : text);
            cairo_restore(ctx->cr);
        }
    }
    if (d->extended & LVS_EX_GRIDLINES) PaintGridLines(hwnd, ctx->cr, c);
    PaintBars(hwnd, ctx->cr, area);
    EndPaint(hwnd, &ps);
    PaintEdge(hwnd);
}

int NextItem(HWND hwnd, int start, UINT flags) {
    const ListData& d = *Data(hwnd);
    const bool owner = OwnerData(hwnd);
    int n = CountIn(d, owner);
    for (int i = start + 1; i < n; ++i) {
        UINT s = StateIn(d, owner, i);
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}

// ---- Selection by the mouse and the keys ------------------------------------------------------------
// A plain click, an arrow key or Space selects only the row and makes it the focused one. Where
// several rows may be selected, Ctrl+click and Ctrl+Space toggle one row, Ctrl with an arrow moves
// only the focus, and Shift+click selects the rows from the anchor (the row last clicked alone or
// toggled) to the one clicked. A right click keeps a selection it lands in. A single-selection
// list selects the row whatever is held.

bool SeveralSelectable(HWND hwnd) { return (StyleOf(hwnd) & LVS_SINGLESEL) == 0; }

bool Held(WPARAM keys, WPARAM flag, int vk) { return (keys & flag) || GetKeyState(vk) < 0; }

void SelectOnly(HWND hwnd, int row) {
    SetStateOfOthers(hwnd, row, 0, LVIS_SELECTED);
    if (!IsWindow(hwnd)) return;
    SetState(hwnd, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (IsWindow(hwnd)) Data(hwnd)->anchor = row;
}

void ToggleRow(HWND hwnd, int row) {
    const UINT selected = StateOf(hwnd, row) & LVIS_SELECTED;
    SetState(hwnd, row, (selected ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (IsWindow(hwnd)) Data(hwnd)->anchor = row;
}

void FocusOnly(HWND hwnd, int row) { SetState(hwnd, row, LVIS_FOCUSED, LVIS_FOCUSED); }

// Selects the rows from the anchor to `row` and only those; the anchor stays where it was.
void SelectFromAnchor(HWND hwnd, int row) {
    int anchor = Data(hwnd)->anchor;
    if (anchor < 0 || anchor >= Count(hwnd)) anchor = row;
    const int first = std::min(anchor, row), last = std::max(anchor, row);
    for (int i = 0; i < Count(hwnd); ++i) {
        const bool inside = i >= first && i <= last;
        if (((StateOf(hwnd, i) & LVIS_SELECTED) != 0) == inside) continue;
        SetOne(hwnd, i, inside ? LVIS_SELECTED : 0, LVIS_SELECTED);
        if (!IsWindow(hwnd)) return;
    }
    FocusOnly(hwnd, row);
    if (IsWindow(hwnd)) Data(hwnd)->anchor = anchor;
}

// A press on `row` (-1: on no item, which clears the selection) with the keys the mouse message
// reports held.
void SelectByMouse(HWND hwnd, int row, WPARAM keys, bool right) {
    if (row < 0) {
        SetState(hwnd, -1, 0, LVIS_SELECTED);
        return;
    }
    if (!SeveralSelectable(hwnd)) {
        SelectOnly(hwnd, row);
    } else if (right) {
        if (StateOf(hwnd, row) & LVIS_SELECTED)
            FocusOnly(hwnd, row);
        else
            SelectOnly(hwnd, row);
    } else if (Held(keys, MK_SHIFT, VK_SHIFT)) {
        SelectFromAnchor(hwnd, row);
    } else if (Held(keys, MK_CONTROL, VK_CONTROL)) {
        ToggleRow(hwnd, row);
    } else {
        SelectOnly(hwnd, row);
    }
}

// The row an arrow, Home or End moves to from the focused one, or -1 for other keys.
int RowForKey(HWND hwnd, WPARAM key) {
    const int n = Count(hwnd), focus = NextItem(hwnd, -1, LVNI_FOCUSED);
    switch (key) {
    case VK_DOWN: return std::min(focus + 1, n - 1);
    case VK_UP: return std::max(focus - 1, 0);
    case VK_HOME: return 0;
    case VK_END: return n - 1;
    default: return -1;
    }
}

// Moves the selection or the focus for Space, an arrow, Home or End.
void SelectByKey(HWND hwnd, WPARAM key) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, several = SeveralSelectable(hwnd);
    const int focus = NextItem(hwnd, -1, LVNI_FOCUSED);
    if (key == VK_SPACE) {
        if (!several || focus < 0) return;
        if (ctrl)
            ToggleRow(hwnd, focus);
        else
            SelectOnly(hwnd, focus);
        return;
    }
    const int target = RowForKey(hwnd, key);
    if (target < 0 || target >= Count(hwnd) || target == focus) return;
    if (several && ctrl)
        FocusOnly(hwnd, target);
    else
        SelectOnly(hwnd, target);
    if (IsWindow(hwnd)) SendMessageW(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(target), FALSE);
}

// ---- Mouse -----------------------------------------------------------------------------------------

LRESULT NotifyFromHeader(HWND hwnd, UINT code, int column, HDITEMW* item) {
    auto* d = Data(hwnd);
    NMHEADERW nm{};
    nm.hdr.hwndFrom = d->header;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(d->header));
    nm.hdr.code = code;
    nm.iItem = column;
    nm.iButton = 0;
    nm.pitem = item;
    HWND parent = GetParent(hwnd);
    return parent ? SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

void ColumnClick(HWND hwnd, int column) {
    if (column < 0 || (StyleOf(hwnd) & LVS_NOSORTHEADER)) return;
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = column;
    Notify(hwnd, nm.hdr, LVN_COLUMNCLICK);
}

void Click(HWND hwnd, WPARAM keys, LPARAM at, UINT code) {
    auto* d = Data(hwnd);
    POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    int column = -1;
    if (p.y < HeaderHeight(hwnd)) {
        column = ColumnAt(d, p.x + d->left);
        if (code != NM_CLICK || column < 0) return;
        if (d->extended & LVS_EX_HEADERDRAGDROP) {
            // A press may start a drag: the click is decided on release.
            d->pressedColumn = column;
            d->pressX = p.x + d->left;
            d->dragging = false;
            SetCapture(hwnd);
            return;
        }
        ColumnClick(hwnd, column);
        return;
    }
    int row = HitRow(hwnd, p, &column);
    if (row >= 0 && !OnItemLabel(hwnd, column)) row = -1;
    // A press on no item clears the selection, as the platform's list does: the parent's handler
    // then finds nothing selected rather than acting on a row nobody pointed at.
    if (code != NM_DBLCLK) SelectByMouse(hwnd, row, keys, code == NM_RCLICK);
    if (!IsWindow(hwnd)) return;
    NMLISTVIEW nm{};
    nm.iItem = row;
    nm.iSubItem = std::max(column, 0);
    nm.ptAction = p;
    Notify(hwnd, nm.hdr, code);
}

void HeaderMouseMove(HWND hwnd, int x) {
    auto* d = Data(hwnd);
    if (d->pressedColumn >= 0 && GetCapture() != hwnd) {  // the press was lost (capture taken away)
        d->pressedColumn = -1;
        d->dragging = false;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    if (d->pressedColumn < 0 || d->dragging || std::abs(x - d->pressX) <= kDragDistance) return;
    HDITEMW item{};
    item.mask = HDI_ORDER;
    item.iOrder = PositionOf(d, d->pressedColumn);
    if (NotifyFromHeader(hwnd, HDN_BEGINDRAG, d->pressedColumn, &item)) {
        d->pressedColumn = -1;  // the parent refused the drag
        ReleaseCapture();
        return;
    }
    d->dragging = true;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void HeaderRelease(HWND hwnd, int x) {
    auto* d = Data(hwnd);
    int column = d->pressedColumn;
    bool dragged = d->dragging;
    d->pressedColumn = -1;
    d->dragging = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (column < 0 || column >= static_cast<int>(d->columns.size())) return;
    if (!dragged) {
        ColumnClick(hwnd, column);
        return;
    }
    HDITEMW item{};
    item.mask = HDI_ORDER;
    item.iOrder = DropPosition(d, x);
    if (!NotifyFromHeader(hwnd, HDN_ENDDRAG, column, &item)) {
        int to = std::clamp(item.iOrder, 0, static_cast<int>(d->order.size()) - 1);
        d->order.erase(d->order.begin() + PositionOf(d, column));
        d->order.insert(d->order.begin() + to, column);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- The header window -----------------------------------------------------------------------------
// Hidden: the list draws the header strip and takes its mouse input; the window answers the
// header messages from the list's columns and sends the header notifications.

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND list = GetParent(hwnd);
    auto* d = list ? ControlOf<ListData>(list) : nullptr;
    if (!d) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case HDM_GETITEMCOUNT:
        return static_cast<LRESULT>(d->columns.size());
    case HDM_GETITEMW: {
        auto* item = reinterpret_cast<HDITEMW*>(lParam);
        if (!item || wParam >= d->columns.size()) return FALSE;
        const Column& col = d->columns[wParam];
        if (item->mask & HDI_TEXT) CopyText(col.text, item->pszText, item->cchTextMax);
        if (item->mask & HDI_WIDTH) item->cxy = col.width;
        if (item->mask & HDI_FORMAT) item->fmt = HDF_STRING | (col.format & 3);
        if (item->mask & HDI_LPARAM) item->lParam = 0;
        if (item->mask & HDI_ORDER) item->iOrder = PositionOf(d, static_cast<int>(wParam));
        return TRUE;
    }
    case HDM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || wParam >= d->columns.size()) return FALSE;
        int left = ColumnLeft(d, static_cast<int>(wParam));
        *r = RECT{left, 0, left + d->columns[wParam].width, HeaderHeight(list)};
        return TRUE;
    }
    case HDM_ORDERTOINDEX:
        return wParam < d->order.size() ? d->order[wParam] : static_cast<LRESULT>(wParam);
    case HDM_GETORDERARRAY:
        return GetOrder(d, wParam, lParam) ? TRUE : FALSE;
    case HDM_SETORDERARRAY:
        return SetOrder(list, d, wParam, lParam) ? TRUE : FALSE;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void CreateHeader(HWND hwnd) {
    static std::once_flag registered;
    std::call_once(registered, [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.style = CS_GLOBALCLASS;
        c.lpfnWndProc = HeaderProc;
        c.lpszClassName = WC_HEADERW;
        RegisterClassExW(&c);
    });
    RECT client;
    GetClientRect(hwnd, &client);
    Data(hwnd)->header = CreateWindowExW(0, WC_HEADERW, u"", WS_CHILD, 0, 0, client.right, HeaderHeight(hwnd), hwnd, nullptr,
                                         nullptr, nullptr);
}

void LayoutHeader(HWND hwnd) {
    auto* d = Data(hwnd);
    if (!d->header) return;
    RECT client;
    GetClientRect(hwnd, &client);
    MoveWindow(d->header, 0, 0, client.right, HeaderHeight(hwnd), FALSE);
}

void DestroyOwnedImageLists(HWND hwnd) {
    auto* d = Data(hwnd);
    if (!(StyleOf(hwnd) & LVS_SHAREIMAGELISTS)) {
        std::set<HIMAGELIST> owned{d->normalImages, d->smallImages, d->stateImages};
        for (HIMAGELIST list : owned)
            if (list) ImageList_Destroy(list);
    }
    d->normalImages = d->smallImages = d->stateImages = nullptr;
}

HIMAGELIST* ImageListSlot(ListData* d, WPARAM which) {
    switch (which) {
    case LVSIL_NORMAL: return &d->normalImages;
    case LVSIL_SMALL: return &d->smallImages;
    case LVSIL_STATE: return &d->stateImages;
    default: return nullptr;
    }
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* d = Data(hwnd);
    switch (message) {
    case WM_CREATE:
        if (HasEdge(hwnd)) SetChildEdge(hwnd, kEdge);
        CreateHeader(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SIZE:
    case WM_SETFONT: {
        LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        LayoutHeader(hwnd);
        return result;
    }
    case WM_DESTROY:
        DestroyOwnedImageLists(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = d->extended;
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        d->extended = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case LVM_SETIMAGELIST: {
        HIMAGELIST* slot = ImageListSlot(d, wParam);
        if (!slot) return 0;
        HIMAGELIST old = *slot;
        *slot = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST: {
        HIMAGELIST* slot = ImageListSlot(d, wParam);
        return slot ? reinterpret_cast<LRESULT>(*slot) : 0;
    }
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(d->header);
    case LVM_GETCOLUMNORDERARRAY:
        return GetOrder(d, wParam, lParam) ? TRUE : FALSE;
    case LVM_SETCOLUMNORDERARRAY:
        return SetOrder(hwnd, d, wParam, lParam) ? TRUE : FALSE;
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
        // Later columns move up one index; the new one takes its index as its place unless given one.
        for (int& o : d->order)
            if (o >= at) ++o;
        int place = (c->mask & LVCF_ORDER) ? c->iOrder : at;
        d->order.insert(d->order.begin() + std::clamp(place, 0, static_cast<int>(d->order.size())), at);
        for (auto& item : d->items) {
            item.texts.InsertEmptyBefore(static_cast<std::size_t>(at));
            // The item's own image stays with the first column whatever moves beside it.
            std::size_t sub = static_cast<std::size_t>(std::max(at, 1));
            if (item.subImages.size() > sub) item.subImages.insert(item.subImages.begin() + static_cast<std::ptrdiff_t>(sub), kNoImage);
        }
        ColumnsChanged(hwnd);
        return at;
    }
    case LVM_DELETECOLUMN: {
        std::size_t at = static_cast<std::size_t>(wParam);
        if (at >= d->columns.size()) return FALSE;
        d->columns.erase(d->columns.begin() + static_cast<std::ptrdiff_t>(at));
        std::erase(d->order, static_cast<int>(at));
        for (int& o : d->order)
            if (o > static_cast<int>(at)) --o;
        for (auto& item : d->items) {
            item.texts.Erase(at);
            std::size_t sub = std::max<std::size_t>(at, 1);
            if (item.subImages.size() > sub) item.subImages.erase(item.subImages.begin() + static_cast<std::ptrdiff_t>(sub));
        }
        ColumnsChanged(hwnd);
        return TRUE;
    }
    case LVM_GETCOLUMNW: {
        auto* c = reinterpret_cast<LVCOLUMNW*>(lParam);
        std::size_t at = static_cast<std::size_t>(wParam);
        if (!c || at >= d->columns.size()) return FALSE;
        if (c->mask & LVCF_WIDTH) c->cx = d->columns[at].width;
        if (c->mask & LVCF_FMT) c->fmt = d->columns[at].format;
        if (c->mask & LVCF_TEXT) CopyText(d->columns[at].text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_SUBITEM) c->iSubItem = static_cast<int>(at);
        if (c->mask & LVCF_ORDER) c->iOrder = PositionOf(d, static_cast<int>(at));
        return TRUE;
    }
    case LVM_SETCOLUMNW: {
        auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
        std::size_t at = static_cast<std::size_t>(wParam);
        if (!c || at >= d->columns.size()) return FALSE;
        if ((c->mask & LVCF_TEXT) && c->pszText) d->columns[at].text = c->pszText;
        if (c->mask & LVCF_WIDTH) d->columns[at].width = c->cx;
        ColumnsChanged(hwnd);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return wParam < d->columns.size() ? d->columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
        if (wParam >= d->columns.size()) return FALSE;
        d->columns[wParam].width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        ColumnsChanged(hwnd);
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
        const bool given = (it->mask & LVIF_TEXT) && it->pszText && it->pszText != LPSTR_TEXTCALLBACKW;
        item.texts.Reset(std::max<std::size_t>(d->columns.size(), 1), given ? std::u16string_view(it->pszText) : std::u16string_view());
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
            const bool given = it->pszText && it->pszText != LPSTR_TEXTCALLBACKW;
            item.texts.Set(static_cast<std::size_t>(it->iSubItem), given ? std::u16string_view(it->pszText) : std::u16string_view());
        }
        if (message == LVM_SETITEMW) {
            if (it->mask & LVIF_PARAM) item.data = it->lParam;
            if ((it->mask & LVIF_IMAGE) && it->iSubItem >= 0) StoreImage(item, it->iSubItem, it->iImage);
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
        if (it->mask & LVIF_PARAM) it->lParam = DataOf(hwnd, it->iItem);
        if (it->mask & LVIF_IMAGE) it->iImage = ImageOf(hwnd, it->iItem, std::max(it->iSubItem, 0));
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
        const bool owner = OwnerData(hwnd);
        int n = 0;
        for (int i = 0; i < CountIn(*d, owner); ++i) n += (StateIn(*d, owner, i) & LVIS_SELECTED) ? 1 : 0;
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
        d->anchor = -1;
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
        int rows = AreaOf(hwnd).fullRows;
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
    case WM_LBUTTONDOWN:
        // A press on a scroll bar scrolls; it neither selects nor takes the focus.
        if (PressBar(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
        SetFocus(hwnd);
        Click(hwnd, wParam, lParam, NM_CLICK);
        return 0;
    case WM_MOUSEMOVE:
        if (MoveOnBar(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
        HeaderMouseMove(hwnd, GET_X_LPARAM(lParam) + d->left);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONUP:
        if (ReleaseBar(hwnd)) return 0;
        HeaderRelease(hwnd, GET_X_LPARAM(lParam) + d->left);
        return 0;
    case WM_LBUTTONDBLCLK:  // on a bar a quick second press is a press too
        if (PressBar(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
        Click(hwnd, wParam, lParam, NM_DBLCLK);
        return 0;
    case WM_RBUTTONDOWN:
        if (OnBar(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
        SetFocus(hwnd);
        Click(hwnd, wParam, lParam, NM_RCLICK);
        return 0;
    case WM_VSCROLL: {
        const ListArea a = AreaOf(hwnd);
        ScrollRowsTo(hwnd, d->rowsBar.Target(wParam, RowsExtent(hwnd, a), 1, a.fullRows));
        return 0;
    }
    case WM_HSCROLL: {
        const ListArea a = AreaOf(hwnd);
        ScrollSideTo(hwnd, d->sideBar.Target(wParam, SideExtent(hwnd, a), kSideStep, a.viewWidth));
        return 0;
    }
    case WM_MOUSEWHEEL:
        ScrollRowsTo(hwnd, d->top + WheelLines(wParam));
        return 0;
    case WM_KEYDOWN: {
        NMLVKEYDOWN key{};
        key.wVKey = static_cast<WORD>(wParam);
        Notify(hwnd, key.hdr, LVN_KEYDOWN);
        if (!IsWindow(hwnd)) return 0;
        if (wParam == VK_RETURN) {
            NMHDR h{};
            Notify(hwnd, h, NM_RETURN);
            return 0;
        }
        SelectByKey(hwnd, wParam);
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
