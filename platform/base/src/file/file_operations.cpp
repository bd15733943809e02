// Calls on files and folders by name: delete, move, copy, folders and attributes.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "file_internal.h"
#include "winlasterror.h"

namespace platform::file {
namespace {

// Folders made by CreateDirectoryW and CreateDirectoryA get rwxr-xr-x, less the process umask.
constexpr mode_t kNewFolderMode = 0755;

// Closes the descriptor when the scope ends, on every return path; copying is deleted so one
// descriptor is never closed twice, and a negative value from a failed open is held but never
// closed.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Write may accept fewer bytes than asked, so it repeats until all are out; EINTR retries, and a
// write that accepts nothing sets ENOSPC so the caller sees a full disk.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Refuses a delete or rename of a file some handle of this process holds without sharing
// deletion.
bool DeleteAllowed(const std::string& path) {
    // A path whose identity cannot be read is let through, leaving the delete or rename itself to
    // report the error.
    FileIdentity identity{};
    if (IdentityOf(path, identity) && !ShareRegistry::Allows(identity, kDelete)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    return true;
}

// Puts the folder's entries on the disk, so that a rename in it survives a crash.
bool SyncFolderOf(const std::string& path) {
    // A bare name such as "a.txt" has no parent part, so its folder is the current one, ".".
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    Fd fd(OpenRetrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Both open and fsync leave errno set on failure, so it names whichever step failed.
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        SetErrorForPath(errno, folder);
        return false;
    }
    return true;
}

// After a write-through move, both folders' entries (the one that went and the one that came).
bool SyncFoldersOfMove(const std::string& from, const std::string& to) {
    const auto folder = [](const std::string& path) { return std::filesystem::path(path).parent_path(); };
    // The target's folder is synced first; a move within one folder syncs that folder once.
    return SyncFolderOf(to) && (folder(from) == folder(to) || SyncFolderOf(from));
}

bool MoveByName(const std::string& from, const std::string& to, DWORD flags) {
    struct stat source {};
    // lstat takes a symlink as itself, so moving a link moves the link, not what it points to.
    if (::lstat(from.c_str(), &source) != 0) {
        SetErrorForPath(errno, from);
        return false;
    }
    if (!DeleteAllowed(from)) return false;
    const bool replace = flags & MOVEFILE_REPLACE_EXISTING;
    struct stat target {};
    const bool target_exists = ::lstat(to.c_str(), &target) == 0;
    if (target_exists) {
        // Two names for one inode, the same path or hard links, count as one file, which may be
        // moved without MOVEFILE_REPLACE_EXISTING.
        const bool same_file = target.st_dev == source.st_dev && target.st_ino == source.st_ino;
        if (!replace && !same_file) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return false;
        }
        // An existing folder at the target is refused rather than replaced.
        if (replace && S_ISDIR(target.st_mode) && !same_file) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        if (replace && !DeleteAllowed(to)) return false;
    }
    // Without the replace flag, RENAME_NOREPLACE has the kernel refuse an existing target in the
    // same step, which also catches a target that appeared after the lstat above.
    int result = replace ? ::rename(from.c_str(), to.c_str())
                         : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result != 0 && !replace && errno == EINVAL) {
        // The file system cannot refuse to replace by itself; the check above stands in.
        result = ::rename(from.c_str(), to.c_str());
    }
    if (result == 0) return !(flags & MOVEFILE_WRITE_THROUGH) || SyncFoldersOfMove(from, to);
    if (errno == EEXIST) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    if (errno != EXDEV) {
        // The source was just found by lstat, so a missing path is blamed on the target, whose
        // parent SetErrorForPath then checks.
        SetErrorForPath(errno, errno == ENOENT ? to : from);
        return false;
    }
    // Another file system: files move by copy and delete when the caller allows it.
    if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(source.st_mode)) {
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return false;
    }
    // Without the replace flag the copy is exclusive, so an existing target makes it fail with
    // ERROR_FILE_EXISTS.
    if (!CopyFileContents(from, to, !replace, flags & MOVEFILE_WRITE_THROUGH)) return false;
    // If the source cannot be removed, the copy is removed as well, so the file does not end up in
    // both places.
    if (::unlink(from.c_str()) != 0) {
        SetErrorForPath(errno, from);
        ::unlink(to.c_str());
        return false;
    }
    return !(flags & MOVEFILE_WRITE_THROUGH) || SyncFoldersOfMove(from, to);
}

