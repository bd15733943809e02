#pragma once
// Text conversions of the toolkit objects.
#include <string>
#include <string_view>

#include "oleauto.h"

namespace platform::soaptk {

// The BSTR as UTF-8, read to its length (NULL gives ""); a lone surrogate becomes U+FFFD.
std::string Utf8Of(BSTR text);
// Appends text escaped for XML character data or an attribute value in double quotes.
void AppendEscaped(std::string& out, std::string_view text);

}  // namespace platform::soaptk
