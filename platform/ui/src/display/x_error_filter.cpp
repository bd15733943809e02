#include "x_error_filter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>

#include "x_library.h"

namespace platform::ui {
namespace {

// SDL wakes its own event wait by sending a client message to one of its windows over a second X
// connection. When the driver destroys that window right after (a dialog closing), the server can
// take the destroy, sent on the main connection, before the wakeup already on its way, and answers
// the wakeup with BadWindow. Xlib's default handler ends the process for it, although the wakeup
// was not needed any more. Only that error (and the one below) is dropped; every other one goes
// to the handler that was there before.
// SDL puts back, when its video stops, the handler it found when it started, and then closes its
// connections, which hands their last errors to that handler: so the filter goes in before SDL
// starts, where SDL finds it and puts it back.
using ErrorHandler = int (*)(Display*, XErrorEvent*);
std::atomic<ErrorHandler> g_previous{nullptr};

// Under a window manager, a real window is viewable only once the window manager has mapped the
// frame it put it in: the keyboard given to it an instant before (by the driver, or by SDL when
// the window manager offers it the focus) is answered with BadMatch, and the keyboard simply
// stays where it was. That error is dropped too.
int FilterErrors(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    if (error->error_code == BadMatch && error->request_code == X_SetInputFocus) return 0;
    ErrorHandler previous = g_previous.load();
    return previous ? previous(display, error) : 0;
}

}  // namespace

void IgnoreSendsToVanishedWindows() {
    // SDL loads this same library.
    ErrorHandler (*setHandler)(ErrorHandler) = nullptr;
    if (!FindXlibCall(setHandler, "XSetErrorHandler")) return;
    ErrorHandler previous = setHandler(FilterErrors);
    // Started again in one process: SDL has put the filter back; keep the first chain rather than
    // a loop onto ourselves.
    if (previous != FilterErrors) g_previous = previous;
}

}  // namespace platform::ui
