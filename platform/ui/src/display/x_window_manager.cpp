/*
 * Detects a running X window manager by opening a connection of its own to the named display
 * through Xlib calls looked up by FindXlibCall. XWindowManagerRuns loads the calls, opens the
 * display, and checks two signs in turn: first an owner of the screen's WM_Sn selection, then a
 * check window named on the root window. The connection is opened and closed within the one call,
 * and nothing is kept between calls.
 */
#include "x_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

#include "x_library.h"

namespace platform::ui {
namespace {

// The calls this file makes, found in Xlib as SDL loads it.
struct Xlib {
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Window (*getSelectionOwner)(Display*, Atom) = nullptr;
    int (*defaultScreen)(Display*) = nullptr;
    Window (*rootWindow)(Display*, int) = nullptr;
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*, unsigned long*,
                             unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;

    // Resolves the pointers in order and stops at the first name not found, so the later pointers
    // stay null; a false result means none of the calls may be used.
    bool Load() {
        return FindXlibCall(openDisplay, "XOpenDisplay") && FindXlibCall(closeDisplay, "XCloseDisplay") &&
               FindXlibCall(internAtom, "XInternAtom") && FindXlibCall(getSelectionOwner, "XGetSelectionOwner") &&
               FindXlibCall(defaultScreen, "XDefaultScreen") && FindXlibCall(rootWindow, "XRootWindow") &&
               FindXlibCall(getWindowProperty, "XGetWindowProperty") && FindXlibCall(free, "XFree");
    }
};

// The window the root window's _NET_SUPPORTING_WM_CHECK names, or None.
Window CheckWindow(const Xlib& x, Display* display, Window root) {
    // With only-if-exists set, an atom the server has never interned gives None. No client can
    // then have set the property, so the property read is skipped.
    const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return None;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    // Accepts only one 32-bit item of type WINDOW. An absent property, or any other type, format
    // or count, leaves named as None.
    if (x.getWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<Window*>(data);
    // The buffer is freed whenever Xlib returned one, whether or not it matched.
    if (data) x.free(data);
    return named;
}

}  // namespace

bool XWindowManagerRuns(const std::string& name) {
    Xlib x;
    if (!x.Load()) return false;
    Display* display = x.openDisplay(name.c_str());
    if (!display) return false;
    const int screen = x.defaultScreen(display);
    // For screen 0 this interns "WM_S0". It is created if new, and a fresh atom simply has no
    // selection owner.
    const Atom selection = x.internAtom(display, ("WM_S" + std::to_string(screen)).c_str(), False);
    // The || short-circuits, so the root window's property is read only when nobody owns the
    // selection.
    const bool runs = x.getSelectionOwner(display, selection) != None || CheckWindow(x, display, x.rootWindow(display, screen)) != None;
    x.closeDisplay(display);
    return runs;
}

}  // namespace platform::ui
