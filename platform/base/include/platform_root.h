#pragma once
// The one folder that holds the whole machine state of this platform: registry hives, win.ini,
// the event log, common application data and per-user data. It is SONITRAK_PLATFORM_ROOT when
// set, else "$XDG_DATA_HOME/sonitrak" (default ~/.local/share/sonitrak). It is created on first
// use, readable and writable by its owner only.

#include <filesystem>

#include "wintypes.h"

namespace platform {

// Resolves the root afresh from the environment each call (tests switch roots), creating it.
PLATFORM_API std::filesystem::path PlatformRoot();

// A folder under the root, created owner-only when missing ("registry", "eventlog", ...).
PLATFORM_API std::filesystem::path PlatformFolder(const std::filesystem::path& relative);

}  // namespace platform
