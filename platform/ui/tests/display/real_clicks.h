#pragma once
// xdotool's commands that point at, or click, a screen point of a top-level window shown as a
// real window: the real window's origin is the window's top-left corner.
#include <initializer_list>
#include <string>
#include <vector>

#include "ui_platform.h"
#include "windows.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace realclicks {

// Moves the pointer to the screen point of the top-level window `top`, shown as the real window
// `topX`, followed by `then`.
inline std::vector<std::string> PointAt(HWND top, const std::string& topX, POINT screen,
                                        std::initializer_list<const char*> then = {}) {
    RECT frame;
    GetWindowRect(top, &frame);
    std::vector<std::string> command = {"mousemove", "--window", topX, std::to_string(screen.x - frame.left),
                                        std::to_string(screen.y - frame.top)};
    command.insert(command.end(), then.begin(), then.end());
    return command;
}

using xtools::RealWindowMatches;

// Clicks the left button there, followed by `then`.
inline std::vector<std::string> ClickAt(HWND top, const std::string& topX, POINT screen,
                                        std::initializer_list<const char*> then = {}) {
    std::vector<std::string> command = PointAt(top, topX, screen, {"click", "1"});
    command.insert(command.end(), then.begin(), then.end());
    return command;
}

// A point near the bottom-right corner of a window's client area: a dialog centred on the window
// or over its top-left part leaves it uncovered.
inline POINT LowerRight(HWND window) {
    RECT c;
    GetClientRect(window, &c);
    POINT p{c.right - 10, c.bottom - 10};
    ClientToScreen(window, &p);
    return p;
}

}  // namespace realclicks
