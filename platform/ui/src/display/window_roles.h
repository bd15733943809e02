#pragma once
// What a top-level window is to a desktop's window manager, from its styles, class and owner: the
// program's main window (a task of its own), a dialog over its owner, a popup the window manager
// leaves alone (a drop-down list, a menu), or a box that only shows work going on.
#include "winuser.h"

namespace platform::ui {

enum class WindowRole {
    Main,    // no owner, a caption: the program's entry in the task list
    Dialog,  // owned, with a caption or a modal frame: kept over its owner, no task of its own
    Popup,   // no caption, placed by the program beside what it belongs to: never managed
    Notice,  // a captionless dialog without a modal frame (the wait box): kept over its owner,
             // never takes the keyboard
};

WindowRole WindowRoleOf(HWND top);

// Whether a window of the role may hold the keyboard: the wait box never does, though its program
// shows it as the active window, nor does a drop-down list or menu.
bool TakesKeyboard(WindowRole role);

// Whether the window holds its owner disabled, as a modal dialog or message box does.
bool HoldsOwner(HWND top);

}  // namespace platform::ui
