// Mutexes: owned by one thread at a time, recursively.

#include "named_objects.h"
#include "wait_internal.h"
#include "winlasterror.h"

namespace platform {
namespace {

// Holds the owning thread's id and a recursion depth; a depth of zero means the mutex is free, and
// then owner_ is 0.
class Mutex final : public Waitable {
public:
    // A nonzero owner starts the mutex held once by that thread, and zero starts it free.
    explicit Mutex(DWORD owner) : owner_(owner), depth_(owner ? 1 : 0) {}

    // Free, or already held by the asking thread, counts as signalled, so the owner can take it
    // again: two waits by one thread leave depth_ at 2.
    bool IsSignalledLocked(DWORD thread_id) const override { return depth_ == 0 || owner_ == thread_id; }
    bool TryAcquireLocked(DWORD thread_id) override {
        if (!IsSignalledLocked(thread_id)) return false;
        owner_ = thread_id;
        ++depth_;
        return true;
    }
    // Reverses one TryAcquireLocked, clearing the owner once the depth falls back to zero.
    void UndoAcquireLocked(DWORD) override {
        if (--depth_ == 0) owner_ = 0;
    }

    // A free mutex, or one held by another thread, is left unchanged and gives false; otherwise
    // each call lowers the depth by one, and only the last call frees the mutex.
    bool Release(DWORD thread_id) {
        bool released = false;
        Update([&] {
            if (depth_ == 0 || owner_ != thread_id) return;
            if (--depth_ == 0) owner_ = 0;
            released = true;
        });
        return released;
    }

private:
    DWORD owner_;
    DWORD depth_;
};

}  // namespace
}  // namespace platform

using namespace platform;

extern "C" {

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initial_owner, LPCWSTR name) {
    const DWORD self = GetCurrentThreadId();
    // A null or empty name makes a private mutex that is never entered in the namespace.
    if (!name || !*name) {
        HANDLE handle = InsertHandle(std::make_shared<Mutex>(initial_owner ? self : 0));
        if (handle) SetLastError(ERROR_SUCCESS);
        return handle;
    }
    std::shared_ptr<KernelObject> object;
    // The kind check makes a name already used by another kind of object fail instead of handing
    // back that object.
    NameLookup lookup = FindOrCreateNamed(
        NormalName(name), [](const auto& o) { return dynamic_cast<Mutex*>(o.get()) != nullptr; },
        [&]() -> std::shared_ptr<KernelObject> { return std::make_shared<Mutex>(initial_owner ? self : 0); }, object);
    // Opening an existing mutex does not take it, even when initial ownership was asked.
    return HandleForLookup(lookup, std::move(object));
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name) {
    return CreateMutexW(attributes, initial_owner, NarrowName(name).get());
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto object = ReferenceHandleAs<Mutex>(mutex);
    if (!object) return FALSE;
    if (!object->Release(GetCurrentThreadId())) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
