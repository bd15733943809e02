#pragma once
// Replaces a file's content whole or not at all: the new text goes to a file beside it, made
// with the old file's permissions and owner, is flushed to the disk and only then renamed over
// the old one, and the folder is flushed after the rename. A full disk, a quota or a folder that
// cannot be written leaves the old file as it was, and a file reported saved is still the new
// one after a crash.
#include <string>

#include "windows.h"

namespace chooserconf {

enum class SaveOutcome {
    Saved,
    NotWritten,       // the file is as it was, nothing is left beside it
    PendingIsLink,    // a link stands under the pending name: neither followed nor removed
    FileIsLink,       // the file is a link: nothing was written
    SavedNotFlushed,  // the file holds the new text, but its folder could not be flushed
};

// Writes `text` as the whole content of `name` (in the current directory when relative). Any
// outcome but Saved leaves the system's error code in *error.
SaveOutcome ReplaceFileContent(const std::u16string& name, const std::string& text, DWORD* error);

}  // namespace chooserconf
