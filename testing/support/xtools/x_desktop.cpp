/*
 * Opens its own connection to the display that DISPLAY names and closes it on destruction; every
 * query first checks that connection and gives an empty, false or zero answer without one. The
 * answers come from X properties, hints and attributes read on the root and on given windows, and
 * most go through the shared Property reader. The class can also change the server: it can show
 * and take down a probe window, briefly grab the keyboard, and ask the window manager to close a
 * window.
 */
#include "xtools/x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xtools {
namespace {

// The 32-bit items of a window's property of the type, as Xlib hands them (longs).
std::vector<unsigned long> Property(Display* display, Window window, const char* name, Atom type) {
    // Only a successful read of a 32-bit property yields items. An absent property, or one of a
    // type other than the one asked for, gives no items. Items past the first 1024 are dropped,
    // and `after` is not read.
    std::vector<unsigned long> items;
    const Atom property = XInternAtom(display, name, False);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    constexpr long kMostItems = 1024;
    if (XGetWindowProperty(display, window, property, 0, kMostItems, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 32)
        items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    if (data) XFree(data);
    return items;
}

}  // namespace

XDesktop::XDesktop() : display_(XOpenDisplay(nullptr)) {}

XDesktop::~XDesktop() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool XDesktop::WindowManagerRuns() const {
    auto* display = static_cast<Display*>(display_);
    // Any item under _NET_SUPPORTING_WM_CHECK on the root counts; the window it names is not
    // checked.
    return display && !Property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

std::vector<std::uint64_t> XDesktop::ClientList() const {
    auto* display = static_cast<Display*>(display_);
    if (!display) return {};
    // Widened to 64-bit ids; empty when the root has no _NET_CLIENT_LIST.
    const auto items = Property(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW);
    return {items.begin(), items.end()};
}

std::vector<std::string> XDesktop::Atoms(std::uint64_t window, const std::string& property) const {
    auto* display = static_cast<Display*>(display_);
    std::vector<std::string> names;
    if (!display) return names;
    // Each item is an atom, turned into its name; atoms the server cannot name are skipped.
    for (unsigned long atom : Property(display, window, property.c_str(), XA_ATOM))
        if (char* name = XGetAtomName(display, atom)) {
            names.emplace_back(name);
            XFree(name);
        }
    return names;
}

std::uint64_t XDesktop::TransientFor(std::uint64_t window) const {
    auto* display = static_cast<Display*>(display_);
    Window owner = None;
    // 0 also when the window has no WM_TRANSIENT_FOR hint.
    return display && XGetTransientForHint(display, window, &owner) ? owner : 0;
}

bool XDesktop::AsksForNoFrame(std::uint64_t window) const {
    auto* display = static_cast<Display*>(display_);
    if (!display) return false;
    // The hint's items: flags, functions, decorations, input mode, status.
    constexpr unsigned long kDecorationsGiven = 1UL << 1;
    const auto items = Property(display, window, "_MOTIF_WM_HINTS", AnyPropertyType);
    // The decorations item counts only when the flags say it is given. For example, items {2, 0,
    // 0} ask for no frame, but {0, 0, 0} do not.
    return items.size() >= 3 && (items[0] & kDecorationsGiven) && items[2] == 0;
}

bool XDesktop::OverrideRedirect(std::uint64_t window) const {
    auto* display = static_cast<Display*>(display_);
    XWindowAttributes a{};
    // False when the attributes cannot be read.
    return display && XGetWindowAttributes(display, window, &a) && a.override_redirect;
}

bool XDesktop::RefusesKeyboard(std::uint64_t window) const {
    auto* display = static_cast<Display*>(display_);
    XWMHints* hints = display ? XGetWMHints(display, window) : nullptr;
    // Only an input hint that is present and false counts. A window with no WM hints, or without
    // the InputHint flag, is taken as accepting the keyboard.
    const bool refuses = hints && (hints->flags & InputHint) && !hints->input;
    if (hints) XFree(hints);
    return refuses;
}

bool XDesktop::Normal(std::uint64_t window) const {
    auto* display = static_cast<Display*>(display_);
    if (!display) return false;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // WM_STATE's property type is the WM_STATE atom itself. Its first item is the state the window
    // manager gives the window.
    const auto items = Property(display, window, "WM_STATE", wmState);
    XWindowAttributes a{};
    return !items.empty() && items[0] == NormalState && XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable;
}

std::uint64_t XDesktop::ShowProbe() const {
    auto* display = static_cast<Display*>(display_);
    if (!display) return 0;
    constexpr unsigned kSide = 10;
    // A 10 by 10 top-level window at the screen's corner. The sync makes the server have it mapped
    // before this returns; hand the id to TakeDown.
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kSide, kSide, 0, 0, 0);
    XMapWindow(display, probe);
    XSync(display, False);
    return probe;
}

void XDesktop::TakeDown(std::uint64_t probe) const {
    auto* display = static_cast<Display*>(display_);
    // Accepts the 0 that ShowProbe returns without a connection.
    if (!display || !probe) return;
    XDestroyWindow(display, probe);
    XSync(display, False);
}

bool XDesktop::KeyboardFree() const {
    auto* display = static_cast<Display*>(display_);
    if (!display) return false;
    // The grab succeeds only when no other client holds the keyboard. It is released at once, and
    // the sync makes the server see the release before this returns.
    const int grabbed = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (grabbed == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    return grabbed == GrabSuccess;
}

void XDesktop::AskToClose(std::uint64_t window) const {
    auto* display = static_cast<Display*>(display_);
    if (!display || !window) return;
    constexpr long kSourcePager = 2;  // asked by a task list, not by the program
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = kSourcePager;
    // Sent to the root with the substructure masks so that the window manager receives it and does
    // the closing.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XSync(display, False);
}

}  // namespace xtools
