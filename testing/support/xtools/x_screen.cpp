/*
 * Holds its own display connection, like XDesktop, for reading what the screen shows. Grab copies
 * a screen rectangle's pixels, and Pointer copies the cursor's image through the XFixes extension.
 * StackedAbove compares the stacking places of two windows' top-level ancestors among the root's
 * children.
 */
#include "xtools/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>

namespace xtools {

XScreen::XScreen() : display_(XOpenDisplay(nullptr)) {}

XScreen::~XScreen() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

ScreenPicture XScreen::Grab(const RECT& r) const {
    ScreenPicture p;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    // Sized to the asked rectangle and filled with 0 first, so parts off the screen stay 0. A
    // negative width or height gives no pixels.
    p.pixels.assign(static_cast<std::size_t>(std::max(p.width, 0)) * std::max(p.height, 0), 0);
    auto* display = static_cast<Display*>(display_);
    if (!display) return p;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes a{};
    XGetWindowAttributes(display, root, &a);
    // Clipped to the screen. For example, r = {-5, 0, 10, 10} reads screen columns 0 to 9.
    const int left = std::max<int>(r.left, 0), top = std::max<int>(r.top, 0);
    const int right = std::min<int>(r.right, a.width), bottom = std::min<int>(r.bottom, a.height);
    if (right <= left || bottom <= top) return p;
    XImage* image = XGetImage(display, root, left, top, right - left, bottom - top, AllPlanes, ZPixmap);
    if (!image) return p;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            p.pixels[static_cast<std::size_t>((y - r.top) * p.width + (x - r.left))] =
                static_cast<std::uint32_t>(XGetPixel(image, x - left, y - top)) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

ScreenPicture XScreen::Pointer() const {
    ScreenPicture p;
    auto* display = static_cast<Display*>(display_);
    int event = 0, error = 0;
    if (!display || !XFixesQueryExtension(display, &event, &error)) return p;
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return p;
    p.width = image->width;
    p.height = image->height;
    // Each of the width times height cursor pixels is copied as a 32-bit value. Without XFixes or
    // a cursor image the picture is 0 by 0.
    for (std::size_t i = 0; i < static_cast<std::size_t>(p.width) * p.height; ++i)
        p.pixels.push_back(static_cast<std::uint32_t>(image->pixels[i]));
    XFree(image);
    return p;
}

namespace {

// The child of the root that holds `window`: the window itself without a window manager, its
// frame under one that frames its windows.
Window TopLevelOf(Display* display, Window window) {
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
        if (children) XFree(children);
        // A window whose tree cannot be read is taken as top-level itself.
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

}  // namespace

bool XScreen::StackedAbove(std::uint64_t upperWindow, std::uint64_t lowerWindow) const {
    auto* display = static_cast<Display*>(display_);
    if (!display) return false;
    const Window upper = TopLevelOf(display, upperWindow), lower = TopLevelOf(display, lowerWindow);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    // Bottom to top.
    int upperAt = -1, lowerAt = -1;
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == upper) upperAt = static_cast<int>(i);
        if (children[i] == lower) lowerAt = static_cast<int>(i);
    }
    if (children) XFree(children);
    // False when either window is not found among the root's children; a higher index lies above.
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

}  // namespace xtools
