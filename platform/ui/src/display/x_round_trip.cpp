/*
 * Forces an X round trip on an SDL window's connection through XSync, looked up in SDL's Xlib,
 * then pumps SDL so the events received are queued.
 */
#include "x_round_trip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include "x_library.h"

namespace platform {

void ReadEventsSentSoFar(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // Xlib as SDL loads it.
    void* const xlib = XlibLibrary();
    if (!xlib) return;
    // Looked up once and cached; the library handle it comes from stays open for the process's
    // life.
    static const auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(xlib, "XSync"));
    if (!sync) return;
    // False keeps the events already queued, so SDL_PumpEvents can still read them.
    sync(info.info.x11.display, False);
    SDL_PumpEvents();
}

}  // namespace platform
