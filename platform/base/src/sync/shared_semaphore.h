#pragma once
// A named semaphore shared by the processes of one user and platform root: a System V
// semaphore set found through a key file under PlatformFolder("sync").
//
// The set holds four semaphores: [0] the count, [1] the room left below the maximum, [2] the
// number of processes that have it open, [3] a tag that proves the set is the one the key file
// names. Every change a process makes to [0], [1] and [2] carries SEM_UNDO, so a process that
// dies gives back its slots and its place among the users. The key file holds
// "<set id> <tag> <maximum>"; it is read and written under flock, and the set is removed when
// its last user closes it (a set left by users that all died is replaced on the next open).

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "semaphore_object.h"

namespace platform {

class SharedSemaphore final : public SemaphoreObject {
public:
    // Opens the semaphore `name` of the current platform root, creating it with the given
    // counts when `create` is set and it does not exist. Null with the last error set on
    // failure (ERROR_FILE_NOT_FOUND when it does not exist and `create` is not set).
    static std::shared_ptr<SharedSemaphore> Open(const std::u16string& name, bool create, LONG initial, LONG maximum,
                                                 bool& existed);
    SharedSemaphore(int set_id, std::filesystem::path key_file) : set_id_(set_id), key_file_(std::move(key_file)) {}
    ~SharedSemaphore() override;

    const std::filesystem::path& KeyFile() const { return key_file_; }

    bool IsSignalledLocked(DWORD) const override { return true; }  // only an acquire can tell
    bool TryAcquireLocked(DWORD) override;
    void UndoAcquireLocked(DWORD) override;
    bool NeedsPolling() const override { return true; }

    // Waits in the kernel (no polling); returns WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
    DWORD BlockingAcquire(DWORD milliseconds);
    bool Release(LONG count, LONG* previous) override;

private:
    const int set_id_;
    const std::filesystem::path key_file_;
    std::atomic<LONG> held_{0};  // slots this process took, given back automatically if it dies
};

// The key file of a semaphore name under the current platform root.
std::filesystem::path SharedSemaphoreKeyFile(const std::u16string& name);

}  // namespace platform
