#pragma once
// GUID <-> "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" text, shared by the core and the registrar.
#include <optional>
#include <string>
#include <string_view>

#include "wintypes.h"

namespace platform::com {

constexpr std::size_t kGuidTextLength = 38;  // without the terminator

// The braced upper-case form, terminated, without allocating.
void FormatGuid(const GUID& guid, char16_t (&out)[kGuidTextLength + 1]);

// The braced upper-case form (38 characters).
std::u16string GuidToText(const GUID& guid);

// Parses exactly the braced form (hex digits of either case); nullopt for anything else.
std::optional<GUID> GuidFromText(std::u16string_view text);

}  // namespace platform::com
