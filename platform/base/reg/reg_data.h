#pragma once
// Value types and data as the registry tool takes them on its command line and shows them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wintypes.h"

namespace regtool {

// The types a value can be written with, by their names ("REG_SZ", any case); nullopt for others.
std::optional<DWORD> WritableType(std::string_view name);
// The names of the writable types, for an error that lists them.
std::string WritableTypeNames();
// A type's name as a query shows it ("REG_SZ"; "REG_TYPE_<n>" for a type without a name).
std::string TypeName(DWORD type);

// The separator of REG_MULTI_SZ strings when none is given: the two characters "\0".
inline constexpr std::string_view kDefaultSeparator = "\\0";

// The bytes a value of `type` holds for the text given with /d (empty: no /d). False with
// `error` saying what the text must look like when it does not fit the type.
bool ParseData(DWORD type, std::string_view text, std::string_view separator, std::vector<BYTE>& bytes,
               std::string& error);
// The value's data as a query shows it: strings as text (REG_MULTI_SZ's joined by "\0"),
// numbers as 0x and hex digits, anything else as hex digit pairs.
std::string FormatData(DWORD type, const std::vector<BYTE>& bytes);

}  // namespace regtool
