/*
 * Implements SharedSemaphore on a System V semaphore set whose id and tag are recorded in a
 * per-name key file. Open takes the key file's flock and reuses the recorded set when its owner,
 * size and tag match and it still has users; otherwise it removes that set and, if creating, makes
 * a new one. An acquire subtracts from the count and adds to the room in one semop, and a release
 * does the reverse, so count plus room stays at the maximum. held_ lets Release cancel the
 * SEM_UNDO records of slots this process took. The destructor leaves the set under the same flock
 * and removes it once no users remain.
 */
#include "shared_semaphore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/sem.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform_root.h"
#include "utf.h"
#include "winlasterror.h"
#include "winsync.h"

namespace platform {
namespace {

constexpr int kCount = 0;
constexpr int kRoom = 1;
constexpr int kUsers = 2;
constexpr int kTag = 3;
constexpr int kSetSize = 4;
constexpr LONG kMaximumValue = 32767;  // SEMVMX

// semctl's fourth argument is a union that callers declare themselves.
union SemArgument {
    int val;
    struct semid_ds* buf;
    unsigned short* array;
};

// Returns -1 on error, so comparisons such as "> 0" treat a failed read as empty.
int GetValue(int set_id, int which) { return semctl(set_id, which, GETVAL); }

// semop that carries on after signals.
int SemOp(int set_id, sembuf* ops, std::size_t count) {
    int result;
    do result = semop(set_id, ops, count);
    while (result < 0 && errno == EINTR);
    return result;
}

// The key file is locked while the set is looked up, made, joined or left.
class LockedKeyFile {
public:
    // If open fails, fd_ stays negative and errno is left for the caller to map.
    LockedKeyFile(const std::filesystem::path& path, bool create) {
        do fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) return;
        int result;
        // An exclusive flock serializes Open and the destructor across processes for one name.
        do result = flock(fd_, LOCK_EX);
        while (result < 0 && errno == EINTR);
    }
    ~LockedKeyFile() {
        if (fd_ >= 0) ::close(fd_);  // also releases the lock
    }
    LockedKeyFile(const LockedKeyFile&) = delete;
    LockedKeyFile& operator=(const LockedKeyFile&) = delete;

    int fd() const { return fd_; }

    bool Read(int& set_id, int& tag, LONG& maximum) const {
        // The zeroed buffer and the one byte held back keep the text terminated for sscanf.
        char text[64] = {};
        ssize_t n = pread(fd_, text, sizeof text - 1, 0);
        if (n <= 0) return false;
        return std::sscanf(text, "%d %d %d", &set_id, &tag, &maximum) == 3;
    }
    bool Write(int set_id, int tag, LONG maximum) const {
        char text[64];
        int n = std::snprintf(text, sizeof text, "%d %d %d\n", set_id, tag, maximum);
        // Truncating first means a shorter record leaves none of the old digits behind.
        return ftruncate(fd_, 0) == 0 && pwrite(fd_, text, static_cast<std::size_t>(n), 0) == n;
    }
    void Clear() const {
        if (ftruncate(fd_, 0) != 0) {
            // A stale id left behind is detected by its tag on the next open.
        }
    }

private:
    int fd_ = -1;
};

// True when `set_id` still is the set the key file describes and belongs to this user.
bool IsOurSet(int set_id, int tag) {
    struct semid_ds info {};
    SemArgument argument;
    argument.buf = &info;
    if (semctl(set_id, 0, IPC_STAT, argument) != 0) return false;
    // Set ids are reused by the kernel, so the owner, size and tag are checked as well as the id.
    return info.sem_perm.uid == geteuid() && info.sem_nsems == kSetSize && GetValue(set_id, kTag) == tag;
}

int RandomTag() {
    unsigned short value = 0;
    if (getrandom(&value, sizeof value, 0) != sizeof value)
        value = static_cast<unsigned short>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The tag falls in 1..32767, a valid semaphore value; for example 65535 % 32767 = 1 gives tag
    // 2.
    return 1 + value % kMaximumValue;
}

bool JoinSet(int set_id) {
    // SEM_UNDO makes the kernel drop this process from the user count if it dies.
    sembuf join{kUsers, 1, SEM_UNDO};
    return SemOp(set_id, &join, 1) == 0;
}

std::string EscapeName(const std::u16string& name) {
    const std::string utf8 = Utf16ToUtf8(name);
    std::string out;
    // Each byte outside letters, digits, space, '.', '_' and '-' becomes %XX, so "a/b" becomes
    // "a%2Fb" and cannot name a subdirectory.
    for (unsigned char c : utf8) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
            c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    // Long names are cut to 150 characters plus '-' and a 16-hex-digit 64-bit FNV-1a hash of the
    // full UTF-8 name, 167 characters in all.
    if (out.size() > 200) {
        // Keep file names within the file system's limit; the hash keeps long names apart.
        std::uint64_t hash = 1469598103934665603ull;
        for (unsigned char c : utf8) hash = (hash ^ c) * 1099511628211ull;
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(hash));
        out = out.substr(0, 150) + suffix;
    }
    return out;
}

}  // namespace

