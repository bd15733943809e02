/*
 * Maps profile names to paths and moves profile text between disk and IniDocument, reporting
 * failures as Win32 codes through ErrorFromErrno. A read opens the file, refuses anything that is
 * not a regular file or is over 16 MiB, and parses it. UpdateProfile holds an exclusive flock on a
 * sibling ".lock" file from before its read until Replace has renamed a synced temporary file over
 * the target, so each read-edit-write runs alone among processes that use it. Fd closes
 * descriptors on every return path, which also releases the lock.
 */
#include "profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform_root.h"
#include "winerror.h"

namespace platform::profile {
namespace {

// Profiles are small settings files; anything larger is refused rather than loaded.
constexpr off_t kMaxProfileBytes = 16 * 1024 * 1024;
constexpr DWORD kErrorFileTooLarge = 223;  // ERROR_FILE_TOO_LARGE

// Any errno not listed becomes ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EFBIG: return kErrorFileTooLarge;
    default: return ERROR_GEN_FAILURE;
    }
}

// Sole owner of one descriptor; release hands it back so it can be closed early without a double
// close.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Loops over partial writes and retries EINTR; a write of zero bytes counts as failure rather than
// spinning.
bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// ENOENT is success with `missing` set and `text` empty. The size is checked from fstat and again
// while reading, since the file can grow between the two.
DWORD ReadText(const std::filesystem::path& file, std::string& text, bool& missing, mode_t* mode) {
    missing = false;
    text.clear();
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            missing = true;
            return ERROR_SUCCESS;
        }
        return ErrorFromErrno(errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return ErrorFromErrno(errno);
    if (!S_ISREG(info.st_mode)) return ERROR_ACCESS_DENIED;
    if (info.st_size > kMaxProfileBytes) return kErrorFileTooLarge;
    // Only the permission bits are kept, so Replace can reapply them.
    if (mode) *mode = info.st_mode & 0777;
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ErrorFromErrno(errno);
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > static_cast<std::size_t>(kMaxProfileBytes)) return kErrorFileTooLarge;
    }
    return ERROR_SUCCESS;
}

// The temporary file sits in the target's folder so the rename stays on one file system. It is
// synced before the rename, so the name never points at a partly written file; on any failure it
// is unlinked and the original stays as it was.
DWORD Replace(const std::filesystem::path& file, const std::string& text, mode_t mode) {
    auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Fd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) return ErrorFromErrno(errno);
    bool ok = ::fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0;
    // Taken at once, because close and unlink may change errno.
    int error = errno;
    ::close(fd.release());
    if (!ok || ::rename(name.data(), file.c_str()) != 0) {
        if (ok) error = errno;
        ::unlink(name.data());
        return ErrorFromErrno(error);
    }
    // The rename itself is made durable with the folder.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened or synced does not turn a completed rename into an error.
    if (dir.get() >= 0) ::fsync(dir.get());
    return ERROR_SUCCESS;
}

}  // namespace

// "app.ini" becomes PlatformFolder("windows")/"app.ini", while "./app.ini" or "/etc/app.ini" is
// used as given.
std::filesystem::path ProfilePath(const char* fileName) {
    if (!fileName) return PlatformFolder("windows") / "win.ini";
    std::string name(fileName);
    if (name.find('/') == std::string::npos) return PlatformFolder("windows") / name;
    return std::filesystem::path(name);
}

DWORD ReadProfile(const std::filesystem::path& file, IniDocument& document, bool& missing) {
    std::string text;
    DWORD error = ReadText(file, text, missing, nullptr);
    if (error != ERROR_SUCCESS) return error;
    document = IniDocument::Parse(text);
    return ERROR_SUCCESS;
}

DWORD UpdateProfile(const std::filesystem::path& file, const std::function<bool(IniDocument&)>& edit) {
    auto lockPath = file;
    lockPath += ".lock";
    // The lock file is created 0600 if absent and is never removed.
    Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0) return ErrorFromErrno(errno);
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) return ErrorFromErrno(errno);

    std::string text;
    bool missing = false;
    // A missing file leaves this default, and the write below uses 0600 for it.
    mode_t mode = 0600;
    if (DWORD error = ReadText(file, text, missing, &mode); error != ERROR_SUCCESS) return error;
    auto document = IniDocument::Parse(text);
    if (!edit(document)) return ERROR_SUCCESS;
    // Keeps the file's own mode, but never lets every user write it.
    return Replace(file, document.Serialize(), missing ? 0600 : (mode & ~static_cast<mode_t>(0002)));
}

}  // namespace platform::profile
