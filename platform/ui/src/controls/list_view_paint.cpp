// The list view's painting: the header strip, the rows in view with their images and the
// highlight of the selection, the focused row's dotted frame, custom draw, grid lines, the scroll
// bars and the sunken edge.
#include <algorithm>
#include <optional>

#include "../gdi/image_list.h"
#include "list_view.h"
#include "paint_helpers.h"

namespace platform::ui::list_view {
namespace {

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

// The first column's cell of the row drawn at y: what stands for the item without full-row selection.
RECT FirstCell(HWND hwnd, int y) {
    const auto* d = Data(hwnd);
    const int left = ColumnLeft(d, 0) - d->left;
    return RECT{left, y, left + (d->columns.empty() ? 0 : d->columns[0].width), y + RowHeight(hwnd)};
}

// What lies outside the client area: the scroll bars, then the sunken edge around them.
void PaintNonClient(HWND hwnd, const ListArea& area) {
    RECT whole;
    GetWindowRect(hwnd, &whole);
    cairo_t* cr = CreateWholeWindowContext(hwnd);
    const int edge = HasEdge(hwnd) ? kEdge : 0;
    cairo_save(cr);
    cairo_translate(cr, edge, edge);  // the client area's origin
    PaintBars(hwnd, cr, area);
    cairo_restore(cr);
    if (edge) DrawSunkenEdge(cr, RECT{0, 0, whole.right - whole.left, whole.bottom - whole.top});
    cairo_destroy(cr);
}

}  // namespace

bool HasEdge(HWND hwnd) {
    return (StyleOf(hwnd) & WS_BORDER) || (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE);
}

void Paint(HWND hwnd) {
    FitBars(hwnd);  // what is painted is what the client area leaves room for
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
    std::optional<RECT> focusFrame;
    for (int i = d->top; i < std::min(n, d->top + visible); ++i) {
        int y = header + (i - d->top) * row;
        RECT r{-d->left, y, std::max<LONG>(x - d->left, c.right), y + row};
        UINT state = StateOf(hwnd, i);
        bool selected = (state & LVIS_SELECTED) && (d->focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS));
        // The focused row shows where the keys act, while the list has the keyboard.
        const bool focusShown = d->focused && (state & LVIS_FOCUSED);
        COLORREF text = GetSysColor(COLOR_WINDOWTEXT), back = GetSysColor(COLOR_WINDOW);
        COLORREF selectedText = GetSysColor(COLOR_HIGHLIGHTTEXT), selectedBack = GetSysColor(COLOR_HIGHLIGHT);
        if (wanted & CDRF_NOTIFYITEMDRAW) {
            NMLVCUSTOMDRAW item{};
            item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            item.nmcd.hdc = dc;
            item.nmcd.rc = r;
            item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
            item.nmcd.uItemState = (selected ? CDIS_SELECTED : 0u) | (focusShown ? CDIS_FOCUS : 0u);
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
        if (focusShown) focusFrame = fullRow ? RECT{-d->left, y, x - d->left, y + row} : FirstCell(hwnd, y);
    }
    if (d->extended & LVS_EX_GRIDLINES) PaintGridLines(hwnd, ctx->cr, c);
    // The frame goes over the grid, which would otherwise cover its edges.
    if (focusFrame) DrawDottedFocus(ctx->cr, *focusFrame);
    EndPaint(hwnd, &ps);
    PaintNonClient(hwnd, area);
}

}  // namespace platform::ui::list_view
