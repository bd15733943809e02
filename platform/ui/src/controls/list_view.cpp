// List views in report view: columns in a display order of their own, items with sub-item
// texts, images and data, selection and focus states, sorting by item data, owner data, image
// lists, grid lines, custom draw, header drag-and-drop and the notifications around them.
// Its selection, scrolling and painting live beside it (list_view.h names what the files share).
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>

#include "../core/internal.h"
#include "commctrl.h"
#include "list_view.h"
#include "paint_helpers.h"

namespace platform::ui::list_view {
namespace {

// Compared with the absolute horizontal travel since the press: a press at 100 that moves to 104
// is still a click, while a move to 105 starts the drag.
constexpr int kDragDistance = 4;  // pixels a pressed header moves before it is dragged

// The stored image of a cell (I_IMAGECALLBACK when the parent is to be asked).
int StoredImage(HWND hwnd, int index, int sub) {
    // Owner-data lists store no items, so every image of theirs goes back to ImageOf as a callback
    // and is asked of the parent.
    if (OwnerData(hwnd)) return I_IMAGECALLBACK;
    const Item& item = Data(hwnd)->items[static_cast<std::size_t>(index)];
    // The first column's image lives in the item itself; sub-item images live in a sparse vector
    // indexed by column, whose slot 0 stays unused.
    if (sub == 0) return item.image;
    // A sub-item past the vector's end has no image: with three slots, asking for sub-item 5 gives
    // kNoImage.
    return static_cast<std::size_t>(sub) < item.subImages.size() ? item.subImages[static_cast<std::size_t>(sub)] : kNoImage;
}

// Grows the sub-image vector only as far as the sub-item being set, filling the gap with kNoImage:
// setting sub-item 3 on an empty vector makes four slots, and 0 to 2 read as no image.
void StoreImage(Item& item, int sub, int image) {
    if (sub == 0) {
        item.image = image;
        return;
    }
    if (item.subImages.size() <= static_cast<std::size_t>(sub)) item.subImages.resize(static_cast<std::size_t>(sub) + 1, kNoImage);
    item.subImages[static_cast<std::size_t>(sub)] = image;
}

// Copies at most size - 1 characters and always terminates: "Name" into a buffer of 3 gives "Na".
// A null buffer or a size of zero or less writes nothing.
void CopyText(const std::u16string& text, LPWSTR out, int size) {
    if (!out || size <= 0) return;
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
}

}  // namespace

ListData* Data(HWND hwnd) { return EnsureControl<ListData>(hwnd); }
// In owner-data mode the items vector goes unused: the count, selection and focus live in the
// owner fields, and texts and images come from the parent.
bool OwnerData(HWND hwnd) { return (StyleOf(hwnd) & LVS_OWNERDATA) != 0; }
int Count(HWND hwnd) { return OwnerData(hwnd) ? Data(hwnd)->ownerCount : static_cast<int>(Data(hwnd)->items.size()); }

// Fills in the sender fields so callers set only their own fields, and returns the parent's
// answer, or 0 when the list has no parent. Callers check IsWindow afterwards where the parent's
// handler could have destroyed the list.
LRESULT Notify(HWND hwnd, NMHDR& header, UINT code) {
    header.hwndFrom = hwnd;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    header.code = code;
    HWND parent = GetParent(hwnd);
    return parent ? SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

LPARAM DataOf(HWND hwnd, int index) {
    // Owner-data lists keep no item data, so 0. The index isn't checked here; callers pass indexes
    // they have already checked.
    return OwnerData(hwnd) ? 0 : Data(hwnd)->items[static_cast<std::size_t>(index)].data;
}

// Builds an LVN_GETDISPINFOW request, and the parent fills whatever fields it handles. The image
// is preset so a parent that ignores LVIF_IMAGE leaves the first column with image 0 and sub-items
// with none.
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
    // The parent may answer into the buffer or point pszText at its own string; a null pointer or
    // the callback marker left in place both read as empty text.
    return info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKW ? std::u16string(info.item.pszText) : std::u16string();
}

std::u16string TextOf(HWND hwnd, int index, int sub) {
    auto* d = Data(hwnd);
    // An index out of range gives empty text for stored and owner-data lists alike.
    if (index < 0 || index >= Count(hwnd)) return {};
    if (!OwnerData(hwnd)) {
        return std::u16string(d->items[static_cast<std::size_t>(index)].texts.At(static_cast<std::size_t>(sub)));
    }
    // An owner-data parent answers into this 1024-character buffer, or by pointing pszText
    // elsewhere.
    char16_t buffer[1024] = {};
    return TextFrom(AskParent(hwnd, index, sub, LVIF_TEXT, buffer, 1024));
}

int ImageOf(HWND hwnd, int index, int sub) {
    if (index < 0 || index >= Count(hwnd)) return kNoImage;
    // A stored image is returned as it is; only I_IMAGECALLBACK, which is always the answer with
    // owner data, sends the question to the parent.
    int image = StoredImage(hwnd, index, sub);
    if (image != I_IMAGECALLBACK) return image;
    // The buffer is there only because AskParent always hands one out; the text the parent writes
    // into it is thrown away.
    char16_t buffer[1024] = {};
    return AskParent(hwnd, index, sub, LVIF_IMAGE, buffer, 1024).item.iImage;
}

bool ShowsImages(HWND hwnd, int sub) {
    auto* d = Data(hwnd);
    // The first column shows small images whenever a small list is set; sub-items show them only
    // with LVS_EX_SUBITEMIMAGES as well.
    return d->smallImages && (sub == 0 || (d->extended & LVS_EX_SUBITEMIMAGES));
}

SIZE SmallImageSize(HWND hwnd) {
    int cx = 0, cy = 0;
    // When the size query fails, the images count as 0 by 0, so rows fall back to the text height
    // alone.
    if (!ImageList_GetIconSize(Data(hwnd)->smallImages, &cx, &cy)) return SIZE{0, 0};
    return SIZE{cx, cy};
}

namespace {

// The font's text height, measured once a font: every change of the rows weighs the bars by it,
// and measuring lays text out.
int TextHeight(HWND hwnd) {
    auto* d = Data(hwnd);
    std::shared_ptr<Font> font = FontOfWindow(hwnd);
    // The cache is keyed on the font object: a different object is measured again even if it is
    // the same face.
    if (font != d->measuredFont) {
        d->textHeight = MetricsOf(*font).height;
        d->measuredFont = std::move(font);
    }
    return d->textHeight;
}

}  // namespace

// The taller of text plus 4 and image plus 2: with text 16 and images 16 that is max(20, 18) = 20;
// with 24-pixel images it becomes 26.
int RowHeight(HWND hwnd) { return std::max<int>(TextHeight(hwnd) + 4, SmallImageSize(hwnd).cy + 2); }
// For a text height of 16, the header is 22 pixels tall.
int HeaderHeight(HWND hwnd) { return TextHeight(hwnd) + 6; }

void LayoutHeader(HWND hwnd) {
    auto* d = Data(hwnd);
    // The hidden header window is kept as wide as the client area and as tall as the drawn strip,
    // so the rectangles it reports match what is painted.
    if (!d->header) return;
    RECT client;
    GetClientRect(hwnd, &client);
    MoveWindow(d->header, 0, 0, client.right, HeaderHeight(hwnd), FALSE);
}

// ---- Columns in display order ----------------------------------------------------------------------

int ColumnLeft(const ListData* d, int column) {
    // Sums the widths in display order, not index order. With widths {100, 50, 80} for columns 0
    // to 2 and order {2, 0, 1}, column 0 starts at 80 and column 1 at 180. A column missing from
    // the order gets the total width.
    int x = 0;
    for (int c : d->order) {
        if (c == column) return x;
        x += d->columns[static_cast<std::size_t>(c)].width;
    }
    return x;
}

namespace {

// The column under x, or -1.
int ColumnAt(const ListData* d, int x) {
    // x is a content coordinate (the client x plus the horizontal scroll). The ranges are
    // half-open, so in the example above x = 179 is column 0 and 180 is column 1; past the last
    // column the result is -1.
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
    // Returns a display position, not a column index. With widths 80, 100, 50 in display order, x
    // = 200 passes 80 and 180 but not 230, so it gives position 2. Left of everything it gives 0,
    // and past the end it gives the last position.
    int left = 0;
    for (std::size_t pos = 0; pos < d->order.size(); ++pos) {
        left += d->columns[static_cast<std::size_t>(d->order[pos])].width;
        if (x < left) return static_cast<int>(pos);
    }
    return std::max(0, static_cast<int>(d->order.size()) - 1);
}

int PositionOf(const ListData* d, int column) {
    auto it = std::find(d->order.begin(), d->order.end(), column);
    // The display position of a column index, or -1 if the order lacks it.
    return it == d->order.end() ? -1 : static_cast<int>(it - d->order.begin());
}

bool GetOrder(const ListData* d, WPARAM count, LPARAM out) {
    auto* array = reinterpret_cast<int*>(out);
    // The caller's count must equal the number of columns exactly; a shorter or longer array fails
    // and nothing is written.
    if (!array || count != d->order.size()) return false;
    std::copy(d->order.begin(), d->order.end(), array);
    return true;
}

// A new order must name every column once.
bool SetOrder(HWND hwnd, ListData* d, WPARAM count, LPARAM in) {
    // Checks that the array is a permutation by sorting a copy and comparing it with 0..n-1. {1,
    // 1, 0} sorts to {0, 1, 1} and fails at the last slot; a duplicate or an out-of-range index
    // fails the same way.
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

// Reports the column even for points on the header strip. Rows begin under the header, counting
// from the first visible row. With a header of 22, rows of 20, top 10 and y = 65, the row is 10 +
// 43 / 20 = 12. Rows past the end give -1, and a point right of all columns still finds its row
// with column -1.
int HitRow(HWND hwnd, POINT p, int* column) {
    auto* d = Data(hwnd);
    if (column) *column = ColumnAt(d, p.x + d->left);
    if (p.y < HeaderHeight(hwnd)) return -1;
    int row = d->top + (p.y - HeaderHeight(hwnd)) / RowHeight(hwnd);
    return row < Count(hwnd) ? row : -1;
}

// The client point of a non-client mouse message, which carries a screen point.
POINT ClientPointOf(HWND hwnd, LPARAM screen) {
    // Non-client mouse messages carry screen coordinates; the scroll-bar code works in client
    // coordinates.
    POINT p{GET_X_LPARAM(screen), GET_Y_LPARAM(screen)};
    ScreenToClient(hwnd, &p);
    return p;
}

// Without LVS_EX_FULLROWSELECT only the first column's label stands for the item.
bool OnItemLabel(HWND hwnd, int column) { return column == 0 || (Data(hwnd)->extended & LVS_EX_FULLROWSELECT); }

// ---- Mouse -----------------------------------------------------------------------------------------

LRESULT NotifyFromHeader(HWND hwnd, UINT code, int column, HDITEMW* item) {
    auto* d = Data(hwnd);
    // Sent as if from the hidden header window, with its handle and ID, so a parent handling HDN_
    // codes for the list's header recognises it. For the drag codes, a nonzero answer means
    // refusal.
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
    // A press beyond the last column (-1) reports nothing, and LVS_NOSORTHEADER silences every
    // header click.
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
    // On the header strip only a left single press counts; right presses and double clicks there
    // are dropped.
    if (p.y < HeaderHeight(hwnd)) {
        column = ColumnAt(d, p.x + d->left);
        if (code != NM_CLICK || column < 0) return;
        if (d->extended & LVS_EX_HEADERDRAGDROP) {
            // A press may start a drag: the click is decided on release.
            d->pressedColumn = column;
            // The press position is kept in content coordinates, matching the x values that
            // HeaderMouseMove and HeaderRelease receive.
            d->pressX = p.x + d->left;
            d->dragging = false;
            // Capture makes the move and release arrive here even off the list; HeaderMouseMove
            // treats a lost capture as the end of the press.
            SetCapture(hwnd);
            return;
        }
        ColumnClick(hwnd, column);
        return;
    }
    int row = HitRow(hwnd, p, &column);
    // Without full-row select, a press on a later column, or right of every column (-1), counts as
    // no item.
    if (row >= 0 && !OnItemLabel(hwnd, column)) row = -1;
    // A plain press on no item clears the selection, as the platform's list does: the parent's
    // handler then finds nothing selected rather than acting on a row nobody pointed at.
    if (code != NM_DBLCLK) SelectByMouse(hwnd, row, keys, code == NM_RCLICK);
    // Nothing more is sent if the list was destroyed during the selection step.
    if (!IsWindow(hwnd)) return;
    NMLISTVIEW nm{};
    nm.iItem = row;
    // The sub-item is never negative: a point right of all columns reports 0.
    nm.iSubItem = std::max(column, 0);
    nm.ptAction = p;
    Notify(hwnd, nm.hdr, code);
}

void HeaderMouseMove(HWND hwnd, int x) {
    auto* d = Data(hwnd);
    // A press whose capture was taken away is dropped, so a later release doesn't report a click
    // or a drop for it.
    if (d->pressedColumn >= 0 && GetCapture() != hwnd) {  // the press was lost (capture taken away)
        d->pressedColumn = -1;
        d->dragging = false;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    // This runs on every mouse move, so only a held press that isn't dragging yet and has gone
    // past kDragDistance goes on to ask the parent.
    if (d->pressedColumn < 0 || d->dragging || std::abs(x - d->pressX) <= kDragDistance) return;
    HDITEMW item{};
    item.mask = HDI_ORDER;
    // The parent is told where the column sits now in display order.
    item.iOrder = PositionOf(d, d->pressedColumn);
    if (NotifyFromHeader(hwnd, HDN_BEGINDRAG, d->pressedColumn, &item)) {
        d->pressedColumn = -1;  // the parent refused the drag
        // With the press cleared, the coming release finds no column and does nothing.
        ReleaseCapture();
        return;
    }
    // Once dragging, later moves stop at the gate above; the drop is decided only on release.
    d->dragging = true;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void HeaderRelease(HWND hwnd, int x) {
    auto* d = Data(hwnd);
    // The state is read and cleared first, so it is reset on every path below. Every left release
    // not taken by a scroll bar comes here, and with no press held it just returns.
    int column = d->pressedColumn;
    bool dragged = d->dragging;
    d->pressedColumn = -1;
    d->dragging = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    // The column is checked again because columns may have been deleted while the button was held.
    if (column < 0 || column >= static_cast<int>(d->columns.size())) return;
    if (!dragged) {
        ColumnClick(hwnd, column);
        return;
    }
    HDITEMW item{};
    item.mask = HDI_ORDER;
    // The parent sees the proposed display position and may change it; a zero answer accepts
    // whatever is left in iOrder.
    item.iOrder = DropPosition(d, x);
    if (!NotifyFromHeader(hwnd, HDN_ENDDRAG, column, &item)) {
        // The position the parent returns is clamped into range. With order {0, 1, 2}, dropping
        // column 0 at position 2 erases it to give {1, 2}, then inserts it at 2 to give {1, 2, 0}.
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
    // Without a list's data behind its parent, the window behaves as a bare default window.
    if (!d) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case HDM_GETITEMCOUNT:
        return static_cast<LRESULT>(d->columns.size());
    case HDM_GETITEMW: {
        auto* item = reinterpret_cast<HDITEMW*>(lParam);
        // wParam is a column index, not a display position.
        if (!item || wParam >= d->columns.size()) return FALSE;
        const Column& col = d->columns[wParam];
        if (item->mask & HDI_TEXT) CopyText(col.text, item->pszText, item->cchTextMax);
        if (item->mask & HDI_WIDTH) item->cxy = col.width;
        // Only the alignment bits of the column format are reported, always with HDF_STRING.
        if (item->mask & HDI_FORMAT) item->fmt = HDF_STRING | (col.format & 3);
        // Columns keep no data of their own, so lParam always reads 0.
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
        // Maps a display position to a column index; a position out of range is returned
        // unchanged.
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
    // The class is registered once per process under the standard header class name and as a
    // global class, so header windows of that name created afterwards use HeaderProc, which defers
    // to the default when its parent isn't a list.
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
    // Made without WS_VISIBLE: it exists only to answer header messages and send notifications.
    Data(hwnd)->header = CreateWindowExW(0, WC_HEADERW, u"", WS_CHILD, 0, 0, client.right, HeaderHeight(hwnd), hwnd, nullptr,
                                         nullptr, nullptr);
}

void DestroyOwnedImageLists(HWND hwnd) {
    auto* d = Data(hwnd);
    // With LVS_SHAREIMAGELISTS the lists belong to the application and are only forgotten here.
    // The set destroys a list used in two slots only once.
    if (!(StyleOf(hwnd) & LVS_SHAREIMAGELISTS)) {
        std::set<HIMAGELIST> owned{d->normalImages, d->smallImages, d->stateImages};
        for (HIMAGELIST list : owned)
            if (list) ImageList_Destroy(list);
    }
    d->normalImages = d->smallImages = d->stateImages = nullptr;
}

HIMAGELIST* ImageListSlot(ListData* d, WPARAM which) {
    // An unknown slot gives null, and both image-list messages then return 0.
    switch (which) {
    case LVSIL_NORMAL: return &d->normalImages;
    case LVSIL_SMALL: return &d->smallImages;
    case LVSIL_STATE: return &d->stateImages;
    default: return nullptr;
    }
}

}  // namespace
}  // namespace platform::ui::list_view

namespace platform::ui {

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace list_view;
    auto* d = Data(hwnd);
    switch (message) {
    case WM_CREATE:
        // The edge is set up before the header and bars are sized.
        if (HasEdge(hwnd)) SetChildEdge(hwnd, kEdge);
        CreateHeader(hwnd);
        FitBars(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SIZE:
    // The header height follows the font's text height, so a font change refits the header just as
    // a resize does.
    case WM_SETFONT: {
        LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        LayoutHeader(hwnd);
        FitBars(hwnd);
        return result;
    }
    case WM_DESTROY:
        DestroyOwnedImageLists(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        // Arrows and characters stay with the list; the dialog keeps Tab and the other keys.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = d->extended;
        // A zero mask means all bits. With old 0x21, wParam 0x20 and lParam 0, the result is 0x01.
        // The old styles are returned.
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
        FitBars(hwnd);  // small images may make the rows taller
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
        // An index past the end appends, and a negative one inserts first.
        int at = std::clamp<int>(static_cast<int>(wParam), 0, static_cast<int>(d->columns.size()));
        Column col;
        if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
        if (c->mask & LVCF_WIDTH) col.width = c->cx;
        // Only the alignment bits are kept.
        if (c->mask & LVCF_FMT) col.format = c->fmt & 3;
        d->columns.insert(d->columns.begin() + at, col);
        // Later columns move up one index; the new one takes its index as its place unless given one.
        for (int& o : d->order)
            if (o >= at) ++o;
        // Continuing the renumbering: with order {1, 0} and an insert at index 1 without
        // LVCF_ORDER, the order becomes {2, 0} and then {2, 1, 0}. A given order is clamped into
        // range.
        int place = (c->mask & LVCF_ORDER) ? c->iOrder : at;
        d->order.insert(d->order.begin() + std::clamp(place, 0, static_cast<int>(d->order.size())), at);
        for (auto& item : d->items) {
            item.texts.InsertEmptyBefore(static_cast<std::size_t>(at));
            // The item's own image stays with the first column whatever moves beside it.
            std::size_t sub = static_cast<std::size_t>(std::max(at, 1));
            // A vector that doesn't reach past the slot has nothing to shift, since its missing
            // slots already read as no image.
            if (item.subImages.size() > sub) item.subImages.insert(item.subImages.begin() + static_cast<std::ptrdiff_t>(sub), kNoImage);
        }
        ColumnsChanged(hwnd);
        // Returns the index actually used after clamping.
        return at;
    }
    case LVM_DELETECOLUMN: {
        std::size_t at = static_cast<std::size_t>(wParam);
        if (at >= d->columns.size()) return FALSE;
        d->columns.erase(d->columns.begin() + static_cast<std::ptrdiff_t>(at));
        // Removes the column from the order, then renumbers the higher ones: {2, 0, 1} with column
        // 0 deleted becomes {2, 1}, then {1, 0}.
        std::erase(d->order, static_cast<int>(at));
        for (int& o : d->order)
            if (o > static_cast<int>(at)) --o;
        for (auto& item : d->items) {
            item.texts.Erase(at);
            // As on insert, the item's own image is untouched, and the slot at max(at, 1) is what
            // goes.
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
        // The format was masked to its alignment bits when stored.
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
        // Only text and width change here; format and order are left as they are.
        if ((c->mask & LVCF_TEXT) && c->pszText) d->columns[at].text = c->pszText;
        if (c->mask & LVCF_WIDTH) d->columns[at].width = c->cx;
        ColumnsChanged(hwnd);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return wParam < d->columns.size() ? d->columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
        if (wParam >= d->columns.size()) return FALSE;
        // The low word is sign-extended, so 0xFFFF is stored as -1.
        d->columns[wParam].width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        ColumnsChanged(hwnd);
        return TRUE;
    case LVM_GETSTRINGWIDTHW: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        // Measured in the list's current font; null text measures 0.
        return text ? MeasureText(*FontOfWindow(hwnd), text).cx : 0;
    }
    case LVM_SETITEMCOUNT:
        // Only owner-data lists take a count; other lists ignore it but still return TRUE.
        if (OwnerData(hwnd)) {
            d->ownerCount = std::max(0, static_cast<int>(wParam));
            // Shrinking drops selection, focus and anchor past the new end: going from 10 to 5
            // items unselects item 7.
            std::erase_if(d->ownerSelected, [&](int i) { return i >= d->ownerCount; });
            if (d->ownerFocused >= d->ownerCount) d->ownerFocused = -1;
            if (d->anchor >= d->ownerCount) d->anchor = -1;
            FitBars(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return TRUE;
    case LVM_GETITEMCOUNT:
        return Count(hwnd);
    case LVM_INSERTITEMW: {
        auto* it = reinterpret_cast<const LVITEMW*>(lParam);
        // Owner-data lists hold no items to insert into.
        if (!it || OwnerData(hwnd)) return -1;
        // An iItem past the end appends.
        int at = std::clamp<int>(it->iItem, 0, static_cast<int>(d->items.size()));
        Item item;
        const bool given = (it->mask & LVIF_TEXT) && it->pszText && it->pszText != LPSTR_TEXTCALLBACKW;
        // Each item gets at least one text slot, even in a list with no columns.
        item.texts.Reset(std::max<std::size_t>(d->columns.size(), 1), given ? std::u16string_view(it->pszText) : std::u16string_view());
        if (it->mask & LVIF_PARAM) item.data = it->lParam;
        if (it->mask & LVIF_IMAGE) item.image = it->iImage;
        // Only the bits named in stateMask are taken.
        if (it->mask & LVIF_STATE) item.state = it->state & it->stateMask;
        d->items.insert(d->items.begin() + at, std::move(item));
        // The anchor is moved along with the insert before the parent hears of it.
        AnchorInserted(*d, at);
        NMLISTVIEW nm{};
        nm.iItem = at;
        Notify(hwnd, nm.hdr, LVN_INSERTITEM);
        // The parent's LVN_INSERTITEM handler may have destroyed the list; if so, nothing more is
        // done.
        if (!IsWindow(hwnd)) return at;
        RowAdded(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW: {
        auto* it = reinterpret_cast<const LVITEMW*>(lParam);
        // LVM_SETITEMTEXTW takes the row from wParam; LVM_SETITEMW takes it from iItem.
        int index = message == LVM_SETITEMTEXTW ? static_cast<int>(wParam) : (it ? it->iItem : -1);
        if (!it || OwnerData(hwnd) || index < 0 || index >= static_cast<int>(d->items.size())) return FALSE;
        Item& item = d->items[static_cast<std::size_t>(index)];
        bool text = message == LVM_SETITEMTEXTW || (it->mask & LVIF_TEXT);
        if (text && it->iSubItem >= 0) {
            // The callback marker is stored as empty text, not as a request to the parent.
            const bool given = it->pszText && it->pszText != LPSTR_TEXTCALLBACKW;
            item.texts.Set(static_cast<std::size_t>(it->iSubItem), given ? std::u16string_view(it->pszText) : std::u16string_view());
        }
        if (message == LVM_SETITEMW) {
            if (it->mask & LVIF_PARAM) item.data = it->lParam;
            if ((it->mask & LVIF_IMAGE) && it->iSubItem >= 0) StoreImage(item, it->iSubItem, it->iImage);
            // State changes go through SetStateByCode, not into the item directly.
            if (it->mask & LVIF_STATE) SetStateByCode(hwnd, index, it->state, it->stateMask);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEMW: {
        auto* it = reinterpret_cast<LVITEMW*>(lParam);
        // The getters below work for owner-data lists too, by asking the parent.
        if (!it || it->iItem < 0 || it->iItem >= Count(hwnd)) return FALSE;
        if (it->mask & LVIF_TEXT) CopyText(TextOf(hwnd, it->iItem, it->iSubItem), it->pszText, it->cchTextMax);
        if (it->mask & LVIF_STATE) it->state = StateOf(hwnd, it->iItem) & it->stateMask;
        if (it->mask & LVIF_PARAM) it->lParam = DataOf(hwnd, it->iItem);
        // A negative sub-item is read as the first column.
        if (it->mask & LVIF_IMAGE) it->iImage = ImageOf(hwnd, it->iItem, std::max(it->iSubItem, 0));
        return TRUE;
    }
    case LVM_GETITEMTEXTW: {
        auto* it = reinterpret_cast<LVITEMW*>(lParam);
        if (!it) return 0;
        std::u16string text = TextOf(hwnd, static_cast<int>(wParam), it->iSubItem);
        CopyText(text, it->pszText, it->cchTextMax);
        // Returns the number of characters copied, not the full length: 10 characters into
        // cchTextMax 5 gives 4, and cchTextMax 0 gives 0.
        return static_cast<LRESULT>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(it->cchTextMax - 1, 0))));
    }
    case LVM_SETITEMSTATE: {
        auto* it = reinterpret_cast<const LVITEMW*>(lParam);
        if (!it) return FALSE;
        // wParam goes through INT_PTR so that an index of -1 arrives as -1.
        SetStateByCode(hwnd, static_cast<int>(static_cast<INT_PTR>(wParam)), it->state, it->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return StateOf(hwnd, static_cast<int>(wParam)) & static_cast<UINT>(lParam);
    case LVM_GETSELECTEDCOUNT: {
        const bool owner = OwnerData(hwnd);
        int n = 0;
        // Counts by scanning every item in either storage mode.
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
        // Sent before the erase, so the parent gets the item's data while it still exists.
        Notify(hwnd, nm.hdr, LVN_DELETEITEM);
        d->items.erase(d->items.begin() + index);
        AnchorDeleted(*d, index);
        FitBars(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        // Sent before the clear; the scroll position returns to the top along with everything
        // else.
        Notify(hwnd, nm.hdr, LVN_DELETEALLITEMS);
        d->items.clear();
        d->ownerCount = 0;
        d->ownerSelected.clear();
        d->ownerFocused = -1;
        d->anchor = -1;
        d->top = 0;
        FitBars(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare || OwnerData(hwnd)) return FALSE;
        // The comparison callback gets each item's lParam and this value, never an index.
        LPARAM sortParam = static_cast<LPARAM>(wParam);
        // Each item's lParam, never its index; the anchor goes where its item goes.
        std::vector<int> moved(d->items.size());
        for (std::size_t i = 0; i < moved.size(); ++i) moved[i] = static_cast<int>(i);
        // A stable sort keeps equal items in their order. moved[i] is the old index of the item
        // that ends up at i: with data {30, 10, 20} sorted ascending, moved is {1, 2, 0}.
        std::stable_sort(moved.begin(), moved.end(), [&](int a, int b) {
            return compare(d->items[static_cast<std::size_t>(a)].data, d->items[static_cast<std::size_t>(b)].data, sortParam) < 0;
        });
        std::vector<Item> sorted;
        sorted.reserve(moved.size());
        for (int from : moved) sorted.push_back(std::move(d->items[static_cast<std::size_t>(from)]));
        d->items = std::move(sorted);
        AnchorSorted(*d, moved);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_FINDITEMW: {
        auto* f = reinterpret_cast<const LVFINDINFOW*>(lParam);
        if (!f) return -1;
        int n = Count(hwnd);
        // The search starts after wParam, so -1 searches from the first item; it doesn't wrap
        // around.
        for (int i = static_cast<int>(static_cast<INT_PTR>(wParam)) + 1; i < n; ++i) {
            // Owner-data lists store no lParam, so only a string search can match there.
            if ((f->flags & LVFI_PARAM) && !OwnerData(hwnd) && d->items[static_cast<std::size_t>(i)].data == f->lParam) return i;
            if ((f->flags & LVFI_STRING) && f->psz) {
                std::u16string t = TextOf(hwnd, i, 0);
                std::u16string_view want(f->psz);
                // Compares only the first column's text, ignoring case in the user's locale. With
                // LVFI_PARTIAL it is a prefix test, so "ab" matches "Abc".
                if ((f->flags & LVFI_PARTIAL) ? t.size() >= want.size() && CompareUserLocale(std::u16string_view(t).substr(0, want.size()), want, NORM_IGNORECASE) == 0
                                              : CompareUserLocale(t, want, NORM_IGNORECASE) == 0)
                    return i;
            }
        }
        return -1;
    }
    case LVM_ENSUREVISIBLE:
        EnsureVisible(hwnd, static_cast<int>(wParam));
        return TRUE;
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
        // A row hit is reported as LVHT_ONITEM and anything else as nowhere; a point on the header
        // strip gives -1.
        info->iSubItem = std::max(column, 0);
        info->flags = info->iItem >= 0 ? LVHT_ONITEM : LVHT_NOWHERE;
        return info->iItem;
    }
    // A press on a scroll bar scrolls; it neither selects nor takes the focus. The bar's press ends
    // (or moves) off the client area as long as the list has not taken the mouse yet.
    case WM_NCLBUTTONDOWN:
        // Other non-client presses, on borders or the caption, keep their default handling.
        if (wParam != HTVSCROLL && wParam != HTHSCROLL) return DefWindowProcW(hwnd, message, wParam, lParam);
        PressBar(hwnd, ClientPointOf(hwnd, lParam));
        // Returning without the default keeps the system's own scroll-bar tracking from running.
        return 0;
    case WM_NCMOUSEMOVE:
        // MoveOnBar claims the move only while a bar press is held; otherwise the default sees it.
        return MoveOnBar(hwnd, ClientPointOf(hwnd, lParam)) ? 0 : DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCLBUTTONUP:
        return ReleaseBar(hwnd) ? 0 : DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        // While the list holds the mouse a press reaches it as a client message wherever it is.
        if (PressBar(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
        // The focus is taken only once the press is known not to be on a bar.
        SetFocus(hwnd);
        Click(hwnd, wParam, lParam, NM_CLICK);
        return 0;
    case WM_MOUSEMOVE:
        if (MoveOnBar(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
        // Header drag tracking runs in content coordinates; the default handling still runs
        // afterwards.
        HeaderMouseMove(hwnd, GET_X_LPARAM(lParam) + d->left);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONUP:
        if (ReleaseBar(hwnd)) return 0;
        HeaderRelease(hwnd, GET_X_LPARAM(lParam) + d->left);
        return 0;
    case WM_LBUTTONDBLCLK:  // on a bar a quick second press is a press too
        if (PressBar(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
        // A double click takes no focus of its own; the first press of the pair already did.
        Click(hwnd, wParam, lParam, NM_DBLCLK);
        return 0;
    case WM_RBUTTONDOWN:
        // A right press focuses and selects through Click, which passes the right-button flag to
        // the selection code.
        SetFocus(hwnd);
        Click(hwnd, wParam, lParam, NM_RCLICK);
        return 0;
    case WM_VSCROLL:
        ScrollRows(hwnd, wParam);
        return 0;
    case WM_HSCROLL:
        ScrollSideways(hwnd, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        ScrollByWheel(hwnd, wParam);
        return 0;
    case WM_KEYDOWN: {
        NMLVKEYDOWN key{};
        key.wVKey = static_cast<WORD>(wParam);
        // The parent hears of every key first, Return included, and its handler may destroy the
        // list.
        Notify(hwnd, key.hdr, LVN_KEYDOWN);
        if (!IsWindow(hwnd)) return 0;
        // Return only notifies; it doesn't move the selection.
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
        // Reporting the background as erased skips the default erase.
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::ui
