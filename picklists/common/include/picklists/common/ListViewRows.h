#pragma once
// Report-view list helpers the pick-list dialogs share: columns, rows of texts keyed by their input
// row, reading a cell back, and the code-unit text order their column sorts use.
#include <string>
#include <vector>

#include "commctrl.h"
#include "winuser.h"

namespace picklists {

void AddListColumn(HWND list, int index, const std::u16string& heading, int width);
int ListColumnWidth(HWND list, int index);
void SetListColumnWidth(HWND list, int index, int width);
// Inserts row `row` of `cells` (one text per column) at the end with `row` as its item data.
void AppendListRow(HWND list, LPARAM row, const std::vector<const std::u16string*>& cells);
std::u16string ListCellText(HWND list, int item, int column);
int ListItemCount(HWND list);
int FirstSelectedItem(HWND list);  // -1 when none
LPARAM ListItemData(HWND list, int item);
void SelectListItem(HWND list, int item);
int ListStringWidth(HWND list, const std::u16string& text);

// Code unit by code unit, case-sensitive, a shorter prefix first.
inline int CompareCodeUnits(const std::u16string& a, const std::u16string& b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace picklists