std::filesystem::path SharedSemaphoreKeyFile(const std::u16string& name) {
    return PlatformFolder("sync") / ("semaphore " + EscapeName(name));
}

std::shared_ptr<SharedSemaphore> SharedSemaphore::Open(const std::u16string& name, bool create, LONG initial,
                                                       LONG maximum, bool& existed) {
    existed = false;
    std::filesystem::path key_file;
    try {
        key_file = SharedSemaphoreKeyFile(name);
    } catch (const std::exception&) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    // The key file is created only when create is set, so a plain open of an unknown name fails
    // with ENOENT.
    LockedKeyFile file(key_file, create);
    if (file.fd() < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return nullptr;
    }

    int set_id = -1, tag = 0;
    LONG stored_maximum = 0;
    if (file.Read(set_id, tag, stored_maximum) && IsOurSet(set_id, tag)) {
        // A user count of zero means every process that joined has left or died, since their
        // SEM_UNDO records reversed their joins.
        if (GetValue(set_id, kUsers) > 0) {
            if (!JoinSet(set_id)) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            existed = true;
            return std::make_shared<SharedSemaphore>(set_id, key_file);
        }
        // Every user is gone (they died or never closed it): the semaphore no longer exists.
        semctl(set_id, 0, IPC_RMID);
    }
    if (!create) {
        // The stale record is erased so the next open does not check the dead set again.
        file.Clear();
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }

    // IPC_PRIVATE gives the set no key, so the key file is the only way other processes find it.
    set_id = semget(IPC_PRIVATE, kSetSize, IPC_CREAT | 0600);
    if (set_id < 0) {
        SetLastError(errno == ENOSPC ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    tag = RandomTag();
    // Room starts at maximum minus initial, so count plus room equals the maximum: initial 2 and
    // maximum 5 give 2, 3, 0 and the tag.
    unsigned short values[kSetSize] = {static_cast<unsigned short>(initial),
                                       static_cast<unsigned short>(maximum - initial), 0,
                                       static_cast<unsigned short>(tag)};
    SemArgument argument;
    argument.array = values;
    // Any failed step removes the new set and clears the record, so no half-made semaphore can be
    // found.
    if (semctl(set_id, 0, SETALL, argument) != 0 || !JoinSet(set_id) || !file.Write(set_id, tag, maximum)) {
        semctl(set_id, 0, IPC_RMID);
        file.Clear();
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return std::make_shared<SharedSemaphore>(set_id, key_file);
}

SharedSemaphore::~SharedSemaphore() {
    // Under the flock, an Open cannot join between this process leaving and the check for zero
    // users.
    LockedKeyFile file(key_file_, false);
    // IPC_NOWAIT keeps the decrement from blocking if the user count is already zero.
    sembuf leave{kUsers, -1, SEM_UNDO | IPC_NOWAIT};
    SemOp(set_id_, &leave, 1);
    if (GetValue(set_id_, kUsers) == 0) {
        semctl(set_id_, 0, IPC_RMID);
        if (file.fd() >= 0) file.Clear();
    }
}

bool SharedSemaphore::TryAcquireLocked(DWORD) {
    // Both operations apply together or not at all. A zero count fails at once with EAGAIN because
    // of IPC_NOWAIT, so the result is false.
    sembuf take[2] = {{kCount, -1, SEM_UNDO | IPC_NOWAIT}, {kRoom, 1, SEM_UNDO | IPC_NOWAIT}};
    if (SemOp(set_id_, take, 2) != 0) return false;
    ++held_;
    return true;
}

// Releasing one slot consumes the held_ increment that the acquire recorded.
void SharedSemaphore::UndoAcquireLocked(DWORD) { Release(1, nullptr); }

DWORD SharedSemaphore::BlockingAcquire(DWORD milliseconds) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so a retry after EINTR waits only for the time still left.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        sembuf take[2] = {{kCount, -1, SEM_UNDO}, {kRoom, 1, SEM_UNDO}};
        timespec remaining{};
        timespec* timeout = nullptr;
        if (milliseconds != INFINITE) {
            auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
            // A deadline already passed becomes a zero timeout, which makes one non-blocking
            // attempt.
            if (left < 0) left = 0;
            remaining.tv_sec = static_cast<time_t>(left / 1000000000);
            remaining.tv_nsec = static_cast<long>(left % 1000000000);
            timeout = &remaining;
        }
        if (semtimedop(set_id_, take, 2, timeout) == 0) {
            ++held_;
            return WAIT_OBJECT_0;
        }
        if (errno == EINTR) continue;
        // semtimedop reports an expired timeout as EAGAIN.
        if (errno == EAGAIN) return WAIT_TIMEOUT;
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
}

bool SharedSemaphore::Release(LONG count, LONG* previous) {
    if (count <= 0 || count > kMaximumValue) {
        SetLastError(count <= 0 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
        return false;
    }
    // Slots this process took are given back with SEM_UNDO, which cancels the adjustment their
    // acquisition recorded; any beyond those are plain additions.
    LONG covered = held_.load();
    // The compare-exchange loop takes up to count from held_ atomically, so two concurrent
    // releases cannot claim the same slots. For example, held_ 2 and a release of 3 give covered
    // 2, plain 1 and held_ 0.
    while (!held_.compare_exchange_weak(covered, covered - std::min(covered, count))) {
    }
    covered = std::min(covered, count);
    const LONG plain = count - covered;

    sembuf ops[4];
    std::size_t n = 0;
    auto add = [&](int which, LONG change, short flags) {
        if (change != 0) ops[n++] = sembuf{static_cast<unsigned short>(which), static_cast<short>(change), flags};
    };
    // IPC_NOWAIT on the room decrements makes a release past the maximum fail with EAGAIN instead
    // of waiting. SEM_UNDO on the covered part cancels the undo record the acquire left.
    add(kRoom, -covered, SEM_UNDO | IPC_NOWAIT);
    add(kRoom, -plain, IPC_NOWAIT);
    add(kCount, covered, SEM_UNDO);
    add(kCount, plain, 0);
    if (SemOp(set_id_, ops, n) != 0) {
        const int error = errno;
        // The slots claimed from held_ are returned, since the semop changed nothing.
        held_ += covered;
        SetLastError(error == EAGAIN || error == ERANGE ? ERROR_TOO_MANY_POSTS : ERROR_INVALID_HANDLE);
        return false;
    }
    // previous is worked out from the count after the release and clamped at 0, so changes by
    // other processes in between can show in it.
    if (previous) *previous = std::max(0, GetValue(set_id_, kCount) - count);
    return true;
}

}  // namespace platform
