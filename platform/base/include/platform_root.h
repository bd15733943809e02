#pragma once
// The one folder that holds the whole machine state of this platform: registry hives, win.ini,
// the event log, common application data and per-user data. It is SONITRAK_PLATFORM_ROOT when
// set, else "$XDG_DATA_HOME/sonitrak" (default ~/.local/share/sonitrak, the home folder taken
// from the password database when HOME is not set). The registry in it names the modules every
// program loads, so the root and each folder under it are used only when they belong to the
// current user and nobody else can write to them; folders made here are owner-only from the
// moment they exist.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "wintypes.h"

namespace platform {

// Resolves the root afresh from the environment each call (tests switch roots), creating it.
// Throws std::runtime_error naming the folder and what is wrong when it cannot be trusted or made.
PLATFORM_API std::filesystem::path PlatformRoot();

// A folder under the root, created owner-only when missing ("registry", "eventlog", ...), with
// the same checks as the root.
PLATFORM_API std::filesystem::path PlatformFolder(const std::filesystem::path& relative);

// Where the root is, from the environment, without making or checking it. Throws when there is
// no home folder to put it in.
PLATFORM_API std::filesystem::path PlatformRootLocation();

// Empty when `folder` is a folder that user `owner` may trust (owned by that user, not writable
// by group or others, and, when it is a symbolic link, the link owned by that user too), else a
// sentence saying what is wrong.
PLATFORM_API std::string UntrustedFolderReason(const std::filesystem::path& folder, uid_t owner);

}  // namespace platform
