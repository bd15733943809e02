/*
 * Keeps one process-wide module whose lock count rises with Lock and falls with Unlock; reaching 0
 * marks activity and signals the auto-reset event that wakes the monitor thread StartMonitor runs.
 * That thread suspends the class objects, and posts WM_QUIT to the thread given to SetMainThread,
 * only after the count has stayed at 0 for a quiet period. StopMonitor sets stopping_, wakes the
 * thread, joins it and closes the event.
 */
#include "exe_module.h"

#include "framestrip_object.h"
#include "objbase.h"
#include "winuser.h"

namespace framestrip {

CExeModule& Module() {
    static CExeModule module;
    return module;
}

void LockServer() { Module().Lock(); }
void UnlockServer() { Module().Unlock(); }

LONG CExeModule::Lock() { return ++lockCount_; }

LONG CExeModule::Unlock() {
    const LONG left = --lockCount_;
    if (left == 0) {
        activity_ = true;
        if (shutdownEvent_) SetEvent(shutdownEvent_);
    }
    return left;
}

bool CExeModule::StartMonitor() {
    shutdownEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!shutdownEvent_) return false;
    monitor_ = std::thread([this] { Monitor(); });
    return true;
}

void CExeModule::StopMonitor() {
    stopping_ = true;
    if (shutdownEvent_) SetEvent(shutdownEvent_);
    if (monitor_.joinable()) monitor_.join();
    if (shutdownEvent_) CloseHandle(shutdownEvent_);
    shutdownEvent_ = nullptr;
}

void CExeModule::Monitor() {
    for (;;) {
        WaitForSingleObject(shutdownEvent_, INFINITE);
        if (stopping_) return;
        // Each signal that arrives within kQuietMs clears activity_ and restarts the wait, so the
        // quiet period counts from the last fall to 0.
        do {
            activity_ = false;
        } while (WaitForSingleObject(shutdownEvent_, kQuietMs) == WAIT_OBJECT_0 && !stopping_);
        if (stopping_) return;
        if (activity_ || lockCount_ != 0) continue;
        CoSuspendClassObjects();
        if (!activity_ && lockCount_ == 0) break;
        // An object came while the class objects were being suspended: serve on, and let new
        // clients find this process again.
        CoResumeClassObjects();
    }
    PostThreadMessageW(mainThreadId_, WM_QUIT, 0, 0);
}

}  // namespace framestrip
