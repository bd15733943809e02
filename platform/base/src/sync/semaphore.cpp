// Semaphores: unnamed ones live in this process; named ones are shared with the user's other
// processes (see shared_semaphore.h).

#include "named_objects.h"
#include "semaphore_object.h"
#include "shared_semaphore.h"
#include "wait_internal.h"
#include "utf.h"
#include "winlasterror.h"

namespace platform {
namespace {

// Counts slots within this process only; count_ stays between 0 and maximum_.
class LocalSemaphore final : public SemaphoreObject {
public:
    LocalSemaphore(LONG initial, LONG maximum) : count_(initial), maximum_(maximum) {}

    // The thread id is ignored, so any thread may take or return any slot.
    bool IsSignalledLocked(DWORD) const override { return count_ > 0; }
    bool TryAcquireLocked(DWORD) override {
        if (count_ == 0) return false;
        --count_;
        return true;
    }
    void UndoAcquireLocked(DWORD) override { ++count_; }

    bool Release(LONG count, LONG* previous) override {
        bool released = false;
        Update([&] {
            // The test is written as count > maximum_ - count_ so a large count cannot overflow
            // LONG. For example, with maximum 10, count_ 8 and a release of 3, the check 3 > 2
            // rejects it and leaves both the count and *previous untouched.
            if (count > maximum_ - count_) return;
            if (previous) *previous = count_;
            count_ += count;
            released = true;
        });
        if (!released) SetLastError(ERROR_TOO_MANY_POSTS);
        return released;
    }

private:
    LONG count_;
    const LONG maximum_;
};

// In this process's namespace a named semaphore is keyed by its name and key file, so a test
// that switches platform roots meets a different semaphore.
std::u16string NamespaceKey(LPCWSTR name, std::filesystem::path& key_file) {
    // The newline separates the name from the key file path, so a new platform root gives a new
    // key.
    std::u16string normal = NormalName(name);
    key_file = SharedSemaphoreKeyFile(normal);
    return normal + u'\n' + Utf8ToUtf16(key_file.string());
}

bool IsSharedSemaphore(const std::shared_ptr<KernelObject>& object) {
    return dynamic_cast<SharedSemaphore*>(object.get()) != nullptr;
}

HANDLE OpenNamed(LPCWSTR name, bool create, LONG initial, LONG maximum) {
    std::filesystem::path key_file;
    std::u16string key;
    // Building the key file path can throw when the platform folder cannot be made.
    try {
        key = NamespaceKey(name, key_file);
    } catch (const std::exception&) {
        SetLastError(ERROR_PATH_NOT_FOUND);  // the platform root cannot be made
        return nullptr;
    }
    // Open is given the bare normalized name, not the key with the path appended.
    std::u16string normal = NormalName(name);
    bool existed = false;
    std::shared_ptr<KernelObject> object;
    // A live entry in this process is reused without touching the key file. Otherwise Open runs
    // under the namespace lock; with create false it returns null, and kFailed keeps the error
    // Open set.
    NameLookup lookup = FindOrCreateNamed(
        key, IsSharedSemaphore,
        [&]() -> std::shared_ptr<KernelObject> {
            return SharedSemaphore::Open(normal, create, initial, maximum, existed);
        },
        object);
    // kCreated only means this process had no live entry. If Open joined a set another process
    // made, the result is reported as an opening, with ERROR_ALREADY_EXISTS.
    if (lookup == NameLookup::kCreated && existed) lookup = NameLookup::kOpened;
    HANDLE handle = HandleForLookup(lookup, std::move(object));
    // OpenSemaphore clears the ERROR_ALREADY_EXISTS that HandleForLookup sets after finding an
    // existing semaphore.
    if (handle && !create) SetLastError(ERROR_SUCCESS);
    return handle;
}

}  // namespace
}  // namespace platform

using namespace platform;

extern "C" {

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initial_count, LONG maximum_count, LPCWSTR name) {
    const bool named = name && *name;
    // Only named semaphores are capped at 32767, because their counts are stored as System V
    // semaphore values.
    if (maximum_count <= 0 || initial_count < 0 || initial_count > maximum_count ||
        (named && maximum_count > 32767)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (named) return OpenNamed(name, true, initial_count, maximum_count);
    HANDLE handle = InsertHandle(std::make_shared<LocalSemaphore>(initial_count, maximum_count));
    if (handle) SetLastError(ERROR_SUCCESS);
    return handle;
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count, LPCSTR name) {
    return CreateSemaphoreW(attributes, initial_count, maximum_count, NarrowName(name).get());
}

HANDLE OpenSemaphoreW(DWORD, BOOL, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return OpenNamed(name, false, 0, 0);
}

HANDLE OpenSemaphoreA(DWORD desired_access, BOOL inherit, LPCSTR name) {
    return OpenSemaphoreW(desired_access, inherit, NarrowName(name).get());
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LPLONG previous_count) {
    auto object = ReferenceHandleAs<SemaphoreObject>(semaphore);
    if (!object) return FALSE;
    // The handle is checked before the count, so a bad handle is reported ahead of a bad count.
    if (release_count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return object->Release(release_count, previous_count) ? TRUE : FALSE;
}

}  // extern "C"
