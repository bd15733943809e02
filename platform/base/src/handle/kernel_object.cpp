/*
 * Provides the single process-wide lock over waitable state and wakes every registered waiter once
 * a change has been applied under it.
 */
#include "../sync/wait_internal.h"
#include "process_static.h"
#include "winlasterror.h"

namespace platform {

KernelObject::~KernelObject() = default;

std::mutex& WaitLock() { return ProcessStatic<std::mutex>(); }

void Waitable::Update(const std::function<void()>& change) {
    std::lock_guard<std::mutex> guard(WaitLock());
    change();
    for (WaitBlock* waiter : waiters_) waiter->wake.notify_all();
}

void SetInvalidHandleError() { SetLastError(ERROR_INVALID_HANDLE); }

}  // namespace platform
