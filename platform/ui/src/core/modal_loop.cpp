/*
 * Pulls the thread's messages in a nested loop until the condition fails or the filter declines
 * one, reposting quit; PassOn dispatches the messages it leaves.
 */
#include "modal_loop.h"

namespace platform::ui {

void RunModalLoop(const std::function<bool()>& running, const std::function<bool(const MSG&)>& take) {
    MSG msg;
    while (running()) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the loop above us ends too
            return;
        }
        if (!take(msg)) return;
    }
}

void PassOn(const MSG& msg) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace platform::ui
