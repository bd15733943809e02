/*
 * Minimal paint handling: painting only marks the whole window valid, and erasing reports the
 * background as done.
 */
#include "../core/internal.h"

namespace platform::ui {
void ReleaseBackingStore(HWND) {}
LRESULT DefaultPaint(HWND hwnd) {
    ValidateRect(hwnd, nullptr);
    return 0;
}
LRESULT DefaultErase(HWND, HDC) { return 1; }
}  // namespace platform::ui
