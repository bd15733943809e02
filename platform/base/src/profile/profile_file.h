#pragma once
// Where profile files live and how they are read and replaced. win.ini is
// PlatformFolder("windows")/"win.ini"; a private profile name without a folder lies in that same
// folder (the platform's Windows directory), any other path is used as given. A read sees the
// file as one writer left it; a write takes an flock on "<file>.lock", reads the current file,
// edits it and replaces it by rename from a synced temporary file, so concurrent writers in
// several processes lose nothing and a reader never sees half a file.

#include <filesystem>
#include <functional>

#include "ini_document.h"
#include "wintypes.h"

namespace platform::profile {

// nullptr means win.ini. Throws when the platform folder cannot be made.
std::filesystem::path ProfilePath(const char* fileName);

// A missing file reads as empty and sets `missing`. Returns a Win32 error code.
DWORD ReadProfile(const std::filesystem::path& file, IniDocument& document, bool& missing);

// Applies `edit` under the file's lock; the file is rewritten only when `edit` returns true.
DWORD UpdateProfile(const std::filesystem::path& file, const std::function<bool(IniDocument&)>& edit);

}  // namespace platform::profile
