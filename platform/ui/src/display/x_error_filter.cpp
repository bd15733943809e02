#include "x_error_filter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>

namespace platform {
namespace {

// SDL wakes its own event wait by sending a client message to one of its windows over a second X
// connection. When the driver destroys that window right after (a dialog closing), the server can
// take the destroy, sent on the main connection, before the wakeup already on its way, and answers
// the wakeup with BadWindow. Xlib's default handler ends the process for it, although the wakeup
// was not needed any more. Only that error is dropped; every other one goes to the handler
// that was there before.
using ErrorHandler = int (*)(Display*, XErrorEvent*);
std::atomic<ErrorHandler> g_previous{nullptr};

int FilterErrors(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    ErrorHandler previous = g_previous.load();
    return previous ? previous(display, error) : 0;
}

}  // namespace

void IgnoreSendsToVanishedWindows() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // SDL loaded Xlib itself; take the copy it uses rather than linking another.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    auto setHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
    if (setHandler) {
        ErrorHandler previous = setHandler(FilterErrors);
        // Started a second time in one process: keep the first chain, not a loop onto ourselves.
        if (previous != FilterErrors) g_previous = previous;
    }
    dlclose(xlib);
}

}  // namespace platform
