// The wait functions. A waiting thread links its wait block into every object it waits on and
// sleeps on its condition variable; Waitable::Update and QueueUserAPC wake it. Objects whose
// state lives outside the process (named semaphores) are re-checked every 10 ms instead.

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "shared_semaphore.h"
#include "wait_internal.h"
#include "winlasterror.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
// Upper bound on one sleep when any awaited object needs polling. With a 25 ms timeout the thread
// rechecks at about 10, 20 and 25 ms.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Holds the resolved objects in handle order, so an object's index is its offset from
// WAIT_OBJECT_0. needs_polling is set when at least one object reports NeedsPolling.
struct WaitList {
    std::vector<std::shared_ptr<Waitable>> objects;
    bool needs_polling = false;
};

// Resolves the handles; false with the last error set when one is not waitable.
bool Resolve(DWORD count, const HANDLE* handles, bool wait_all, WaitList& list) {
    list.objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        // The returned reference keeps the object alive for as long as the list holds it. A handle
        // that is not an object, or is an object that is not waitable, fails the whole call.
        std::shared_ptr<KernelObject> object = ReferenceHandle(handles[i]);
        Waitable* waitable = object ? object->AsWaitable() : nullptr;
        if (!waitable) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // Duplicates are refused only for wait-all. A wait-any may name the same object twice, and
        // the lower index wins.
        if (wait_all && std::find_if(list.objects.begin(), list.objects.end(), [&](const auto& o) {
                            return o.get() == waitable;
                        }) != list.objects.end()) {
            // The same object twice in a wait-all cannot be acquired twice at once.
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        list.needs_polling = list.needs_polling || waitable->NeedsPolling();
        // The shared_ptr aliasing constructor stores a pointer to the Waitable part while sharing
        // ownership with the kernel object reference.
        list.objects.emplace_back(std::move(object), waitable);
    }
    return true;
}

// Tries to satisfy the wait; called under the wait lock.
std::optional<DWORD> TrySatisfy(WaitList& list, bool wait_all, DWORD thread_id) {
    // Wait-any takes the first object in handle order that it can acquire. With objects 0 and 2
    // both signalled, the result is WAIT_OBJECT_0.
    if (!wait_all) {
        for (std::size_t i = 0; i < list.objects.size(); ++i)
            if (list.objects[i]->TryAcquireLocked(thread_id)) return WAIT_OBJECT_0 + static_cast<DWORD>(i);
        return std::nullopt;
    }
    // Wait-all first checks that every object is signalled, without taking any of them. An
    // unsatisfied wait therefore normally acquires nothing.
    for (const auto& object : list.objects)
        if (!object->IsSignalledLocked(thread_id)) return std::nullopt;
    // Objects kept outside the process may still refuse; take those first so nothing local
    // has to be given back.
    std::vector<Waitable*> order;
    for (const auto& object : list.objects)
        if (object->NeedsPolling()) order.push_back(object.get());
    for (const auto& object : list.objects)
        if (!object->NeedsPolling()) order.push_back(object.get());
    // On a refusal, the objects already taken are given back in reverse order, and the wait goes
    // on as unsatisfied.
    for (std::size_t taken = 0; taken < order.size(); ++taken) {
        if (!order[taken]->TryAcquireLocked(thread_id)) {
            while (taken > 0) order[--taken]->UndoAcquireLocked(thread_id);
            return std::nullopt;
        }
    }
    return WAIT_OBJECT_0;
}

