#pragma once
// Waiting, without answering it, until another thread's send to this thread is queued: how a
// test holds a sender inside SendMessage for certain before doing what the sender must survive.
#include <chrono>

#include "winuser.h"

namespace uitest {

// Woken by the send's arrival; the wait leaves the send queued, unanswered.
inline bool WaitForIncomingSend(std::chrono::milliseconds limit) {
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(limit.count()), QS_SENDMESSAGE) ==
           WAIT_OBJECT_0;
}

}  // namespace uitest
