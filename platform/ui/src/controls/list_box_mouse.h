#pragma once
// What the combo box's list borrows from the list box's mouse handling: it handles presses and
// releases itself (its combo box decides what a click means) but hands the scroll bar over.
#include "winuser.h"

namespace platform::ui {

// Takes a left-button press at client point (x, y) when it falls on the vertical scroll bar: an
// arrow scrolls a line, the track a page, the thumb starts a drag. False when the point is elsewhere.
bool PressListBoxScrollBar(HWND list, int x, int y);
// True while a press on the scroll bar is held: the mouse moves and the release belong to it.
bool ListBoxScrollBarHeld(HWND list);
// The item shown at client point (x, y), or LB_ERR (borders, the scroll bar, below the last item).
int ListBoxItemAt(HWND list, int x, int y);

}  // namespace platform::ui
