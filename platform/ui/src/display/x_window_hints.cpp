#include "x_window_hints.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "x_library.h"

namespace platform::ui {
namespace {

// The calls made here, found in Xlib as SDL loads it; null where it is not.
struct Xlib {
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*changeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    int (*setTransientForHint)(Display*, Window, Window) = nullptr;
    int (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    XWMHints* (*getWMHints)(Display*, Window) = nullptr;
    XWMHints* (*allocWMHints)() = nullptr;
    int (*setWMHints)(Display*, Window, XWMHints*) = nullptr;
    Status (*setWMProtocols)(Display*, Window, Atom*, int) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*free)(void*) = nullptr;
    bool loaded = false;

    Xlib() {
        loaded = FindXlibCall(internAtom, "XInternAtom") && FindXlibCall(changeProperty, "XChangeProperty") &&
                 FindXlibCall(setTransientForHint, "XSetTransientForHint") && FindXlibCall(sendEvent, "XSendEvent") &&
                 FindXlibCall(defaultRootWindow, "XDefaultRootWindow") && FindXlibCall(getWMHints, "XGetWMHints") &&
                 FindXlibCall(allocWMHints, "XAllocWMHints") && FindXlibCall(setWMHints, "XSetWMHints") &&
                 FindXlibCall(setWMProtocols, "XSetWMProtocols") && FindXlibCall(flush, "XFlush") &&
                 FindXlibCall(free, "XFree");
    }
};
const Xlib& Calls() {
    static const Xlib calls;
    return calls;
}

bool XOf(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && Calls().loaded && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

Atom AtomOf(Display* display, const char* name) { return Calls().internAtom(display, name, False); }

void SetAtoms(Display* display, Window window, const char* property, const std::vector<Atom>& atoms) {
    Calls().changeProperty(display, window, AtomOf(display, property), XA_ATOM, 32, PropModeReplace,
                           reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// The frame and caption are the window's own, drawn by the platform: the window manager is asked
// for none (the Motif hint's items: flags, functions, decorations, input mode, status). SDL asks
// for it on a borderless window only when the hint's atom already exists on the server, so a
// window shown before any window manager ran would get a second frame from one started later.
constexpr long kMotifDecorationsGiven = 1L << 1;
constexpr int kMotifHintItems = 5;

void AskForNoFrame(Display* display, Window window) {
    const long hints[kMotifHintItems] = {kMotifDecorationsGiven, 0, 0, 0, 0};
    const Atom motif = AtomOf(display, "_MOTIF_WM_HINTS");
    Calls().changeProperty(display, window, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints),
                           kMotifHintItems);
}

// The window manager changes a mapped window's state when asked through the root window.
constexpr long kStateRemove = 0, kStateAdd = 1;
constexpr long kSourceApplication = 1;

}  // namespace

bool TellWindowManager(SDL_Window* window, const WindowManagerHints& hints) {
    SDL_SysWMinfo info;
    if (!XOf(window, info)) return false;
    Display* const display = info.info.x11.display;
    const Window real = info.info.x11.window;
    SDL_SysWMinfo owner;
    if (hints.owner && XOf(hints.owner, owner)) Calls().setTransientForHint(display, real, owner.info.x11.window);
    SetAtoms(display, real, "_NET_WM_WINDOW_TYPE",
             {AtomOf(display, hints.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL")});
    std::vector<Atom> state;
    if (hints.modal) state.push_back(AtomOf(display, "_NET_WM_STATE_MODAL"));
    if (!hints.task) {
        state.push_back(AtomOf(display, "_NET_WM_STATE_SKIP_TASKBAR"));
        state.push_back(AtomOf(display, "_NET_WM_STATE_SKIP_PAGER"));
    }
    SetAtoms(display, real, "_NET_WM_STATE", state);
    AskForNoFrame(display, real);
    Calls().flush(display);
    return true;
}

bool TellWindowManagerModal(SDL_Window* window, bool modal) {
    SDL_SysWMinfo info;
    if (!XOf(window, info)) return false;
    Display* const display = info.info.x11.display;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = info.info.x11.window;
    e.xclient.message_type = AtomOf(display, "_NET_WM_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = modal ? kStateAdd : kStateRemove;
    e.xclient.data.l[1] = static_cast<long>(AtomOf(display, "_NET_WM_STATE_MODAL"));
    e.xclient.data.l[3] = kSourceApplication;
    Calls().sendEvent(display, Calls().defaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    Calls().flush(display);
    return true;
}

bool TellWindowManagerNoKeyboard(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!XOf(window, info)) return false;
    Display* const display = info.info.x11.display;
    const Window real = info.info.x11.window;
    XWMHints* wm = Calls().getWMHints(display, real);
    if (!wm) wm = Calls().allocWMHints();
    if (!wm) return false;
    wm->flags |= InputHint;
    wm->input = False;
    Calls().setWMHints(display, real, wm);
    Calls().free(wm);
    // Offered WM_TAKE_FOCUS, a window manager would still hand it the keyboard.
    Atom protocols[] = {AtomOf(display, "WM_DELETE_WINDOW")};
    Calls().setWMProtocols(display, real, protocols, 1);
    Calls().flush(display);
    return true;
}

}  // namespace platform::ui
