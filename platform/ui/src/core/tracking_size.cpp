// A sizing-frame top-level window stays within the tracking sizes it answers to
// WM_GETMINMAXINFO, however its size is set.
#include <algorithm>

#include "internal.h"

namespace platform::ui {

void KeepWithinTrackingSize(HWND hwnd, int& width, int& height) {
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    if (!(style & WS_THICKFRAME) || (style & WS_CHILD) || IsIconic(hwnd) || IsZoomed(hwnd)) return;
    MINMAXINFO limits{};
    limits.ptMaxTrackSize = {32767, 32767};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    width = std::max(std::min(width, static_cast<int>(limits.ptMaxTrackSize.x)), static_cast<int>(limits.ptMinTrackSize.x));
    height = std::max(std::min(height, static_cast<int>(limits.ptMaxTrackSize.y)), static_cast<int>(limits.ptMinTrackSize.y));
}

}  // namespace platform::ui
