#pragma once
// CExeModule: the program's COM module. It counts the live objects and server locks, and its
// shutdown monitor ends the program 5000 ms after the count last fell to 0 with no new object
// or lock meanwhile: it suspends the class objects (a new activation then starts a new
// process), checks once more, and posts WM_QUIT to the main thread.
#include <atomic>
#include <thread>

#include "winsync.h"
#include "wintypes.h"

namespace framestrip {

class CExeModule {
public:
    LONG Lock();
    LONG Unlock();  // at 0: marks activity and wakes the monitor
    LONG LockCount() const { return lockCount_; }

    void SetMainThread(DWORD id) { mainThreadId_ = id; }
    bool StartMonitor();
    void StopMonitor();

    static constexpr DWORD kQuietMs = 5000;

private:
    void Monitor();

    std::atomic<LONG> lockCount_{0};
    DWORD mainThreadId_ = 0;
    HANDLE shutdownEvent_ = nullptr;
    std::atomic<bool> activity_{false};
    std::atomic<bool> stopping_{false};
    std::thread monitor_;
};

CExeModule& Module();

}  // namespace framestrip
