// The process-wide handle table. Slot i holds the handle value (i + 1) * 4. Freed slots are
// reused oldest first, so a value just closed is not handed out again at once.

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "../sync/wait_internal.h"
#include "process_static.h"
#include "winhandle.h"
#include "winlasterror.h"

namespace platform {
namespace {

constexpr std::uintptr_t kStep = 4;
constexpr std::size_t kMaxSlots = (std::size_t{1} << 28) - 1;  // values stay below 2^30
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

class HandleTable {
public:
    HANDLE Insert(std::shared_ptr<KernelObject> object) {
        std::lock_guard<std::mutex> guard(lock_);
        std::size_t slot;
        if (!free_.empty()) {
            slot = free_.front();
            free_.pop_front();
        } else {
            if (slots_.size() >= kMaxSlots) return nullptr;
            slot = slots_.size();
            slots_.emplace_back();
        }
        slots_[slot] = std::move(object);
        return reinterpret_cast<HANDLE>((slot + 1) * kStep);
    }

    std::shared_ptr<KernelObject> Get(HANDLE handle) {
        std::size_t slot;
        if (!SlotOf(handle, slot)) return nullptr;
        std::lock_guard<std::mutex> guard(lock_);
        return slot < slots_.size() ? slots_[slot] : nullptr;
    }

    // Takes the object out of the table; the caller drops it outside the lock, so a destructor
    // that does real work (closing a file, leaving a shared semaphore) never runs under it.
    std::shared_ptr<KernelObject> Remove(HANDLE handle) {
        std::size_t slot;
        if (!SlotOf(handle, slot)) return nullptr;
        std::lock_guard<std::mutex> guard(lock_);
        if (slot >= slots_.size() || !slots_[slot]) return nullptr;
        std::shared_ptr<KernelObject> object = std::move(slots_[slot]);
        slots_[slot].reset();
        free_.push_back(slot);
        return object;
    }

private:
    static bool SlotOf(HANDLE handle, std::size_t& slot) {
        auto value = reinterpret_cast<std::uintptr_t>(handle);
        if (value == 0 || value % kStep != 0 || value / kStep > kMaxSlots) return false;
        slot = value / kStep - 1;
        return true;
    }

    std::mutex lock_;
    std::vector<std::shared_ptr<KernelObject>> slots_;
    std::deque<std::size_t> free_;
};

HandleTable& Table() { return ProcessStatic<HandleTable>(); }

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
    HANDLE handle = object ? Table().Insert(std::move(object)) : nullptr;
    if (!handle) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

std::shared_ptr<KernelObject> ReferenceHandle(HANDLE handle) {
    if (handle == kCurrentThread) return CurrentThreadReference();
    auto object = Table().Get(handle);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

}  // namespace platform

using namespace platform;

extern "C" {

BOOL CloseHandle(HANDLE handle) {
    if (handle == kCurrentThread || handle == kCurrentProcess) return TRUE;
    std::shared_ptr<KernelObject> object = Table().Remove(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object.reset();
    return TRUE;
}

BOOL DuplicateHandle(HANDLE source_process, HANDLE source, HANDLE target_process, LPHANDLE target,
                     DWORD desired_access, BOOL inherit, DWORD options) {
    if (source_process != kCurrentProcess || target_process != kCurrentProcess) {
        // Only this process's own table exists here.
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::shared_ptr<KernelObject> object = ReferenceHandle(source);
    if (!object) return FALSE;
    if (options & DUPLICATE_CLOSE_SOURCE) CloseHandle(source);
    if (!target) return TRUE;  // only closing the source was asked
    HANDLE copy = InsertHandle(std::move(object));
    if (!copy) return FALSE;
    *target = copy;
    return TRUE;
}

HANDLE GetCurrentProcess() { return kCurrentProcess; }
HANDLE GetCurrentThread() { return kCurrentThread; }

}  // extern "C"
