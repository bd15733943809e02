/*
 * Parses four-part version text by splitting it on commas and dots and converting each token with
 * VariantChangeType.
 */
#include "logdesk/session/VersionNumber.h"

#include <optional>

#include "oleauto.h"

namespace logdesk {
namespace {

// Returns nullopt instead of throwing when the conversion fails; VariantClear frees the
// SysAllocString copy.
std::optional<int> ToInt32(std::u16string_view token) {
    const std::u16string text(token);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocString(text.c_str());
    VARIANT converted;
    VariantInit(&converted);
    const HRESULT hr = VariantChangeType(&converted, &source, 0, VT_I4);
    VariantClear(&source);
    if (FAILED(hr)) return std::nullopt;
    const int value = converted.lVal;
    VariantClear(&converted);
    return value;
}

}  // namespace

void VersionNumber::Clear() {
    parts_ = {};
    text_.clear();
}

bool VersionNumber::Parse(std::u16string_view text) {
    std::array<int, 4> parts{};
    size_t found = 0;
    size_t pos = 0;
    while (found < parts.size()) {
        pos = text.find_first_not_of(u",.", pos);
        if (pos == std::u16string_view::npos) break;
        // npos from the last token is clamped to the text's size. Tokens keep their spaces, as in
        // " 1" from "6, 1, 0, 0".
        const size_t end = std::min(text.find_first_of(u",.", pos), text.size());
        const std::optional<int> value = ToInt32(text.substr(pos, end - pos));
        if (!value) break;
        parts[found++] = *value;
        pos = end;
    }
    // Fewer than four numbers, as in "6.1", or a token that fails to convert clears the value.
    if (found < parts.size()) {
        Clear();
        return false;
    }
    parts_ = parts;
    text_ = std::u16string(text);
    return true;
}

}  // namespace logdesk
