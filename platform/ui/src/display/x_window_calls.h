#pragma once

#include <cstdint>

struct SDL_Window;

namespace platform::ui {

// What the display driver asks of the X server beside SDL. Each does nothing and says so (false)
// on a display that is not X.

// Waits until the server has handled every request sent on `window`'s connection so far, and
// takes the events it sent before them into SDL's queue, while SDL still knows the windows they
// are for: SDL drops the events of a window it has taken down.
bool ReadEventsSentSoFar(SDL_Window* window);

// Shows the real window `window`, made hidden, without giving it the keyboard: without a window
// manager SDL gives the keyboard to every window it shows, a menu's or a drop-down list's too.
// Returns once the server has it on the screen.
bool ShowWithoutKeyboard(SDL_Window* window);

// The X window id of `window`; 0 on a display that is not X. SDL's window-manager information is
// read on the thread that owns the window.
std::uint64_t XWindowIdOf(SDL_Window* window);

}  // namespace platform::ui
