#include "x_window_calls.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "x_library.h"

namespace platform::ui {
namespace {

// The calls made here, found in Xlib as SDL loads it; null where it is not.
struct Xlib {
    int (*sync)(Display*, Bool) = nullptr;
    int (*mapRaised)(Display*, Window) = nullptr;

    Xlib() {
        FindXlibCall(sync, "XSync");
        FindXlibCall(mapRaised, "XMapRaised");
    }
};
const Xlib& Calls() {
    static const Xlib calls;
    return calls;
}

// The X connection and window of an SDL window, when it has them.
bool XOf(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool ReadEventsSentSoFar(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!XOf(window, info) || !Calls().sync) return false;
    Calls().sync(info.info.x11.display, False);
    SDL_PumpEvents();
    return true;
}

bool ShowWithoutKeyboard(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!XOf(window, info) || !Calls().sync || !Calls().mapRaised) return false;
    Calls().mapRaised(info.info.x11.display, info.info.x11.window);
    Calls().sync(info.info.x11.display, False);
    return true;
}

std::uint64_t XWindowIdOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    return XOf(window, info) ? info.info.x11.window : 0;
}

}  // namespace platform::ui
