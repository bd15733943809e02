#pragma once
// Between the menus, the keyboard's system menu and the default window procedure.
#include <string>
#include <vector>

#include "winuser.h"

namespace platform::ui {

struct SystemMenuEntry {
    UINT id;
    std::u16string text;
    bool enabled;
    bool separator = false;  // a line between items: never enabled, id 0
};
// The items of the window's system menu (refreshed to the window's state) in order.
std::vector<SystemMenuEntry> SystemMenuEntries(HWND hwnd);
// Frees the window's system menu as the window goes.
void ReleaseSystemMenu(HWND hwnd);
// Opens the system menu under the caption's left edge and runs it until an item is chosen or it
// closes; `byMouse` when a click opened it, so the mouse works it from the start.
void RunSystemMenu(HWND hwnd, bool byMouse);

}  // namespace platform::ui
