/*
 * Wraps list-view messages: adds columns and rows, and reads or sets widths, cell text, item data
 * and selection. AppendListRow inserts the first cell as the item carrying the caller's LPARAM,
 * then sets each further cell as a subitem of the index the list returned.
 */
#include "picklists/common/ListViewRows.h"

#include <limits>

namespace picklists {

void AddListColumn(HWND list, int index, const std::u16string& heading, int width) {
    // A copy, because LVCOLUMNW takes a non-const text pointer.
    std::u16string text = heading;
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = text.data();
    column.iSubItem = index;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

int ListColumnWidth(HWND list, int index) {
    return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index), 0));
}

void SetListColumnWidth(HWND list, int index, int width) {
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), width);
}

void AppendListRow(HWND list, LPARAM row, const std::vector<const std::u16string*>& cells) {
    // The list copies the texts it is given and never writes through pszText on insert, so the
    // cells go in as they are, without a copy of each; an index past the end appends.
    constexpr int kAtEnd = std::numeric_limits<int>::max();
    static const std::u16string kNoText;
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // Subitems use the index the insert returns rather than kAtEnd, because a sorted list may
    // place the row elsewhere.
    item.iItem = kAtEnd;
    item.pszText = const_cast<LPWSTR>((cells.empty() ? kNoText : *cells[0]).c_str());
    item.lParam = row;
    int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (std::size_t c = 1; c < cells.size(); ++c) {
        LVITEMW sub{};
        sub.iSubItem = static_cast<int>(c);
        sub.pszText = const_cast<LPWSTR>(cells[c]->c_str());
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    }
}

std::u16string ListCellText(HWND list, int item, int column) {
    std::u16string buffer(512, u'\0');
    for (;;) {
        LVITEMW cell{};
        cell.iSubItem = column;
        cell.pszText = buffer.data();
        cell.cchTextMax = static_cast<int>(buffer.size());
        auto n = static_cast<std::size_t>(
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)));
        // The list cuts text to cchTextMax - 1 units, so a length that fills the buffer may be
        // cut; the buffer then doubles, 512 to 1024 and so on, until n + 1 fits below its size.
        if (n + 1 < buffer.size()) return buffer.substr(0, n);
        buffer.resize(buffer.size() * 2);
    }
}

int ListItemCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

int FirstSelectedItem(HWND list) {
    // Searching from -1 starts before the first item; -1 comes back when nothing is selected.
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

LPARAM ListItemData(HWND list, int item) {
    LVITEMW data{};
    data.mask = LVIF_PARAM;
    data.iItem = item;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    return data.lParam;
}

void SelectListItem(HWND list, int item) {
    LVITEMW state{};
    // Only the selected and focused bits change, since stateMask names just these two; other state
    // bits of the item are kept.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

int ListStringWidth(HWND list, const std::u16string& text) {
    return static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

}  // namespace picklists
