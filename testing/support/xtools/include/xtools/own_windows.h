#pragma once
// The real X windows of this process's own windows, as the display driver made them: known at
// once, where a search of the X server's tree may die again and again under other programs'
// windows coming and going. For tests that link the window layer.
#include <cstdint>
#include <string>

#include "ui_platform.h"
#include "windows.h"

namespace xtools {

// The X window showing the top-level window `window`, as xdotool names it; "" while the display
// does not show it.
inline std::string XWindowOf(HWND window) {
    const std::uint64_t id = window ? platform::DisplayXWindow(window) : 0;
    return id ? std::to_string(id) : std::string();
}

}  // namespace xtools
