/*
 * Wraps a Win32 thread that runs onStart, the body and onExit in that order, and uses the body's
 * result as the thread's exit code. The destructor waits without limit for the thread to end.
 */
#include "nfutil/callback_thread.h"

#include "comdef.h"
#include "winerror.h"
#include "winhandle.h"
#include "winlasterror.h"
#include "winsync.h"

namespace nfutil {

CallbackThread::CallbackThread(Body body, SIZE_T stackSize, Notification onStart, Notification onExit)
    : body_(std::move(body)), onStart_(std::move(onStart)), onExit_(std::move(onExit)) {
    thread_ = CreateThread(nullptr, stackSize, &CallbackThread::Run, this, 0, &threadId_);
    if (!thread_) _com_issue_error(HRESULT_FROM_WIN32(GetLastError()));
}

CallbackThread::~CallbackThread() { Wait(INFINITE); }

// True once the thread has ended. The handle is closed on the first wait that succeeds, and later
// calls return true at once.
bool CallbackThread::Wait(DWORD milliseconds) {
    if (thread_ && WaitForSingleObject(thread_, milliseconds) == WAIT_OBJECT_0) {
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    return thread_ == nullptr;
}

DWORD CallbackThread::Run(LPVOID parameter) {
    auto& self = *static_cast<CallbackThread*>(parameter);
    // No exception may leave the thread routine: it would end the process.
    DWORD code = static_cast<DWORD>(E_FAIL);
    try {
        if (self.onStart_) self.onStart_(self);
        if (self.body_) code = self.body_();
        if (self.onExit_) self.onExit_(self);
    } catch (...) {
        // The result is E_FAIL when there is no body and E_UNEXPECTED when any callback throws. If
        // onStart or the body throws, onExit is skipped.
        code = static_cast<DWORD>(E_UNEXPECTED);
    }
    return code;
}

}  // namespace nfutil
