#include "reg_root.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform_root.h"

namespace regtool {

std::optional<std::string> MissingRootReason() {
    namespace fs = std::filesystem;
    const fs::path root = platform::PlatformRootLocation();
    std::error_code error;
    const fs::file_status status = fs::status(root, error);
    if (fs::is_directory(status)) return std::nullopt;

    const char* configured = std::getenv("SONITRAK_PLATFORM_ROOT");
    std::string how;
    if (!configured || !*configured) {
        how = " (the default, as SONITRAK_PLATFORM_ROOT is not set)";
    } else if (configured[0] != '/') {
        std::error_code noFolder;
        how = " (SONITRAK_PLATFORM_ROOT is \"" + std::string(configured) + "\", taken from the current folder " +
              fs::current_path(noFolder).string() + ")";
    }
    const std::string what = fs::exists(status) ? " is not a folder" : " does not exist";
    return "The platform root " + root.string() + how + what +
           "; nothing was changed. Set SONITRAK_PLATFORM_ROOT to the root the programs run with (an absolute "
           "path, or one relative to the current folder).";
}

}  // namespace regtool