// Registers the thread's wait block on every object and then loops under the wait lock until an
// APC, satisfaction or the deadline ends it. Every pass rechecks everything, so spurious wakeups
// are harmless.
DWORD Wait(WaitList& list, bool wait_all, DWORD milliseconds, bool alertable) {
    std::shared_ptr<ThreadObject> self = CurrentThreadReference();
    const DWORD thread_id = self->Id();
    const bool forever = milliseconds == INFINITE;
    // The deadline is unused when forever. A timeout of 0 still tries once: TrySatisfy runs before
    // the deadline check, which then ends the wait with WAIT_TIMEOUT.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);

    std::unique_lock<std::mutex> lock(WaitLock());
    // Registration and every check happen under the wait lock that the condition variable releases
    // while sleeping. A signal that arrives between a failed check and the sleep therefore still
    // finds the block to notify.
    for (const auto& object : list.objects) WaitAccess::Waiters(*object).push_back(&self->Block());
    self->in_alertable_wait_ = alertable;

    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        // A pending APC takes precedence over objects that are already signalled, and nothing is
        // acquired in that case.
        if (alertable && !self->apcs_.empty()) {
            result = WAIT_IO_COMPLETION;
            break;
        }
        if (auto satisfied = TrySatisfy(list, wait_all, thread_id)) {
            result = *satisfied;
            break;
        }
        const auto now = Clock::now();
        if (!forever && now >= deadline) break;
        // Objects whose state lives outside the process never notify, so the sleep is capped at
        // the poll interval and clamped to the deadline.
        if (list.needs_polling) {
            auto until = now + kPollInterval;
            if (!forever && deadline < until) until = deadline;
            self->Block().wake.wait_until(lock, until);
        } else if (!forever) {
            self->Block().wake.wait_until(lock, deadline);
        } else {
            self->Block().wake.wait(lock);
        }
    }

    // Clearing the flag under the lock stops QueueUserAPC from notifying a thread that has left
    // the wait.
    self->in_alertable_wait_ = false;
    // Every exit path, timeout included, removes the block from each object and calls
    // WaiterLeftLocked for it before the lock is dropped.
    for (const auto& object : list.objects) {
        auto& waiters = WaitAccess::Waiters(*object);
        auto at = std::find(waiters.begin(), waiters.end(), &self->Block());
        if (at != waiters.end()) waiters.erase(at);
        object->WaiterLeftLocked(thread_id);
    }
    if (result != WAIT_IO_COMPLETION) return result;

    // The queue is swapped out, so APCs queued while these run stay for the next alertable wait.
    // They run with the non-recursive wait lock released, so an APC can itself wait or queue APCs.
    std::deque<std::pair<PAPCFUNC, ULONG_PTR>> apcs;
    apcs.swap(self->apcs_);
    lock.unlock();
    for (const auto& [function, parameter] : apcs) function(parameter);
    return WAIT_IO_COMPLETION;
}

}  // namespace
}  // namespace platform

using namespace platform;

extern "C" {

DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds, BOOL alertable) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    WaitList list;
    if (!Resolve(count, handles, wait_all != FALSE, list)) return WAIT_FAILED;
    // BOOL arguments are normalised with != FALSE, so any nonzero value counts as true.
    return Wait(list, wait_all != FALSE, milliseconds, alertable != FALSE);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds) {
    return WaitForMultipleObjectsEx(count, handles, wait_all, milliseconds, FALSE);
}

DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable) {
    WaitList list;
    if (!Resolve(1, &handle, false, list)) return WAIT_FAILED;
    // A lone named semaphore blocks in the kernel rather than polling.
    if (!alertable && milliseconds != 0)
        if (auto* shared = dynamic_cast<SharedSemaphore*>(list.objects[0].get()))
            return shared->BlockingAcquire(milliseconds);
    // Alertable waits, zero timeouts and every other kind of object take the general path. That
    // path watches the APC queue and, for a timeout of 0, tries once without sleeping.
    return Wait(list, false, milliseconds, alertable != FALSE);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForSingleObjectEx(handle, milliseconds, FALSE);
}

DWORD SleepEx(DWORD milliseconds, BOOL alertable) {
    // Without alertable, no wait machinery is used. A value of 0 yields the processor, INFINITE
    // sleeps in 24-hour steps and never returns, and any other value sleeps that long.
    if (!alertable) {
        if (milliseconds == 0)
            std::this_thread::yield();
        else if (milliseconds == INFINITE)
            for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return 0;
    }
    // An alertable sleep is a wait on no objects. TrySatisfy never succeeds on an empty list, so
    // only an APC or the deadline ends it, and a timeout is reported as 0.
    WaitList none;
    DWORD result = Wait(none, false, milliseconds, true);
    return result == WAIT_IO_COMPLETION ? WAIT_IO_COMPLETION : 0;
}

void Sleep(DWORD milliseconds) { SleepEx(milliseconds, FALSE); }

DWORD QueueUserAPC(PAPCFUNC function, HANDLE thread, ULONG_PTR parameter) {
    if (!function) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto target = ReferenceHandleAs<ThreadObject>(thread);
    if (!target) return 0;
    // The exited_ check and the enqueue share the wait lock with Wait. A waiting thread therefore
    // sees the APC on its next pass, and the notify below cannot fall between its check and its
    // sleep.
    std::lock_guard<std::mutex> guard(WaitLock());
    if (target->exited_) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    target->apcs_.emplace_back(function, parameter);
    // A thread that is not in an alertable wait is not woken. The APC stays queued until that
    // thread next waits alertably.
    if (target->in_alertable_wait_) target->Block().wake.notify_all();
    return 1;
}

}  // extern "C"
