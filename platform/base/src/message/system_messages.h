#pragma once
// The system message table: English texts of the Win32 errors, HRESULTs and WinSock errors the
// system shows, each ending in CR LF.
#include "wintypes.h"

namespace platform::detail {

// The text for a code, or nullptr. HRESULT_FROM_WIN32(n) finds the text of n.
const char* FindSystemMessage(DWORD code);

}  // namespace platform::detail
