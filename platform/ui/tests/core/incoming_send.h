#pragma once
// Waiting, without answering it, until another thread's send to this thread is queued: how a
// test holds a sender inside SendMessage for certain before doing what the sender must survive.
#include <chrono>
#include <thread>

#include "winuser.h"

namespace uitest {

inline bool WaitForIncomingSend(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!(GetQueueStatus(QS_SENDMESSAGE) >> 16 & QS_SENDMESSAGE)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace uitest
