#pragma once
// A list view's rows as text, and text put on the clipboard.

#include <string>

#include "afxcmn.h"

namespace logdesk {

// Appends a line of the column headers, each followed by the separator and the line ended by
// "\r\n"; answers the number of columns.
int ListHeadingsText(const CListCtrl& list, const std::u16string& separator, std::u16string& text);

// A line of the column headers, then one line per item (or per selected item): every column's
// text followed by the separator, each line ended by "\r\n".
std::u16string ListViewText(const CListCtrl& list, bool selectedOnly, const std::u16string& separator);

// Replaces the clipboard's content with the text as CF_UNICODETEXT; false (clipboard unchanged)
// when the clipboard cannot be opened.
bool PutTextOnClipboard(HWND owner, const std::u16string& text);

}  // namespace logdesk
