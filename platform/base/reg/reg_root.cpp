#include "reg_root.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform_root.h"

namespace regtool {
namespace {

namespace fs = std::filesystem;

// The folders the platform makes in a root as its programs use it: the registry, the event log,
// win.ini and the system files, the users' and the common data, the sealing key, COM's sockets
// and the shared semaphores. A folder holding one of them is a root; so is an empty one, which
// nothing else uses yet (a root being made by hand).
constexpr std::array kRootFolders = {"registry", "eventlog", "windows", "Users", "ProgramData", "protect", "com", "sync"};

bool LooksLikeRoot(const fs::path& folder) {
    std::error_code error;
    for (const char* name : kRootFolders)
        if (fs::is_directory(folder / name, error)) return true;
    return fs::is_empty(folder, error) && !error;
}

// How the root was found, when SONITRAK_PLATFORM_ROOT did not name it whole.
std::string HowTheRootWasFound() {
    const char* configured = std::getenv("SONITRAK_PLATFORM_ROOT");
    if (!configured || !*configured) return " (the default, as SONITRAK_PLATFORM_ROOT is not set)";
    if (configured[0] == '/') return {};
    std::error_code noFolder;
    return " (SONITRAK_PLATFORM_ROOT is \"" + std::string(configured) + "\", taken from the current folder " +
           fs::current_path(noFolder).string() + ")";
}

constexpr char kSetTheRoot[] =
    "Set SONITRAK_PLATFORM_ROOT to the root the programs run with (an absolute path, or one relative to the "
    "current folder).";

}  // namespace

std::optional<std::string> MissingRootReason() {
    const fs::path root = platform::PlatformRootLocation();
    std::error_code error;
    const fs::file_status status = fs::status(root, error);
    const std::string named = "The platform root " + root.string() + HowTheRootWasFound();
    if (fs::is_directory(status)) {
        if (LooksLikeRoot(root)) return std::nullopt;
        return named +
               " is not a platform root: it holds none of the folders the platform keeps in one (registry, eventlog, "
               "windows, Users) and is not empty; nothing was changed. " + kSetTheRoot;
    }
    if (fs::exists(status)) return named + " is not a folder; nothing was changed. " + kSetTheRoot;
    return named + " does not exist; nothing was changed. " + kSetTheRoot +
           " A new root is made by the first program run with it (scripts/workstation makes it and registers the "
           "built modules into it), or by hand as an empty folder: mkdir -p -m 700 " + root.string();
}

}  // namespace regtool
