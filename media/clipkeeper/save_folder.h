#pragma once
// Where untrusted callers' files go: HKCU "Software\Northfold\Clipkeeper" value "SaveFolder",
// else the folder "Clipkeeper" in the user's documents.
#include <string>

#include "wintypes.h"

namespace clipkeeper {

std::u16string SaveFolder();
// Creates the folder that will hold `file` (and its parents) when missing, owner-only.
HRESULT EnsureFolderFor(const std::u16string& file);

}  // namespace clipkeeper
