#pragma once
// Handling this thread's messages until what a display test waits for is true, or a bound: the
// display driver paints through this thread's messages and wakes it when one of its windows
// reaches or leaves the display, so each look follows something the driver did.
#include <chrono>
#include <functional>

#include "winuser.h"

namespace uitest {

inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    MSG msg;
    for (;;) {
        // Keys are translated, as a program's loop does: a key's text comes only of that.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
}

}  // namespace uitest
