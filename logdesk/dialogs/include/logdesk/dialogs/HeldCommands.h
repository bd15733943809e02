#pragma once
// The main window's accelerator commands that start work of their own there: the search by item
// (Ctrl+S), the meta-title prompt (Ctrl+T), untitle (Ctrl+U), retitle (Ctrl+R) and the day view's
// playback past the item's ends (keypad + and -, with or without Ctrl). The dialogs that
// translate the main window's table pass them on to it; while a titling or a row review runs they
// would open another item or play over the one under way, so then they only beep.
#include "windows.h"

namespace logdesk {

// Whether the command (a WM_COMMAND's wParam and lParam) is one of those, from a key or a menu
// rather than a control: then, when `busy`, it beeps and answers true, and the caller drops it.
bool RefusedWhileBusy(bool busy, WPARAM wParam, LPARAM lParam);

}  // namespace logdesk
