#pragma once
// The monitors as the window layer uses them (maximising, placement, metrics).
#include <vector>

#include "winuser.h"

namespace platform::ui {

// The primary first; never empty.
std::vector<platform::MonitorArea> CurrentMonitors();
// The work area of the monitor nearest the rectangle (screen coordinates).
RECT WorkAreaNearest(const RECT& r);
// Where workspace coordinates start: the primary monitor's work area's top-left corner.
POINT WorkspaceOrigin();

}  // namespace platform::ui
