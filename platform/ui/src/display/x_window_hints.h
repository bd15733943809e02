#pragma once
// What the window manager is told of each real window: whose window it is, whether it holds its
// owner (a modal dialog), its kind, whether it is a task of its own, and that it draws its frame
// itself. The calls do nothing and say so (false) on a display that is not X.
#include <cstdint>

struct SDL_Window;

namespace platform::ui {

struct WindowManagerHints {
    SDL_Window* owner = nullptr;  // the owner's real window (WM_TRANSIENT_FOR), null for none
    bool dialog = false;          // a dialog (_NET_WM_WINDOW_TYPE_DIALOG) rather than a main window
    bool modal = false;           // it holds its owner disabled (_NET_WM_STATE_MODAL)
    bool task = true;             // listed as a task of its own (else _NET_WM_STATE_SKIP_TASKBAR)
};

// Tells the window manager what `window` is. Called while the real window is not mapped yet,
// where the window manager reads it when it maps.
bool TellWindowManager(SDL_Window* window, const WindowManagerHints& hints);

// Changes the modal state of a mapped real window, through the window manager.
bool TellWindowManagerModal(SDL_Window* window, bool modal);

// Tells the window manager that `window` never takes the keyboard (WM_HINTS input False, and no
// WM_TAKE_FOCUS): a drop-down list, a menu, a box that only shows work going on.
bool TellWindowManagerNoKeyboard(SDL_Window* window);

}  // namespace platform::ui
