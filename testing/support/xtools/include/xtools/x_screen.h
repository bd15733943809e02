#pragma once
// The screen as the X server holds it, read through a connection of the test's own (Xlib's names
// stay in x_screen.cpp: its macros clash with the platform's headers).
#include <cstdint>
#include <vector>

#include "windows.h"

namespace xtools {

// Pixels as 0xRRGGBB, row after row.
struct ScreenPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF; }
};

class XScreen {
public:
    XScreen();
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    bool Open() const { return display_ != nullptr; }
    // The screen's pixels inside `r`; pixels off the screen are left black.
    ScreenPicture Grab(const RECT& r) const;
    // The pointer's picture as the server shows it now (empty when it cannot say).
    ScreenPicture Pointer() const;
    // Whether the server stacks the top-level X window `upper` above `lower` now (their frames,
    // under a window manager that frames them); false when it does not show both.
    bool StackedAbove(std::uint64_t upper, std::uint64_t lower) const;

private:
    void* display_;
};

}  // namespace xtools
