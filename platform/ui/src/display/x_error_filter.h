#pragma once

namespace platform {

// On X, lets the display driver outlive one harmless error SDL can provoke (see the source).
// Call once SDL's video is up; does nothing on another window system.
void IgnoreSendsToVanishedWindows();

}  // namespace platform
