#pragma once
// Shared by the wait functions, the thread objects and the handle table: the one wait lock,
// the per-thread wait block and the thread object.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "winhandle.h"
#include "winsync.h"

namespace platform {

// Guards the signal state of every Waitable and the waiter lists.
std::mutex& WaitLock();

// One per thread: the condition variable the thread sleeps on while it waits.
struct WaitBlock {
    explicit WaitBlock(DWORD id) : thread_id(id) {}
    const DWORD thread_id;
    std::condition_variable wake;
};

// Lets the wait code reach the waiter list of a Waitable.
struct WaitAccess {
    static std::vector<WaitBlock*>& Waiters(Waitable& object) { return object.waiters_; }
};

// A thread as a kernel object: signalled once the thread has ended.
class ThreadObject final : public Waitable {
public:
    explicit ThreadObject(DWORD id) : id_(id), block_(id) {}

    DWORD Id() const { return id_; }
    WaitBlock& Block() { return block_; }

    bool IsSignalledLocked(DWORD) const override { return exited_; }
    bool TryAcquireLocked(DWORD) override { return exited_; }

    // All below are guarded by the wait lock.
    bool exited_ = false;
    bool running_ = false;  // has passed its suspended start
    DWORD exit_code_ = STILL_ACTIVE;
    DWORD suspend_count_ = 0;
    bool in_alertable_wait_ = false;
    std::deque<std::pair<PAPCFUNC, ULONG_PTR>> apcs_;

    // Marks the thread ended with its exit code (kept when ExitThread already set one).
    void MarkExited();

private:
    const DWORD id_;
    WaitBlock block_;
};

// The calling thread's object, made on first use for threads this layer did not start.
ThreadObject& CurrentThreadObject();
std::shared_ptr<ThreadObject> CurrentThreadReference();

}  // namespace platform
