#pragma once
// The screen as the X server holds it, read through a connection of the test's own (Xlib's names
// stay in x_screen.cpp: its macros clash with the platform's headers).
#include "snapshot_folder.h"
#include "windows.h"

namespace windowtest {

class XScreen {
public:
    XScreen();
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    bool Open() const { return display_ != nullptr; }
    // The screen's pixels inside `r` (0xRRGGBB); pixels off the screen are left black.
    Picture Grab(const RECT& r) const;

private:
    void* display_;
};

}  // namespace windowtest
