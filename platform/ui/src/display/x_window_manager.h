#pragma once
#include <string>

namespace platform::ui {

// Whether a window manager runs on the X display `name`: one that owns the screen's WM_Sn
// selection or names its check window on the root window, as window managers announce
// themselves. False when the display cannot be opened.
bool XWindowManagerRuns(const std::string& name);

}  // namespace platform::ui
