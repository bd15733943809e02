/*
 * Loads the data-protection master key from master.key in the platform's protect folder, creating
 * it when absent. LoadMasterKey opens the file without following links. ReadKey refuses it unless
 * it is a regular file of this user, with no group or other permission bits and exactly the key's
 * size; refusals go to the event log and return NTE_BAD_KEY. When the file is missing, CreateKey
 * writes random bytes to a private temporary file and hard-links it into place, so readers see
 * either no file or a whole key. LoadMasterKey then opens it again.
 */
#include "master_key.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../message/errno_to_win32.h"
#include "dpapi.h"
#include "platform_root.h"
#include "utf.h"
#include "wineventlog.h"

namespace platform::detail {
namespace {

namespace fs = std::filesystem;

// Closes the descriptor on scope exit, including on every early return; copying is deleted so it
// is never closed twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

void ReportRefusedKey(const fs::path& file, const std::string& found) {
    std::string text = "The data-protection key file " + file.string() + " was refused: " + found +
                       ". It must be a regular file of 32 bytes, owned by this user and readable by its owner only "
                       "(mode 0600). Restore it with chmod 600, or remove it to make a new key (secrets sealed with "
                       "the old key can then no longer be read).";
    // If the log cannot be opened, the refusal goes unreported, but the caller still returns
    // NTE_BAD_KEY.
    HANDLE log = OpenEventLogW(nullptr, u"Sonitrak data protection");
    if (!log) return;
    std::u16string wide = Utf8ToUtf16(text);
    LPCWSTR strings[] = {wide.c_str()};
    ReportEventW(log, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
    CloseEventLog(log);
}

DWORD Refuse(const fs::path& file, const std::string& found) {
    ReportRefusedKey(file, found);
    return static_cast<DWORD>(NTE_BAD_KEY);
}

DWORD ReadKey(int fd, const fs::path& file, MasterKey& key) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Win32ErrorFromErrno(errno);
    char mode[16];
    // Formatted before the checks so the refusal can quote the mode.
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    if (!S_ISREG(info.st_mode)) return Refuse(file, "it is not a regular file");
    if (info.st_uid != ::geteuid()) return Refuse(file, "it belongs to user id " + std::to_string(info.st_uid));
    // Any group or other permission bit refuses the file.
    if (info.st_mode & 077) return Refuse(file, std::string("its mode is ") + mode);
    if (info.st_size != static_cast<off_t>(key.size()))
        return Refuse(file, "it holds " + std::to_string(info.st_size) + " bytes");
    std::size_t done = 0;
    while (done < key.size()) {
        // pread at an explicit offset, retried on EINTR, until the whole key is in.
        ssize_t n = ::pread(fd, key.data() + done, key.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 means the file ended before fstat's size; the partial key is wiped either
        // way.
        if (n <= 0) {
            OPENSSL_cleanse(key.data(), key.size());
            return n < 0 ? Win32ErrorFromErrno(errno) : Refuse(file, "it was cut short while being read");
        }
        done += static_cast<std::size_t>(n);
    }
    return ERROR_SUCCESS;
}

// Writes a fresh key to a private temporary file and links it into place. ERROR_SUCCESS also
// when another process got there first: the caller then reads that key.
DWORD CreateKey(const fs::path& folder, const fs::path& file) {
    std::string pattern = (folder / "master.key.XXXXXX").string();
    int fd = ::mkstemp(pattern.data());  // mode 0600, O_EXCL
    if (fd < 0) return Win32ErrorFromErrno(errno);
    Descriptor temporary(fd);
    const fs::path temporary_path = pattern;
    MasterKey fresh{};
    DWORD result = ERROR_SUCCESS;
    if (RAND_bytes(fresh.data(), static_cast<int>(fresh.size())) != 1) {
        result = ERROR_INTERNAL_ERROR;
    } else {
        std::size_t done = 0;
        while (result == ERROR_SUCCESS && done < fresh.size()) {
            ssize_t n = ::write(fd, fresh.data() + done, fresh.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) result = Win32ErrorFromErrno(errno);
            else done += static_cast<std::size_t>(n);
        }
        if (result == ERROR_SUCCESS && ::fsync(fd) != 0) result = Win32ErrorFromErrno(errno);
        // EEXIST means another process linked its key first; that counts as success, and the
        // caller reads that key instead.
        if (result == ERROR_SUCCESS && ::link(temporary_path.c_str(), file.c_str()) != 0 && errno != EEXIST)
            result = Win32ErrorFromErrno(errno);
    }
    OPENSSL_cleanse(fresh.data(), fresh.size());
    ::unlink(temporary_path.c_str());
    return result;
}

}  // namespace

DWORD LoadMasterKey(MasterKey& key) {
    fs::path folder;
    try {
        // Any exception from PlatformFolder, such as a folder that cannot be made or is refused,
        // becomes ERROR_ACCESS_DENIED.
        folder = PlatformFolder("protect");
    } catch (...) {
        return ERROR_ACCESS_DENIED;
    }
    const fs::path file = folder / "master.key";
    // Three tries at open, then create. If the file keeps vanishing between them,
    // ERROR_INTERNAL_ERROR is returned.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // O_NOFOLLOW makes a symbolic link fail with ELOOP. O_NONBLOCK keeps a FIFO in the file's
        // place from blocking the open; ReadKey then refuses it as not regular.
        Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (fd.get() >= 0) return ReadKey(fd.get(), file, key);
        if (errno == ELOOP) return Refuse(file, "it is a symbolic link");
        if (errno != ENOENT) return Win32ErrorFromErrno(errno);
        if (DWORD error = CreateKey(folder, file); error != ERROR_SUCCESS) return error;
    }
    return ERROR_INTERNAL_ERROR;
}

}  // namespace platform::detail
