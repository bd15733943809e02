// Files an installed system keeps in its Windows folder, which programs load by path.
#pragma once

#include <filesystem>

namespace platform::process {

// Puts the system's files into a Windows folder just made. A file someone removed later stays
// removed: programs that load one must cope with its absence, as on any installed system.
void InstallSystemFiles(const std::filesystem::path& windows);

}  // namespace platform::process
