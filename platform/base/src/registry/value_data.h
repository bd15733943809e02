#pragma once
// Value data as callers receive it: string types terminated, narrow forms in UTF-8, and the
// buffer protocol shared by the query and enumeration calls.

#include <string>
#include <vector>

#include "wintypes.h"

namespace platform::reg {

bool IsStringType(DWORD type);

// Stored bytes as returned by the W calls: REG_SZ and REG_EXPAND_SZ padded to whole UTF-16
// units and NUL-terminated, REG_MULTI_SZ ending in two NULs; other types unchanged.
std::vector<BYTE> TerminatedWide(DWORD type, const std::vector<BYTE>& stored);

// The same data for the A calls: string types as UTF-8 with the same terminators.
std::vector<BYTE> TerminatedNarrow(DWORD type, const std::vector<BYTE>& stored);

// UTF-16 units of stored string data (an odd trailing byte is dropped) and back.
std::u16string WideFromBytes(const std::vector<BYTE>& bytes);
std::vector<BYTE> BytesFromWide(std::u16string_view text);

// Replaces %NAME% with the environment variable's value; unknown names stay as written.
std::u16string ExpandEnvironment(std::u16string_view text);

// The buffer protocol: with `buffer` NULL only the size is reported; with a buffer smaller than
// the data, ERROR_MORE_DATA and the size needed (buffer untouched); otherwise a copy.
LONG CopyOut(const std::vector<BYTE>& data, BYTE* buffer, DWORD* size);

}  // namespace platform::reg
