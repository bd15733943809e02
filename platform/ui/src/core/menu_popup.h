#pragma once
// The popup window a menu is drawn in: its items in rows, the highlighted one marked.
#include <vector>

#include "menus.h"

namespace platform::ui {

// What the popup shows; lives while its window does.
struct MenuView {
    std::vector<SystemMenuEntry> items;
    UINT highlighted = 0;
};

// Shows the view in a popup owned by `owner` with its top-left corner at `at` (screen), without
// taking the activation: the owner keeps the keyboard. Null when it cannot be made.
HWND ShowMenuPopup(HWND owner, MenuView* view, POINT at);
// The index of the row under a screen point, -1 when none.
int MenuRowAt(HWND popup, POINT screen);

}  // namespace platform::ui
