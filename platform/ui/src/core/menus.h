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
};
// The items of the window's system menu (refreshed to the window's state), separators left out.
std::vector<SystemMenuEntry> SystemMenuEntries(HWND hwnd);
// Frees the window's system menu as the window goes.
void ReleaseSystemMenu(HWND hwnd);
// Opens the system menu from the keyboard and runs it until an item is chosen or it closes.
void RunSystemMenuFromKeyboard(HWND hwnd);

}  // namespace platform::ui
