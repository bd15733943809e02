#pragma once
// Shared by the file calls: path text, error mapping and the in-process share-mode registry.

#include <sys/types.h>

#include <cstdint>
#include <sys/stat.h>

#include <string>

#include "winfile.h"

namespace platform::file {

// The POSIX path of a caller's path; false (with ERROR_INVALID_PARAMETER or
// ERROR_PATH_NOT_FOUND set) for a null or empty name.
bool PathFromCaller(LPCWSTR name, std::string& path);
bool PathFromCaller(LPCSTR name, std::string& path);

// open(2) that carries on after signals.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0);

// Sets the last error for a failed call on `path` with `error` (ENOENT becomes
// ERROR_PATH_NOT_FOUND when a folder on the way is missing).
void SetErrorForPath(int error, const std::string& path);

// Access a handle has to a file's data, as the share-mode rules see it.
enum Access : unsigned { kRead = 1, kWrite = 2, kDelete = 4 };
unsigned AccessOf(DWORD desired_access);

struct FileIdentity {
    dev_t device;
    ino_t inode;
};

// The open handles of this process by file. Open registers a handle (false when its access
// or share mode conflicts with one already open); Allows asks whether a short use with
// `access` (delete, rename, copy) would conflict with any open handle.
class ShareRegistry {
public:
    static bool Open(const FileIdentity& file, unsigned access, DWORD share, std::uint64_t& token);
    static void Close(const FileIdentity& file, std::uint64_t token);
    static bool Allows(const FileIdentity& file, unsigned access);
};

// Identity of the file at `path` (following links); false when it cannot be read.
bool IdentityOf(const std::string& path, FileIdentity& identity);

// Copies file contents, mode (never world-writable) and modification time; with
// `write_through` the contents are on the disk before it returns. Sets the last error and
// returns false on failure, leaving no partial target behind.
// Gives the open file `like`'s permissions and, where this process may, its owner and group
// (at least the group where the caller belongs to it); false with the last error set when the
// permissions could not be set.
bool TakeAccessOf(int fd, const struct stat& like);

bool CopyFileContents(const std::string& from, const std::string& to, bool fail_if_exists, bool write_through = false);

}  // namespace platform::file
