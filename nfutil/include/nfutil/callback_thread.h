#pragma once
// A thread that runs a body between optional start and exit notifications, and is joined when
// the object goes away. Held through a shared pointer.

#include <functional>

#include "wintypes.h"

namespace nfutil {

class CallbackThread {
public:
    using Body = std::function<DWORD()>;
    using Notification = std::function<void(CallbackThread&)>;

    // Starts the thread at once; stackSize 0 is the platform's default. A failure to start
    // raises _com_error with the platform's last error.
    CallbackThread(Body body, SIZE_T stackSize, Notification onStart = {}, Notification onExit = {});
    // Waits for the thread without a time limit.
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    // Waits up to milliseconds (INFINITE: no limit); once the thread has ended its handle is
    // closed and forgotten. True when no handle remains.
    bool Wait(DWORD milliseconds);

    DWORD ThreadId() const { return threadId_; }

private:
    static DWORD Run(LPVOID self);

    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    Body body_;
    Notification onStart_;
    Notification onExit_;
};

}  // namespace nfutil
