#pragma once
// Kernel object handles: one process-wide table maps small-integer HANDLE values to
// reference-counted objects (events, semaphores, mutexes, threads, files, and whatever other
// layers define, such as the net layer's socket events).
//
// Handle values are multiples of 4 starting at 4 and stay below 2^31, so they survive a trip
// through a 32-bit LONG the way the platform's do; they are never 0 and never
// INVALID_HANDLE_VALUE. A closed value may be handed out again later, as on the platform.
// Pseudo handles: GetCurrentProcess() is (HANDLE)-1, GetCurrentThread() is (HANDLE)-2.
// Handles still open when the process exits are not closed one by one: their objects are never
// destroyed, and the system takes back descriptors and shared semaphore slots as the process
// ends.
//
// Defining a new kind of object (C++ interface for other layers):
//   - derive from platform::KernelObject for a plain object, or platform::Waitable for one that
//     WaitForSingleObject/WaitForMultipleObjects can wait on;
//   - a Waitable keeps its signal state under the one process-wide wait lock: change it inside
//     Waitable::Update(...) (which wakes the waiting threads), and answer IsSignalledLocked /
//     TryAcquireLocked from that state;
//   - put it in the table with platform::InsertHandle and get it back with
//     platform::ReferenceHandleAs<T>(handle).
// Every function here is thread-safe.

#include <functional>
#include <memory>
#include <vector>

#include "wintypes.h"

namespace platform {

class Waitable;
struct WaitBlock;

// Sets ERROR_INVALID_HANDLE as the calling thread's last error.
PLATFORM_API void SetInvalidHandleError();

class PLATFORM_API KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject();

    // Non-null for objects a wait function accepts.
    virtual Waitable* AsWaitable() { return nullptr; }
};

class PLATFORM_API Waitable : public KernelObject {
public:
    Waitable* AsWaitable() override { return this; }

    // All of these are called with the wait lock held (never call the wait functions from them).
    // IsSignalledLocked: would a wait by `thread_id` be satisfied now? (A wait-all checks every
    // object before it acquires any.)
    virtual bool IsSignalledLocked(DWORD thread_id) const = 0;
    // Consumes the signal for `thread_id` when signalled (auto-reset events reset, semaphores
    // count down, mutexes take ownership); false when not signalled.
    virtual bool TryAcquireLocked(DWORD thread_id) = 0;
    // Gives back what TryAcquireLocked took, when a wait-all could not take every object.
    virtual void UndoAcquireLocked(DWORD /*thread_id*/) {}
    // `thread_id` stopped waiting on this object (satisfied, timed out or interrupted).
    virtual void WaiterLeftLocked(DWORD /*thread_id*/) {}

    // True for objects whose state changes without Update being called (state kept outside
    // this process): waits including them re-check at a short interval.
    virtual bool NeedsPolling() const { return false; }

protected:
    // Runs `change` under the wait lock, then wakes every thread waiting on this object.
    void Update(const std::function<void()>& change);

private:
    friend struct WaitAccess;
    // Threads currently waiting on this object (guarded by the wait lock).
    std::vector<WaitBlock*> waiters_;
};

// Adds `object` to the table. Returns the new handle, or nullptr with ERROR_NOT_ENOUGH_MEMORY
// (the table is full or `object` is null).
PLATFORM_API HANDLE InsertHandle(std::shared_ptr<KernelObject> object);

// The object behind `handle` (the current thread's object for GetCurrentThread()), or nullptr
// with ERROR_INVALID_HANDLE.
PLATFORM_API std::shared_ptr<KernelObject> ReferenceHandle(HANDLE handle);

// The object behind `handle` when it is a T, else nullptr with ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> ReferenceHandleAs(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<T>(ReferenceHandle(handle));
    if (!object) SetInvalidHandleError();
    return object;
}

}  // namespace platform

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

extern "C" {
PLATFORM_API BOOL CloseHandle(HANDLE handle);
// Within this process only: both process handles must be GetCurrentProcess().
PLATFORM_API BOOL DuplicateHandle(HANDLE source_process, HANDLE source, HANDLE target_process, LPHANDLE target,
                                  DWORD desired_access, BOOL inherit, DWORD options);
PLATFORM_API HANDLE GetCurrentProcess();
PLATFORM_API HANDLE GetCurrentThread();
}
