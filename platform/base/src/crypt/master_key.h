#pragma once
// The data-protection key of the platform root: read, or created once with O_EXCL-like
// atomicity (written to a private temporary file, then linked into place; the loser of a race
// reads the winner's key).
#include <array>

#include "wintypes.h"

namespace platform::detail {

using MasterKey = std::array<unsigned char, 32>;

// ERROR_SUCCESS, or the Win32 error / NTE_BAD_KEY to put in last error. A refused key file is
// also reported in the event log with what to do about it.
DWORD LoadMasterKey(MasterKey& key);

}  // namespace platform::detail
