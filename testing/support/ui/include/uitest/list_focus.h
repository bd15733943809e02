#pragma once
// Where a list view shows its focused row's dotted frame, read from its pixels.
#include <algorithm>
#include <iterator>
#include <vector>

#include "commctrl.h"
#include "pixels.h"

namespace uitest {

// The rows whose left edge shows the frame: pixels there that are neither the row's fill nor the
// selection's. From the snapshot, or (`displayed`) as the display shows the list.
inline std::vector<int> FramedListRows(HWND list, bool displayed = false) {
    const testpixels::Pixels pixels = testpixels::Picture(list, displayed);
    RECT window;
    GetWindowRect(list, &window);
    POINT client{0, 0};
    ClientToScreen(list, &client);
    const int dx = client.x - window.left, dy = client.y - window.top;
    const COLORREF fills[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_HIGHLIGHT)};
    std::vector<int> rows;
    for (int y = dy; y < pixels.height; ++y) {
        LVHITTESTINFO hit{{10, y - dy}, 0, -1, -1};
        const int row = static_cast<int>(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        const bool dotted = std::find(std::begin(fills), std::end(fills), pixels.At(dx, y)) == std::end(fills);
        if (row >= 0 && dotted && (rows.empty() || rows.back() != row)) rows.push_back(row);
    }
    return rows;
}

}  // namespace uitest
