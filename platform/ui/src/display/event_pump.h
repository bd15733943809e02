#pragma once
// The display's events as the platform's input: keys and their text, the mouse's presses, moves and
// wheel, and what the window manager does to a real window (close, minimise, size, move, focus),
// each handed to the thread of the window it is for. Display thread only.

namespace platform::ui {

// One pass of the driver's loop over the display's events: waits for the next (briefly, so the
// loop goes on), handles it and those queued behind it, then releases a press whose release no
// event brought.
void PumpEvents();

}  // namespace platform::ui
