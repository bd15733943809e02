#pragma once
// The pointer's shape over the real windows: the desktop's busy cursor while the thread of the
// window under the pointer has set the wait cursor (a long call under a wait cursor shows it
// though the thread answers nothing), the desktop's own cursor otherwise, and while that thread
// waits for input (a message box asking under a wait cursor). Display thread only.
#include <SDL2/SDL.h>

#include "windows.h"

namespace platform::ui {

class PointerShape {
public:
    // Shows the shape the thread of the top-level window `under` (the window under the pointer;
    // none keeps the shape) asks for.
    void Follow(HWND under);
    // Frees what SDL made for it, before SDL's video ends.
    void Release();

private:
    SDL_Cursor* busy_ = nullptr;
    bool showingBusy_ = false;
};

}  // namespace platform::ui
