// The user, the computer and the Windows folders.

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform_root.h"
#include "process_internal.h"
#include "system_files.h"
#include "utf.h"
#include "winlasterror.h"
#include "winprocess.h"

namespace {

// The password database entry for the effective user is tried first, then USER, then LOGNAME, and
// last the numeric user id, such as "1000", so the answer is never empty.
std::string UserName() {
    // The buffer holds the entry's strings. If getpwuid_r finds it too small, it reports an error
    // and the environment fallbacks answer instead.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return found->pw_name;
    for (const char* variable : {"USER", "LOGNAME"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return std::to_string(geteuid());
}

std::string ComputerName() {
    char host[HOST_NAME_MAX + 1] = {};
    // Passing sizeof host - 1 keeps the last byte zero, so the name stays terminated even if
    // gethostname truncates it. A failure or an empty name gives "LOCALHOST".
    if (gethostname(host, sizeof host - 1) != 0 || !*host) return "LOCALHOST";
    std::string name(host);
    // With no dot, find gives npos and substr keeps the whole name; "box.lan" becomes "box", then
    // "BOX" after upper-casing.
    name = name.substr(0, name.find('.'));
    if (name.size() > MAX_COMPUTERNAME_LENGTH) name.resize(MAX_COMPUTERNAME_LENGTH);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Fills a "size in, size out" buffer: on success `size` gets `success_size`.
template <class Char>
BOOL FillSized(const std::basic_string<Char>& text, Char* buffer, LPDWORD size, DWORD too_small_error,
               bool success_counts_terminator) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Here needed counts the terminator. For example, with the user name "bob" and *size 3, the
    // call fails and sets *size to 4. With *size 4 it copies and sets *size to 4 for the user name
    // forms, or to 3 for the computer name forms, which pass false.
    const DWORD needed = static_cast<DWORD>(text.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(too_small_error);
        return FALSE;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = Char();
    *size = success_counts_terminator ? needed : needed - 1;
    return TRUE;
}

template <class Char>
UINT FolderOut(const char* relative, Char* buffer, UINT size) {
    // Any std::exception from PlatformFolder becomes ERROR_PATH_NOT_FOUND with the answer 0;
    // otherwise the answer follows CopyOrSizeNeeded.
    std::string folder;
    try {
        folder = platform::PlatformFolder(relative).string();
    } catch (const std::exception&) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    if constexpr (sizeof(Char) == 1)
        return platform::process::CopyOrSizeNeeded(folder, buffer, size);
    else
        return platform::process::CopyOrSizeNeeded(platform::Utf8ToUtf16(folder), buffer, size);
}

// The Windows folder, with the system's files in it when it has none yet: when this call makes
// it, or in a root made before the system had files (no "cursors" folder). A file a person
// removed later stays removed.
template <class Char>
UINT WindowsFolderOut(Char* buffer, UINT size) {
    std::error_code error;
    bool install = false;
    // The check runs before FolderOut, so it sees the folder as it was before this call. The
    // error_code overload keeps exists from throwing, and an exception from PlatformRoot leaves
    // install false.
    try {
        install = !std::filesystem::exists(platform::PlatformRoot() / "windows" / "cursors", error);
    } catch (const std::exception&) {
    }
    const UINT result = FolderOut("windows", buffer, size);
    // A too-small buffer still gets a nonzero size-needed answer, so the files are installed on
    // that call as well.
    if (install && result) platform::process::InstallSystemFiles(platform::PlatformRoot() / "windows");
    return result;
}

}  // namespace

extern "C" {

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
    return FillSized(platform::Utf8ToUtf16(UserName()), buffer, size, ERROR_INSUFFICIENT_BUFFER, true);
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
    return FillSized(UserName(), buffer, size, ERROR_INSUFFICIENT_BUFFER, true);
}

// Unlike the user name forms, these report ERROR_BUFFER_OVERFLOW and leave the terminator out of
// the success count.
BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
    return FillSized(platform::Utf8ToUtf16(ComputerName()), buffer, size, ERROR_BUFFER_OVERFLOW, false);
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
    return FillSized(ComputerName(), buffer, size, ERROR_BUFFER_OVERFLOW, false);
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) { return WindowsFolderOut(buffer, size); }

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) { return WindowsFolderOut(buffer, size); }

// Unlike the Windows folder, asking for the system folder installs no files.
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) { return FolderOut("windows/system32", buffer, size); }

}  // extern "C"
