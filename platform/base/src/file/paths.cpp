// Path text and errno mapping, and the folder calls: current folder, temporary folder and full
// path names.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "file_internal.h"
#include "utf.h"
#include "winlasterror.h"

namespace platform {

// Converts to UTF-8 and turns every backslash into a slash, so dir\file.txt becomes dir/file.txt;
// nothing else in the path changes.
std::string PosixPath(std::u16string_view path) {
    std::string text = Utf16ToUtf8(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// Same as above for narrow text, which is taken as it stands without conversion.
std::string PosixPath(std::string_view path) {
    std::string text(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// For ENOENT, missing_folder picks ERROR_PATH_NOT_FOUND over ERROR_FILE_NOT_FOUND; any errno not
// listed becomes ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int error, bool missing_folder) {
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return missing_folder ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBUSY: return ERROR_BUSY;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EFBIG: return 223;  // ERROR_FILE_TOO_LARGE
    default: return ERROR_GEN_FAILURE;
    }
}

}  // namespace platform

namespace platform::file {

// A null name is an invalid parameter and an empty one a path not found; on failure `path` is left
// untouched.
bool PathFromCaller(LPCWSTR name, std::string& path) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    path = PosixPath(std::u16string_view(name, WideLength(name)));
    return true;
}

bool PathFromCaller(LPCSTR name, std::string& path) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    path = PosixPath(std::string_view(name));
    return true;
}

// Retries only on EINTR; `mode` matters only when the flags ask open to create the file.
int OpenRetrying(const std::string& path, int flags, mode_t mode) {
    int fd;
    do fd = ::open(path.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Only ENOENT looks at the disk: for /no/such/f with /no/such missing the error is
// ERROR_PATH_NOT_FOUND, for /tmp/f ERROR_FILE_NOT_FOUND; a bare name has no parent and always gets
// the latter.
void SetErrorForPath(int error, const std::string& path) {
    bool missing_folder = false;
    if (error == ENOENT) {
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        struct stat info {};
        missing_folder = !parent.empty() && ::stat(parent.c_str(), &info) != 0;
    }
    SetLastError(ErrorFromErrno(error, missing_folder));
}

namespace {

// Copies `text` the platform's way: the length without the terminator when it fits, else
// the size needed including the terminator.
DWORD CopyOut(const std::u16string& text, DWORD buffer_length, LPWSTR buffer) {
    // For "abc" (3 units), a buffer_length of 3 returns 4, the size needed, and copies nothing; a
    // length of 4 copies and returns 3.
    if (!buffer || buffer_length <= text.size()) return static_cast<DWORD>(text.size() + 1);
    text.copy(buffer, text.size());
    buffer[text.size()] = u'\0';
    return static_cast<DWORD>(text.size());
}

bool CurrentDirectory(std::string& out) {
    std::vector<char> buffer(PATH_MAX);
    // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles until the path
    // fits.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return false;
        buffer.resize(buffer.size() * 2);
    }
    out = buffer.data();
    return true;
}

// Removes "." and resolves ".." by name, as the platform does without touching the disk.
std::string Normalise(const std::string& absolute) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    // `<=` lets the text after the last slash, even when empty, be handled as a part.
    while (at <= absolute.size()) {
        std::size_t next = absolute.find('/', at);
        if (next == std::string::npos) next = absolute.size();
        std::string part = absolute.substr(at, next - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = next + 1;
    }
    std::string out;
    for (const auto& part : parts) out += "/" + part;
    if (out.empty()) out = "/";
    const bool trailing = absolute.size() > 1 && absolute.back() == '/';
    if (trailing && out != "/") out += '/';
    return out;
}

}  // namespace
}  // namespace platform::file

using namespace platform;
using namespace platform::file;

extern "C" {

BOOL SetCurrentDirectoryW(LPCWSTR name) {
    std::string path;
    if (!PathFromCaller(name, path)) return FALSE;
    if (chdir(path.c_str()) != 0) {
        if (errno == ENOTDIR)
            SetLastError(ERROR_DIRECTORY);
        else
            SetErrorForPath(errno, path);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentDirectoryW(DWORD buffer_length, LPWSTR buffer) {
    std::string path;
    if (!CurrentDirectory(path)) {
        SetLastError(ErrorFromErrno(errno));
        return 0;
    }
    return CopyOut(Utf8ToUtf16(path), buffer_length, buffer);
}

DWORD GetTempPathW(DWORD buffer_length, LPWSTR buffer) {
    std::string path = "/tmp";
    // TMPDIR is used only when it is an absolute path; "/var/tmp" then gives "/var/tmp/".
    if (const char* configured = std::getenv("TMPDIR"); configured && configured[0] == '/') path = configured;
    if (path.back() != '/') path += '/';
    return CopyOut(Utf8ToUtf16(path), buffer_length, buffer);
}

DWORD GetFullPathNameW(LPCWSTR name, DWORD buffer_length, LPWSTR buffer, LPWSTR* file_part) {
    std::string path;
    if (!PathFromCaller(name, path)) return 0;
    // A relative name is joined to the current folder before normalising, so "x/../y" in /home
    // gives "/home/y".
    if (path[0] != '/') {
        std::string current;
        if (!CurrentDirectory(current)) {
            SetLastError(ErrorFromErrno(errno));
            return 0;
        }
        path = current + "/" + path;
    }
    const std::u16string full = Utf8ToUtf16(Normalise(path));
    DWORD result = CopyOut(full, buffer_length, buffer);
    if (file_part) {
        *file_part = nullptr;
        // The file part is set only when the name was copied and does not end in a slash; it
        // points into the caller's buffer just after the last slash, e.g. at "b.txt" in
        // "/a/b.txt".
        if (result == full.size() && full.back() != u'/') *file_part = buffer + full.rfind(u'/') + 1;
    }
    return result;
}

}  // extern "C"
