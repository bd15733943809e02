// SHGetFolderPath and SHCreateDirectoryEx: the shell folders of this platform all lie in the
// platform root; folders the shell creates are owner-only.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../message/errno_to_win32.h"
#include "platform_root.h"
#include "shlobj.h"
#include "utf.h"

namespace {

namespace fs = std::filesystem;

// Looks up the effective user with a 16 KiB scratch buffer; a failed lookup or an empty name falls
// back to "user" plus the uid, such as "user1000".
std::string LoginName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return found->pw_name;
    return "user" + std::to_string(geteuid());
}

// The folder's place under the root, or nothing for a CSIDL this platform does not know.
std::optional<fs::path> FolderUnderRoot(int csidl) {
    // Per-user folders lie under Users/<login name>; all results are relative and are joined to
    // PlatformRoot by FolderPath.
    const fs::path user = fs::path("Users") / LoginName();
    switch (csidl) {
    case CSIDL_COMMON_APPDATA: return fs::path("ProgramData");
    case CSIDL_WINDOWS: return fs::path("windows");
    case CSIDL_SYSTEM: return fs::path("windows") / "system32";
    case CSIDL_PROGRAM_FILES: return fs::path("Program Files");
    case CSIDL_APPDATA: return user / "AppData" / "Roaming";
    case CSIDL_LOCAL_APPDATA: return user / "AppData" / "Local";
    case CSIDL_PERSONAL: return user / "Documents";
    default: return std::nullopt;
    }
}

// Creates every missing folder of an absolute path with mode 0700; ERROR_SUCCESS,
// ERROR_ALREADY_EXISTS when nothing had to be made, or the failure.
DWORD CreateFolders(const fs::path& path) {
    fs::path current;
    bool made = false;
    // The path is walked one component at a time from the root, so each parent exists before its
    // child is made.
    for (const auto& part : path) {
        current /= part;
        struct stat info {};
        if (::stat(current.c_str(), &info) == 0) {
            // An existing non-directory on the way stops the walk.
            if (!S_ISDIR(info.st_mode)) return ERROR_FILE_EXISTS;
            continue;
        }
        if (::mkdir(current.c_str(), 0700) == 0) {
            made = true;
        } else if (errno != EEXIST) {
            return platform::detail::Win32ErrorFromErrno(errno);
        }
    }
    return made ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
}

template <class Char>
bool StorePath(const fs::path& folder, Char* out) {
    std::basic_string<Char> text;
    if constexpr (sizeof(Char) == 2) text = platform::Utf8ToUtf16(folder.string());
    else text = folder.string();
    // The output is taken to hold MAX_PATH units, so the text must be shorter to leave room for
    // the terminator.
    if (text.size() >= MAX_PATH) return false;
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(Char));
    return true;
}

template <class Char>
HRESULT FolderPath(int folder, Char* path) {
    constexpr bool wide = sizeof(Char) == 2;
    if (!path) return E_INVALIDARG;
    // Clearing first means every failure leaves an empty string.
    path[0] = 0;
    try {
        // The flag bits are masked off before lookup, so CSIDL_APPDATA | CSIDL_FLAG_CREATE finds
        // AppData.
        auto relative = FolderUnderRoot(folder & ~CSIDL_FLAG_MASK);
        // An unknown folder is E_INVALIDARG for the wide form and E_FAIL for the narrow one.
        if (!relative) return wide ? E_INVALIDARG : E_FAIL;
        const fs::path full = platform::PlatformRoot() / *relative;
        if (folder & CSIDL_FLAG_CREATE) {
            DWORD error = CreateFolders(full);
            // A folder that already existed counts as success.
            if (error != ERROR_SUCCESS && error != ERROR_ALREADY_EXISTS) return HRESULT_FROM_WIN32(error);
        }
        HRESULT result = S_OK;
        if (!(folder & CSIDL_FLAG_DONT_VERIFY)) {
            std::error_code ignored;
            // An error from is_directory counts as a missing folder.
            if (!fs::is_directory(full, ignored)) {
                // A missing folder fails the wide form, while the narrow form still returns the
                // path with S_FALSE.
                if (wide) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
                result = S_FALSE;
            }
        }
        if (!StorePath(full, path)) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
        return result;
    } catch (const std::bad_alloc&) {
        path[0] = 0;
        return E_OUTOFMEMORY;
    } catch (...) {
        // The platform root itself could not be made.
        path[0] = 0;
        return E_FAIL;
    }
}

int CreateDirectoryTree(const std::string& text) {
    try {
        fs::path path(text);
        // Empty or relative paths are refused before anything is created.
        if (text.empty() || !path.is_absolute()) return ERROR_BAD_PATHNAME;
        // lexically_normal removes "." and ".." parts, so the walk never tries to create them.
        return static_cast<int>(CreateFolders(path.lexically_normal()));
    } catch (...) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

}  // namespace

extern "C" {

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) { return FolderPath(folder, path); }
HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) { return FolderPath(folder, path); }

int SHCreateDirectoryExW(HWND, LPCWSTR path, const SECURITY_ATTRIBUTES*) {
    try {
        // A NULL path becomes an empty string, which gives ERROR_BAD_PATHNAME.
        return CreateDirectoryTree(path ? platform::Utf16ToUtf8(path) : std::string());
    } catch (...) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

int SHCreateDirectoryExA(HWND, LPCSTR path, const SECURITY_ATTRIBUTES*) {
    try {
        return CreateDirectoryTree(path ? std::string(path) : std::string());
    } catch (...) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

}  // extern "C"
