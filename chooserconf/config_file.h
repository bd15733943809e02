#pragma once
// Replaces a file's content whole or not at all: the new text goes to a file beside it, is
// flushed to the disk and only then renamed over the old one (which hands on its permissions and
// owner), and the folder is flushed after the rename. A full disk, a quota or a folder that
// cannot be written leaves the old file as it was, and a file reported saved is still the new
// one after a crash.
#include <string>

#include "windows.h"

namespace chooserconf {

// Writes `text` as the whole content of `name` (in the current directory when relative). False
// when any step failed: then `name` is unchanged, nothing is left beside it, and *error holds
// the system's error code (ERROR_STOPPED_ON_SYMLINK when a link stands under the pending name,
// which is then neither followed nor removed).
bool ReplaceFileContent(const std::u16string& name, const std::string& text, DWORD* error);

}  // namespace chooserconf
