/*
 * Builds tab- or otherwise-separated text from a list view's column headings and rows, and places
 * a UTF-16 string on the clipboard. ListViewText first appends the headings line through
 * ListHeadingsText and then one line per item, using the heading count as the column count.
 * PutTextOnClipboard copies the result into a movable global block for the CF_UNICODETEXT format.
 */
#include "logdesk/dialogs/ListText.h"

#include <cstring>

namespace logdesk {

// Appends every heading followed by the separator, so the line ends with one separator before
// CRLF; returns the column count so callers read the same number of sub-items per row.
int ListHeadingsText(const CListCtrl& list, const std::u16string& separator, std::u16string& text) {
    const HWND header = reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER));
    // With no header control the count is 0, and only the CRLF is appended.
    const int columns = header ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int column = 0; column < columns; ++column) {
        // A heading longer than 511 characters is cut to fit the buffer, which stays
        // null-terminated.
        char16_t heading[512] = {};
        LVCOLUMNW info{};
        info.mask = LVCF_TEXT;
        info.pszText = heading;
        info.cchTextMax = 512;
        list.SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
        text += heading;
        text += separator;
    }
    text += u"\r\n";
    return columns;
}

std::u16string ListViewText(const CListCtrl& list, bool selectedOnly, const std::u16string& separator) {
    std::u16string text;
    const int columns = ListHeadingsText(list, separator, text);
    const int count = list.GetItemCount();
    for (int item = 0; item < count; ++item) {
        // When selectedOnly is set, unselected items are skipped entirely; with nothing selected
        // the text is just the headings line.
        if (selectedOnly && !(list.GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED)) continue;
        for (int column = 0; column < columns; ++column) {
            text += static_cast<const char16_t*>(list.GetItemText(item, column));
            text += separator;
        }
        text += u"\r\n";
    }
    return text;
}

bool PutTextOnClipboard(HWND owner, const std::u16string& text) {
    if (!::OpenClipboard(owner)) return false;
    ::EmptyClipboard();
    // The size includes the terminating null, e.g. "ab" needs (2 + 1) * 2 = 6 bytes.
    const SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* data = ::GlobalLock(block)) {
            std::memcpy(data, text.c_str(), bytes);
            ::GlobalUnlock(block);
            // After a successful SetClipboardData the system owns the block; only on failure is it
            // freed here.
            if (!::SetClipboardData(CF_UNICODETEXT, block)) ::GlobalFree(block);
        } else {
            ::GlobalFree(block);
        }
    }
    ::CloseClipboard();
    // Returns false only when the clipboard cannot be opened; allocation or lock failures still
    // close it and report true.
    return true;
}

}  // namespace logdesk
