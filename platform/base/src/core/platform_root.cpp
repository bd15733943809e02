#include "platform_root.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace platform {
namespace {

std::filesystem::path DefaultRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "sonitrak";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "sonitrak";
    return std::filesystem::path("/tmp") / ("sonitrak-" + std::to_string(getuid()));
}

void CreateOwnerOnly(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return;
    std::filesystem::create_directories(folder, error);
    if (error && !std::filesystem::is_directory(folder))
        throw std::runtime_error("cannot create the platform folder " + folder.string() + ": " + error.message());
    ::chmod(folder.c_str(), 0700);
}

}  // namespace

std::filesystem::path PlatformRoot() {
    const char* configured = std::getenv("SONITRAK_PLATFORM_ROOT");
    std::filesystem::path root = (configured && *configured) ? std::filesystem::path(configured) : DefaultRoot();
    CreateOwnerOnly(root);
    return root;
}

std::filesystem::path PlatformFolder(const std::filesystem::path& relative) {
    std::filesystem::path folder = PlatformRoot() / relative;
    CreateOwnerOnly(folder);
    return folder;
}

}  // namespace platform
