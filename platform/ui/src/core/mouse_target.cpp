// Which window a mouse event over a top-level window goes to, as the platform's hit test decides.
#include "internal.h"
#include "window.h"

namespace platform::ui {
namespace {

// Group boxes, and static controls that do not ask to hear of clicks (SS_NOTIFY), are transparent
// to the platform's hit test: the mouse goes to the window beneath them. A group box lies over the
// controls it frames, so without this a click on any of them went to the frame.
bool TransparentToMouse(HWND hwnd) {
    LockedWindow w(hwnd);
    if (!w || !w->cls) return false;
    if (w->cls->name == WC_BUTTONW) return (w->style & BS_TYPEMASK) == BS_GROUPBOX;
    if (w->cls->name == WC_STATICW) return (w->style & SS_NOTIFY) == 0;
    return false;
}

}  // namespace

HWND WindowUnderPoint(HWND hwnd, POINT screen) {
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        RECT r;
        GetWindowRect(c, &r);
        if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) continue;
        if (TransparentToMouse(c)) continue;
        // A disabled child takes no mouse input: its parent has it.
        return IsWindowEnabled(c) ? WindowUnderPoint(c, screen) : hwnd;
    }
    return hwnd;
}

}  // namespace platform::ui