// Gives the replacement the replaced file's permissions and, where this process may, its owner
// and group: replacing a file must not loosen who may read it.
bool TakeOverAccess(const std::string& replacement, const struct stat& replaced) {
    // O_NOFOLLOW refuses a symlink as the replacement; its ELOOP is reported as access denied
    // rather than as a missing path.
    Fd fd(OpenRetrying(replacement, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        SetErrorForPath(errno == ELOOP ? EACCES : errno, replacement);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return TakeAccessOf(fd.get(), replaced);
}

// The replaced file must exist and be regular, and the replacement takes its access before the
// rename, so the replaced name never points to a file with looser access.
bool ReplaceByName(const std::string& replaced, const std::string& replacement, DWORD flags) {
    struct stat old {};
    if (::lstat(replaced.c_str(), &old) != 0) {
        SetErrorForPath(errno, replaced);
        return false;
    }
    if (!S_ISREG(old.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Both names must allow deletion: one disappears and the other is overwritten.
    if (!DeleteAllowed(replaced) || !DeleteAllowed(replacement)) return false;
    if (!TakeOverAccess(replacement, old)) return false;
    if (::rename(replacement.c_str(), replaced.c_str()) != 0) {
        SetErrorForPath(errno, errno == ENOENT ? replacement : replaced);
        return false;
    }
    return !(flags & REPLACEFILE_WRITE_THROUGH) || SyncFoldersOfMove(replacement, replaced);
}

}  // namespace

// Copies the owner, group and permission bits of `like` onto the open file; a refused owner change
// is tolerated, and only a failed fstat or fchmod fails the call, with the last error set.
bool TakeAccessOf(int fd, const struct stat& like) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    // Owner first, as a change of owner clears set-id bits.
    if ((info.st_uid != like.st_uid || info.st_gid != like.st_gid) && ::fchown(fd, like.st_uid, like.st_gid) != 0) {
        // Another user's file: at least its group where the caller belongs to it; otherwise the
        // file stays the caller's.
        const bool groupKept = ::fchown(fd, static_cast<uid_t>(-1), like.st_gid) == 0;
        static_cast<void>(groupKept);
    }
    // 07777 carries the set-user, set-group and sticky bits along with the nine permission bits.
    constexpr mode_t kPermissionBits = 07777;
    if (::fchmod(fd, like.st_mode & kPermissionBits) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    return true;
}

// Copies a non-folder's bytes and times to `to`; the share registry must allow reading the source
// and writing the target, and `fail_if_exists` turns an existing target into ERROR_FILE_EXISTS.
bool CopyFileContents(const std::string& from, const std::string& to, bool fail_if_exists, bool write_through) {
    Fd source(OpenRetrying(from, O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (source.get() < 0 || fstat(source.get(), &info) != 0) {
        SetErrorForPath(errno, from);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (!ShareRegistry::Allows({info.st_dev, info.st_ino}, kRead)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    // Applies only when the target is created; an existing target keeps its mode. A source with
    // 0666 gives 0644.
    const mode_t mode = info.st_mode & 0755;  // never world-writable
    // No O_TRUNC: the target is emptied only after the checks below, so a refused copy leaves an
    // existing target's data intact.
    Fd target(OpenRetrying(to, O_WRONLY | O_CREAT | O_CLOEXEC | (fail_if_exists ? O_EXCL : 0), mode));
    if (target.get() < 0) {
        if (errno == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            SetErrorForPath(errno, to);
        return false;
    }
    struct stat target_info {};
    fstat(target.get(), &target_info);
    if (target_info.st_dev == info.st_dev && target_info.st_ino == info.st_ino) {
        SetLastError(ERROR_SHARING_VIOLATION);  // copying a file onto itself would empty it
        return false;
    }
    if (!ShareRegistry::Allows({target_info.st_dev, target_info.st_ino}, kWrite)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    // Copies in 64 KiB blocks; a read of 0 bytes means end of file and ends the loop with success,
    // a read error ends it with failure.
    bool ok = ftruncate(target.get(), 0) == 0;
    std::vector<char> buffer(1 << 16);
    while (ok) {
        ssize_t n = ::read(source.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteAll(target.get(), buffer.data(), static_cast<std::size_t>(n));
    }
    if (ok && write_through) ok = ::fsync(target.get()) == 0;
    if (ok) {
        // The source's access and modification times are set only after all data is written,
        // because the writes would otherwise change them again.
        const timespec times[2] = {info.st_atim, info.st_mtim};
        futimens(target.get(), times);
        return true;
    }
    // Errno is kept before unlink can change it.
    const int error = errno;
    ::unlink(to.c_str());  // no partial copy stays behind
    SetErrorForPath(error, to);
    return false;
}

}  // namespace platform::file

using namespace platform;
using namespace platform::file;

namespace {

BOOL DeleteByName(const std::string& path) {
    struct stat info {};
    // lstat takes a symlink as itself, so the link is judged and removed, not its target.
    if (::lstat(path.c_str(), &info) != 0) {
        SetErrorForPath(errno, path);
        return FALSE;
    }
    // Folders and read-only files cannot be deleted as files.
    if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!DeleteAllowed(path)) return FALSE;
    if (::unlink(path.c_str()) != 0) {
        SetErrorForPath(errno, path);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateFolder(const std::string& path) {
    // For mkdir, ENOENT can only mean a missing folder on the way, so it maps to
    // ERROR_PATH_NOT_FOUND directly.
    if (::mkdir(path.c_str(), kNewFolderMode) != 0) {
        if (errno == EEXIST)
            SetLastError(ERROR_ALREADY_EXISTS);
        else if (errno == ENOENT)
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            SetErrorForPath(errno, path);
        return FALSE;
    }
    return TRUE;
}

DWORD AttributesOf(const std::string& path) {
    struct stat info {};
    // stat follows symlinks, so a link reports the attributes of what it points to.
    if (::stat(path.c_str(), &info) != 0) {
        SetErrorForPath(errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    // A 0644 file gives FILE_ATTRIBUTE_NORMAL; a 0555 folder gives DIRECTORY | READONLY, since
    // NORMAL stands only for no other attribute.
    DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if (!(info.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace

extern "C" {

BOOL DeleteFileW(LPCWSTR name) {
    std::string path;
    return PathFromCaller(name, path) ? DeleteByName(path) : FALSE;
}

BOOL DeleteFileA(LPCSTR name) {
    std::string path;
    return PathFromCaller(name, path) ? DeleteByName(path) : FALSE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
    std::string from, to;
    if (!PathFromCaller(existing, from) || !PathFromCaller(target, to)) return FALSE;
    return MoveByName(from, to, flags) ? TRUE : FALSE;
}

BOOL ReplaceFileW(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID, LPVOID) {
    // A backup name is not supported; without one the replacement is renamed over the replaced
    // file.
    if (backup) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::string to, from;
    // The replaced name becomes the rename's target and the replacement its source.
    if (!PathFromCaller(replaced, to) || !PathFromCaller(replacement, from)) return FALSE;
    return ReplaceByName(to, from, flags) ? TRUE : FALSE;
}

// Copying across file systems is allowed, but an existing target is never replaced.
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) { return MoveFileExW(existing, target, MOVEFILE_COPY_ALLOWED); }

BOOL MoveFileA(LPCSTR existing, LPCSTR target) {
    std::string from, to;
    if (!PathFromCaller(existing, from) || !PathFromCaller(target, to)) return FALSE;
    return MoveByName(from, to, MOVEFILE_COPY_ALLOWED) ? TRUE : FALSE;
}

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL fail_if_exists) {
    std::string from, to;
    if (!PathFromCaller(existing, from) || !PathFromCaller(target, to)) return FALSE;
    // No write-through is requested here.
    return CopyFileContents(from, to, fail_if_exists != FALSE) ? TRUE : FALSE;
}

BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES) {
    std::string path;
    return PathFromCaller(name, path) ? CreateFolder(path) : FALSE;
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
    std::string path;
    return PathFromCaller(name, path) ? CreateFolder(path) : FALSE;
}

BOOL RemoveDirectoryW(LPCWSTR name) {
    std::string path;
    if (!PathFromCaller(name, path)) return FALSE;
    if (::rmdir(path.c_str()) != 0) {
        // rmdir reports a non-empty folder as ENOTEMPTY or EEXIST, so both map to
        // ERROR_DIR_NOT_EMPTY; ENOTDIR means the name is not a folder.
        if (errno == ENOTEMPTY || errno == EEXIST)
            SetLastError(ERROR_DIR_NOT_EMPTY);
        else if (errno == ENOTDIR)
            SetLastError(ERROR_DIRECTORY);
        else
            SetErrorForPath(errno, path);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR name) {
    std::string path;
    return PathFromCaller(name, path) ? AttributesOf(path) : INVALID_FILE_ATTRIBUTES;
}

DWORD GetFileAttributesA(LPCSTR name) {
    std::string path;
    return PathFromCaller(name, path) ? AttributesOf(path) : INVALID_FILE_ATTRIBUTES;
}

}  // extern "C"
