// CreateFile and the calls on an open file handle.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "file_internal.h"
#include "utf.h"
#include "winlasterror.h"
#include "winsync.h"

namespace platform::file {
namespace {

// Holds one open descriptor with the file's identity, the access bits it was opened with and the
// token its ShareRegistry registration returned; all four stay fixed for the object's life.
class FileObject final : public KernelObject {
public:
    FileObject(int fd, FileIdentity identity, unsigned access, std::uint64_t share_token)
        : fd_(fd), identity_(identity), access_(access), share_token_(share_token) {}
    // Ending the registration and closing the descriptor happen together, so a handle's sharing
    // claim lasts exactly as long as its descriptor; both run when the last shared_ptr to the
    // object goes.
    ~FileObject() override {
        ShareRegistry::Close(identity_, share_token_);
        ::close(fd_);
    }

    int fd() const { return fd_; }
    // True only when every requested bit is held: with access_ holding kRead alone, Can(kRead |
    // kWrite) is false.
    bool Can(unsigned access) const { return (access_ & access) == access; }

private:
    const int fd_;
    const FileIdentity identity_;
    const unsigned access_;
    const std::uint64_t share_token_;
};

// Both read and write give O_RDWR, write alone O_WRONLY, and anything else, including no access
// bits at all, O_RDONLY, since open needs one of the three; O_CLOEXEC keeps the descriptor out of
// programs started with exec.
int OpenFlags(unsigned access, DWORD flags_and_attributes) {
    int flags = O_CLOEXEC;
    if ((access & kRead) && (access & kWrite))
        flags |= O_RDWR;
    else if (access & kWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // Write-through becomes O_DSYNC, so each write returns only after its data reaches the device.
    if (flags_and_attributes & FILE_FLAG_WRITE_THROUGH) flags |= O_DSYNC;
    // With O_NOFOLLOW a final symlink makes open fail with ELOOP, which CreateFileFromPath reports
    // as ERROR_STOPPED_ON_SYMLINK.
    if (flags_and_attributes & FILE_FLAG_OPEN_REPARSE_POINT) flags |= O_NOFOLLOW;
    return flags;
}

// Opens or creates by disposition, a new file with `newFileMode`; `existed` tells whether the
// file was there before.
int OpenByDisposition(const std::string& path, int flags, DWORD disposition, mode_t newFileMode, bool& existed) {
    existed = false;
    switch (disposition) {
    // These two never create, so a plain open suffices; emptying the file for TRUNCATE_EXISTING
    // happens later in CreateFileFromPath, after the share check.
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING:
        existed = true;
        return OpenRetrying(path, flags);
    case CREATE_NEW:
        // O_EXCL makes the create fail with EEXIST when anything already has the name.
        return OpenRetrying(path, flags | O_CREAT | O_EXCL, newFileMode);
    default:  // OPEN_ALWAYS, CREATE_ALWAYS: learn whether it existed without a race
        // Open first, then create exclusively: if the file appears between the two, the create
        // fails with EEXIST and the loop opens again; if it vanishes between them, the open fails
        // with ENOENT and the loop creates again. After 100 such lost rounds the call gives up
        // with EBUSY.
        for (int attempt = 0; attempt < 100; ++attempt) {
            int fd = OpenRetrying(path, flags);
            // Any error other than a missing file, such as EACCES, ends the call with errno still
            // holding it.
            if (fd >= 0 || errno != ENOENT) {
                existed = fd >= 0;
                return fd;
            }
            fd = OpenRetrying(path, flags | O_CREAT | O_EXCL, newFileMode);
            // EEXIST means the file appeared after the open failed, so the next round opens it.
            if (fd >= 0 || errno != EEXIST) return fd;
        }
        errno = EBUSY;
        return -1;
    }
}

// Empties the file through its own descriptor first; ftruncate fails on a descriptor not opened
// for writing, which is the case the fallback below covers.
bool Truncate(int fd, const std::string& path) {
    if (ftruncate(fd, 0) == 0) return true;
    // A handle without write access may still be created "always": truncate by name.
    int writer = OpenRetrying(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    // The second descriptor exists only to truncate and is closed at once; when its open fails,
    // errno from that open reaches the caller.
    if (writer < 0) return false;
    ::close(writer);
    return true;
}

// `like`, when given, is the template file's: a file this call makes (or empties) takes its
// permissions and owner before anything can be written to it.
HANDLE CreateFileFromPath(const std::string& path, DWORD desired_access, DWORD share_mode, DWORD disposition,
                          DWORD flags_and_attributes, const struct stat* like = nullptr) {
    // The five dispositions are consecutive values from CREATE_NEW to TRUNCATE_EXISTING, so one
    // range check rejects everything else.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const unsigned access = AccessOf(desired_access);
    // Emptying a file needs write access on the handle, so TRUNCATE_EXISTING without it is refused
    // before anything touches the disk.
    if (disposition == TRUNCATE_EXISTING && !(access & kWrite)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    constexpr mode_t kNewFileMode = 0644;
    // Made with the template's owner bits only, so no one else may open it before its access is whole.
    constexpr mode_t kOwnerBits = 0700;
    bool existed = false;
    // The mode matters only when the file is created: a template mode of 0640 gives 0640 & 0700 =
    // 0600 at creation, and TakeAccessOf later sets the full 0640.
    int fd = OpenByDisposition(path, OpenFlags(access, flags_and_attributes), disposition,
                               like ? like->st_mode & kOwnerBits : kNewFileMode, existed);
    if (fd < 0) {
        // Errno is read right after the failed open, before any other call can change it.
        if (errno == EEXIST && disposition == CREATE_NEW)
            SetLastError(ERROR_FILE_EXISTS);
        else if (errno == ELOOP && (flags_and_attributes & FILE_FLAG_OPEN_REPARSE_POINT))
            SetLastError(ERROR_STOPPED_ON_SYMLINK);
        else
            SetErrorForPath(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    struct stat info {};
    fstat(fd, &info);
    // A folder opens without error in read-only mode, so it is refused here unless the caller
    // asked for backup semantics.
    if (S_ISDIR(info.st_mode) && !(flags_and_attributes & FILE_FLAG_BACKUP_SEMANTICS)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Device and inode name the file itself, so two paths or hard links to one file share one
    // ShareRegistry entry.
    const FileIdentity identity{info.st_dev, info.st_ino};
    std::uint64_t token = 0;
    // Checks this open's access and sharing against the file's other registered handles; on
    // success `token` receives the value the matching ShareRegistry::Close needs.
    if (!ShareRegistry::Open(identity, access, share_mode, token)) {
        ::close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // Truncation waits for the share check, so a refused open never loses the file's data.
    const bool truncate = existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    if (truncate && !Truncate(fd, path)) {
        // Errno is saved first because ShareRegistry::Close and close may overwrite it before
        // SetErrorForPath reads it.
        const int error = errno;
        ShareRegistry::Close(identity, token);
        ::close(fd);
        SetErrorForPath(error, path);
        return INVALID_HANDLE_VALUE;
    }
    // The template's access goes only to a file this call made or emptied; an existing file opened
    // without truncation keeps its own owner and mode.
    if (like && (!existed || truncate) && !TakeAccessOf(fd, *like)) {
        // The last error from TakeAccessOf is captured because the cleanup calls after it may
        // overwrite it.
        const DWORD error = GetLastError();
        ShareRegistry::Close(identity, token);
        ::close(fd);
        // Only a file this call created is removed; an existing file that was emptied stays in
        // place.
        if (!existed) ::unlink(path.c_str());
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // From here the object owns the descriptor and the registration, also when the table is full.
    HANDLE handle = InsertHandle(std::make_shared<FileObject>(fd, identity, access, token));
    if (!handle) return INVALID_HANDLE_VALUE;
    // ERROR_ALREADY_EXISTS marks OPEN_ALWAYS or CREATE_ALWAYS finding the file; every other
    // success clears the last error to ERROR_SUCCESS.
    const bool report_existing = existed && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS);
    SetLastError(report_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// The returned shared_ptr keeps the object, and so its descriptor, alive for as long as the caller
// holds it.
std::shared_ptr<FileObject> FileFromHandle(HANDLE handle) { return ReferenceHandleAs<FileObject>(handle); }

// An OVERLAPPED turns a read or write into one at an explicit offset: OffsetHigh 1 and Offset 16
// give 0x100000010, that is 4294967312.
bool OffsetOf(const OVERLAPPED* overlapped, off_t& offset) {
    if (!overlapped) return false;
    offset = static_cast<off_t>((static_cast<std::uint64_t>(overlapped->u.s.OffsetHigh) << 32) | overlapped->u.s.Offset);
    return true;
}

// Reports a result as overlapped calls do: Internal takes the error code, InternalHigh the byte
// count, and the event, when there is one, is signalled; only successful reads and writes call it.
void Complete(OVERLAPPED* overlapped, DWORD done, DWORD error) {
    if (!overlapped) return;
    overlapped->Internal = error;
    overlapped->InternalHigh = done;
    if (overlapped->hEvent) SetEvent(overlapped->hEvent);
}

}  // namespace
}  // namespace platform::file

using namespace platform;
using namespace platform::file;

extern "C" {

// A template file (a handle with read access) gives a file the call makes, or empties with
// CREATE_ALWAYS, its permissions and (where the caller may) its owner and group before anything
// is written to it.
HANDLE CreateFileW(LPCWSTR name, DWORD desired_access, DWORD share_mode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags_and_attributes, HANDLE template_file) {
    std::string path;
    if (!PathFromCaller(name, path)) return INVALID_HANDLE_VALUE;
    struct stat like {};
    if (template_file) {
        const auto object = FileFromHandle(template_file);
        if (!object) return INVALID_HANDLE_VALUE;
        // The template must be readable through its own handle; its fstat gives the mode, owner
        // and group that CreateFileFromPath hands on.
        if (!object->Can(kRead) || ::fstat(object->fd(), &like) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
    }
    return CreateFileFromPath(path, desired_access, share_mode, disposition, flags_and_attributes,
                              template_file ? &like : nullptr);
}

// The template handle is accepted but ignored, so files made here start with mode 0644, less the
// process umask.
HANDLE CreateFileA(LPCSTR name, DWORD desired_access, DWORD share_mode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags_and_attributes, HANDLE) {
    std::string path;
    if (!PathFromCaller(name, path)) return INVALID_HANDLE_VALUE;
    return CreateFileFromPath(path, desired_access, share_mode, disposition, flags_and_attributes);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes_to_read, LPDWORD bytes_read, LPOVERLAPPED overlapped) {
    // The count is zeroed first so that every failure, including a bad handle, reports zero bytes
    // unless some were already read.
    if (bytes_read) *bytes_read = 0;
    auto object = FileFromHandle(file);
    if (!object) return FALSE;
    if (!object->Can(kRead)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A null buffer is allowed only for a zero-byte read.
    if (!buffer && bytes_to_read > 0) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    off_t offset = 0;
    const bool at_offset = OffsetOf(overlapped, offset);
    DWORD done = 0;
    // Loops because read and pread may return fewer bytes than asked; an interrupted step (EINTR)
    // is simply tried again.
    while (done < bytes_to_read) {
        auto* into = static_cast<char*>(buffer) + done;
        // With an OVERLAPPED each step reads at offset + done, leaving the file pointer alone;
        // without one it reads at the pointer and moves it.
        ssize_t n = at_offset ? pread(object->fd(), into, bytes_to_read - done, offset + done)
                              : ::read(object->fd(), into, bytes_to_read - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const DWORD error = ErrorFromErrno(errno);
            // On failure the count still tells how much was read before the error.
            if (bytes_read) *bytes_read = done;
            SetLastError(error);
            return FALSE;
        }
        if (n == 0) break;  // end of file: success with what was read
        done += static_cast<DWORD>(n);
    }
    if (bytes_read) *bytes_read = done;
    if (at_offset) {
        // pread leaves the pointer where it was, so it is placed after the bytes moved here:
        // offset 100 and 40 bytes read leave it at 140.
        lseek(object->fd(), offset + done, SEEK_SET);
        Complete(overlapped, done, 0);
    }
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written, LPOVERLAPPED overlapped) {
    if (bytes_written) *bytes_written = 0;
    auto object = FileFromHandle(file);
    if (!object) return FALSE;
    if (!object->Can(kWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!buffer && bytes_to_write > 0) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    off_t offset = 0;
    const bool at_offset = OffsetOf(overlapped, offset);
    DWORD done = 0;
    while (done < bytes_to_write) {
        const auto* from = static_cast<const char*>(buffer) + done;
        ssize_t n = at_offset ? pwrite(object->fd(), from, bytes_to_write - done, offset + done)
                              : ::write(object->fd(), from, bytes_to_write - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that accepts nothing for a non-empty request makes no progress, so it is
        // reported as a full disk instead of looping forever.
        if (n <= 0) {
            const DWORD error = n == 0 ? ERROR_DISK_FULL : ErrorFromErrno(errno);
            if (bytes_written) *bytes_written = done;
            SetLastError(error);
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytes_written) *bytes_written = done;
    if (at_offset) {
        lseek(object->fd(), offset + done, SEEK_SET);
        Complete(overlapped, done, 0);
    }
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* new_position, DWORD move_method) {
    auto object = FileFromHandle(file);
    if (!object) return FALSE;
    // Any move method other than the three is refused before lseek runs.
    int whence = move_method == FILE_BEGIN ? SEEK_SET : move_method == FILE_CURRENT ? SEEK_CUR
                                                      : move_method == FILE_END   ? SEEK_END
                                                                                  : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    off_t position = lseek(object->fd(), static_cast<off_t>(distance.QuadPart), whence);
    if (position < 0) {
        // lseek reports a position before the start of the file as EINVAL, which becomes
        // ERROR_NEGATIVE_SEEK.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno));
        return FALSE;
    }
    if (new_position) new_position->QuadPart = position;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD move_method) {
    // With distance_high the two halves form one 64-bit value whose high half carries the sign:
    // distance 0 with *distance_high -1 gives -4294967296.
    LARGE_INTEGER move;
    // Without the high part the distance is a signed 32-bit value.
    if (distance_high)
        move.QuadPart = static_cast<LONGLONG>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distance_high)) << 32) |
                                              static_cast<std::uint32_t>(distance));
    else
        move.QuadPart = distance;
    // The current position is read first so that a move whose result cannot be returned in 32 bits
    // can be undone.
    LARGE_INTEGER zero, before, position;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(file, zero, &before, FILE_CURRENT)) return INVALID_SET_FILE_POINTER;
    if (!SetFilePointerEx(file, move, &position, move_method)) return INVALID_SET_FILE_POINTER;
    // With distance_high the caller gets the full position back, the high half through it and the
    // low half as the return value.
    if (distance_high) {
        *distance_high = position.u.HighPart;
    } else if (position.QuadPart > 0xFFFFFFFFll) {
        // The answer could not hold the new position: refuse and leave the pointer as it was.
        SetFilePointerEx(file, before, nullptr, FILE_BEGIN);
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    SetLastError(ERROR_SUCCESS);  // lets callers tell a real 0xFFFFFFFF position from failure
    return position.u.LowPart;
}

BOOL SetEndOfFile(HANDLE file) {
    auto object = FileFromHandle(file);
    if (!object) return FALSE;
    if (!object->Can(kWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The file is cut or extended to the current pointer: at 10 in a 100-byte file it keeps 10
    // bytes; at 200 it grows to 200, filled with zero bytes.
    off_t position = lseek(object->fd(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(object->fd(), position) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
    auto object = FileFromHandle(file);
    if (!object) return FALSE;
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat info {};
    if (fstat(object->fd(), &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    size->QuadPart = info.st_size;
    return TRUE;
}

// The low half is returned and the high half goes through size_high: 5 GiB (0x140000000) gives
// 0x40000000 and 1. ERROR_SUCCESS lets a caller tell a low half of 0xFFFFFFFF from
// INVALID_FILE_SIZE.
DWORD GetFileSize(HANDLE file, LPDWORD size_high) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
    if (size_high) *size_high = static_cast<DWORD>(size.u.HighPart);
    SetLastError(ERROR_SUCCESS);
    return size.u.LowPart;
}

BOOL FlushFileBuffers(HANDLE file) {
    auto object = FileFromHandle(file);
    if (!object) return FALSE;
    // Flushing is allowed only on a handle with write access; an interrupted fsync is retried
    // until it finishes or fails otherwise.
    if (!object->Can(kWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    int result;
    do result = fsync(object->fd());
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
