#pragma once
// Clicks on a report list's cells as a person makes them: the point is found by the list's own
// hit test, so a test never depends on row heights or column widths. And the list's texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commctrl.h"

namespace listcells {

// The point of a cell in the list's client area; a failure and {-1, -1} when none is shown.
inline POINT CellPoint(HWND list, int item, int subItem) {
    RECT client;
    GetClientRect(list, &client);
    for (int y = 0; y < client.bottom; y += 2) {
        for (int x = 2; x < client.right; x += 4) {
            LVHITTESTINFO hit{};
            hit.pt = {x, y};
            if (SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == item && hit.iSubItem == subItem)
                return {x + 2, y + 1};
        }
    }
    ADD_FAILURE() << "no cell " << item << "/" << subItem;
    return {-1, -1};
}

inline void ClickCell(HWND list, int item, int subItem, WPARAM keys = 0) {
    const POINT at = CellPoint(list, item, subItem);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(at.x, at.y));
    SendMessageW(list, WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
}

// A cell's text.
inline std::u16string CellText(HWND list, int item, int subItem) {
    char16_t text[512] = {};
    LVITEMW cell{};
    cell.iSubItem = subItem;
    cell.pszText = text;
    cell.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
    return text;
}

// The column headings, left to right.
inline std::vector<std::u16string> Headings(HWND list) {
    std::vector<std::u16string> headings;
    for (int index = 0;; ++index) {
        char16_t text[128] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 128;
        if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column))) break;
        headings.emplace_back(text);
    }
    return headings;
}

}  // namespace listcells
