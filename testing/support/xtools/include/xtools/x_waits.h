#pragma once
// Bounded waits for what a step of real input relies on, as the X server shows it: the real
// window holding the keyboard before keys are typed, a real window where and as large as its
// window before it is pointed at. The server tells this thread nothing, so the wait looks again
// every few milliseconds, handling this thread's messages meanwhile (the display driver paints
// through them). For tests that link the window layer and its test support.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "uitest/message_pump.h"
#include "windows.h"
#include "xtools/own_windows.h"
#include "xtools/x_tools.h"

namespace xtools {

// Handles this thread's messages until `done` holds, looking at least every few milliseconds;
// false when `limit` passed first.
inline bool ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    constexpr auto kLook = std::chrono::milliseconds(25);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return done();
        if (uitest::PumpUntil(done, std::min(left, kLook))) return true;
    }
}

// Waits until the display shows the top-level window `window` (of any thread of this process);
// its X window, or "" when `limit` passed first.
inline std::string ShownXWindow(HWND window, std::chrono::milliseconds limit) {
    std::string real;
    ServeUntil([&] { return !(real = XWindowOf(window)).empty(); }, limit);
    return real;
}

// Waits until the X server has the keyboard on the real window of the top-level window `window`.
inline bool WaitForFocusedXWindow(HWND window, std::chrono::milliseconds limit) {
    return ServeUntil(
        [&] {
            const std::string real = XWindowOf(window);
            return !real.empty() && FocusedXWindow() == real;
        },
        limit);
}

// Whether the X server has the real window `realWindow` of `window` where and as large as the
// window is: a press aimed at the window lands there only then.
inline bool RealWindowMatches(HWND window, const std::string& realWindow) {
    RECT r;
    GetWindowRect(window, &r);
    const auto g = WindowGeometry(realWindow);
    return g && *g == XGeometry{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Waits until the X server has the real window `realWindow` of `window` in place.
inline bool WaitUntilInPlace(HWND window, const std::string& realWindow, std::chrono::milliseconds limit) {
    return !realWindow.empty() && ServeUntil([&] { return RealWindowMatches(window, realWindow); }, limit);
}

}  // namespace xtools
