// Events: manual-reset events stay signalled until reset; auto-reset events release one waiter
// and reset themselves.

#include <set>

#include "named_objects.h"
#include "wait_internal.h"
#include "winlasterror.h"

namespace platform {
namespace {

// A Waitable whose state is signalled_ plus per-thread pulse tickets. Set and Reset change state
// through Update, Pulse takes WaitLock itself, and the *Locked hooks act on the same state.
class Event final : public Waitable {
public:
    Event(bool manual_reset, bool signalled) : manual_reset_(manual_reset), signalled_(signalled) {}

    void Set() { Update([this] { signalled_ = true; }); }
    void Reset() { Update([this] { signalled_ = false; }); }

    // Releases the threads waiting at this moment (the first one for an auto-reset event) by
    // handing them a ticket that only their current wait can use; the event stays reset.
    void Pulse() {
        std::lock_guard<std::mutex> guard(WaitLock());
        for (WaitBlock* waiter : WaitAccess::Waiters(*this)) {
            // Tickets are keyed by thread id, so a pulse releases only a thread that was waiting
            // when it was sent.
            pulsed_.insert(waiter->thread_id);
            waiter->wake.notify_all();
            // An auto-reset event gives a ticket to the first waiter only.
            if (!manual_reset_) break;
        }
    }

    // Another thread's ticket does not make the event signalled for this thread.
    bool IsSignalledLocked(DWORD thread_id) const override { return signalled_ || pulsed_.count(thread_id) != 0; }
    bool TryAcquireLocked(DWORD thread_id) override {
        // A signal is used before a ticket; an auto-reset event clears it as it is taken.
        if (signalled_) {
            if (!manual_reset_) signalled_ = false;
            ticket_used_ = false;
            return true;
        }
        if (pulsed_.erase(thread_id) == 0) return false;
        // Records which source was taken so that UndoAcquireLocked can return that same source.
        ticket_used_ = true;
        return true;
    }
    // Gives back what was taken: the ticket to the same thread, or the signal to the event.
    void UndoAcquireLocked(DWORD thread_id) override {
        if (ticket_used_)
            pulsed_.insert(thread_id);
        else
            signalled_ = true;
    }
    // An unused ticket is dropped, so a later wait by the same thread is not released by an old
    // pulse.
    void WaiterLeftLocked(DWORD thread_id) override { pulsed_.erase(thread_id); }

private:
    const bool manual_reset_;
    bool signalled_;
    std::set<DWORD> pulsed_;    // threads a pulse released that have not taken it yet
    bool ticket_used_ = false;  // what the last acquisition took, for UndoAcquireLocked
};

std::shared_ptr<Event> EventFromHandle(HANDLE handle) { return ReferenceHandleAs<Event>(handle); }

}  // namespace
}  // namespace platform

using namespace platform;

extern "C" {

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCWSTR name) {
    auto make = [&]() -> std::shared_ptr<KernelObject> {
        // Any nonzero BOOL counts as TRUE.
        return std::make_shared<Event>(manual_reset != FALSE, initial_state != FALSE);
    };
    // An unnamed event is always a new object; last error is cleared only when a handle was made.
    if (!name || !*name) {
        HANDLE handle = InsertHandle(make());
        if (handle) SetLastError(ERROR_SUCCESS);
        return handle;
    }
    std::shared_ptr<KernelObject> object;
    NameLookup lookup = FindOrCreateNamed(
        NormalName(name), [](const auto& o) { return dynamic_cast<Event*>(o.get()) != nullptr; }, make, object);
    return HandleForLookup(lookup, std::move(object));
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCSTR name) {
    // The pointer from NarrowName stays valid until CreateEventW returns, because the temporary
    // lives to the end of the full expression.
    return CreateEventW(attributes, manual_reset, initial_state, NarrowName(name).get());
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<KernelObject> object;
    NameLookup lookup = FindOrCreateNamed(
        NormalName(name), [](const auto& o) { return dynamic_cast<Event*>(o.get()) != nullptr; }, nullptr, object);
    if (lookup == NameLookup::kFailed) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    HANDLE handle = HandleForLookup(lookup, std::move(object));
    if (handle) SetLastError(ERROR_SUCCESS);
    return handle;
}

HANDLE OpenEventA(DWORD desired_access, BOOL inherit, LPCSTR name) {
    return OpenEventW(desired_access, inherit, NarrowName(name).get());
}

BOOL SetEvent(HANDLE event) {
    // A handle that does not refer to an Event yields null and FALSE; the shared_ptr keeps the
    // object alive for the call.
    auto object = EventFromHandle(event);
    if (!object) return FALSE;
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto object = EventFromHandle(event);
    if (!object) return FALSE;
    object->Reset();
    return TRUE;
}

BOOL PulseEvent(HANDLE event) {
    auto object = EventFromHandle(event);
    if (!object) return FALSE;
    // The pulse reaches only threads already waiting, and the event stays reset.
    object->Pulse();
    return TRUE;
}

}  // extern "C"
