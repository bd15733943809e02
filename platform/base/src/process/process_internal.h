#pragma once
// Shared by the process calls: copying text into a caller's buffer the platform's ways.

#include <string>

#include "wintypes.h"

namespace platform::process {

// The "length or size needed" form: copies `text` with its terminator when the buffer has
// room and returns the length without it; otherwise returns the size needed including it.
template <class Char>
DWORD CopyOrSizeNeeded(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
    if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
    text.copy(buffer, text.size());
    buffer[text.size()] = Char();
    return static_cast<DWORD>(text.size());
}

}  // namespace platform::process
