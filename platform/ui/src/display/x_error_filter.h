#pragma once

namespace platform::ui {

// On X, lets the display driver outlive one harmless error SDL can provoke (see the source).
// Call before SDL's X video starts.
void IgnoreSendsToVanishedWindows();

}  // namespace platform::ui
