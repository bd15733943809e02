#pragma once

struct SDL_Window;

namespace platform {

// On X, waits until the server has handled every request sent on `window`'s connection so far,
// and takes the events it sent before them into SDL's queue, while SDL still knows the windows
// they are for: SDL drops the events of a window it has taken down. Nothing elsewhere.
void ReadEventsSentSoFar(SDL_Window* window);

}  // namespace platform
