/*
 * Converts GUIDs to and from the 38-character braced, upper-case text form, and builds the
 * platform's exported string and GUID entry points on top of it. FormatGuid fills a fixed caller
 * buffer without allocating. GuidToText, StringFromGUID2 and the task-memory functions all format
 * through it. GuidFromText accepts only that exact layout and backs IIDFromString and
 * CLSIDFromString. CLSIDFromString alone falls back to a ProgID lookup when the text is not
 * braced.
 */
#include "guid_text.h"


#include "objbase.h"

namespace platform::com {

namespace {

// Emits the low digits*4 bits, most significant digit first, always in upper case; for Data2
// 0x1A2B with 4 digits the shifts are 12, 8, 4 and 0, giving "1A2B".
void AppendHex(char16_t*& out, std::uint64_t value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) *out++ = static_cast<char16_t>(hex[(value >> shift) & 0xF]);
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Reads with no bounds check, so callers must make sure the text is long enough first;
// GuidFromText does this by requiring exactly 38 characters.
bool ReadHex(std::u16string_view text, std::size_t& pos, int digits, std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = HexValue(text[pos++]);
        if (v < 0) return false;
        value = (value << 4) | static_cast<std::uint64_t>(v);
    }
    return true;
}

}  // namespace

// Data4's first two bytes form the fourth group and its last six the fifth, so the output is
// 1+8+1+4+1+4+1+4+1+12+1 = 38 characters followed by a terminator.
void FormatGuid(const GUID& guid, char16_t (&text)[kGuidTextLength + 1]) {
    char16_t* out = text;
    *out++ = u'{';
    AppendHex(out, guid.Data1, 8);
    *out++ = u'-';
    AppendHex(out, guid.Data2, 4);
    *out++ = u'-';
    AppendHex(out, guid.Data3, 4);
    *out++ = u'-';
    AppendHex(out, guid.Data4[0], 2);
    AppendHex(out, guid.Data4[1], 2);
    *out++ = u'-';
    for (int i = 2; i < 8; ++i) AppendHex(out, guid.Data4[i], 2);
    *out++ = u'}';
    *out = u'\0';
}

std::u16string GuidToText(const GUID& guid) {
    char16_t text[kGuidTextLength + 1];
    FormatGuid(guid, text);
    // The length excludes the terminator that FormatGuid wrote.
    return std::u16string(text, kGuidTextLength);
}

std::optional<GUID> GuidFromText(std::u16string_view text) {
    if (text.size() != kGuidTextLength || text.front() != u'{' || text.back() != u'}') return std::nullopt;
    // The dash positions follow from the group widths: '{' plus 8 digits puts the first at 9, and
    // each following 4-digit group adds 5, giving 14, 19 and 24.
    for (std::size_t dash : {9u, 14u, 19u, 24u})
        if (text[dash] != u'-') return std::nullopt;
    GUID guid{};
    // The ++pos steps skip the dashes at 9, 14 and 19, and the i == 2 step skips 24, so Data4 is
    // read from 20-23 and 25-36 with '}' at 37.
    std::size_t pos = 1;
    std::uint64_t v = 0;
    if (!ReadHex(text, pos, 8, v)) return std::nullopt;
    guid.Data1 = static_cast<std::uint32_t>(v);
    ++pos;
    if (!ReadHex(text, pos, 4, v)) return std::nullopt;
    guid.Data2 = static_cast<std::uint16_t>(v);
    ++pos;
    if (!ReadHex(text, pos, 4, v)) return std::nullopt;
    guid.Data3 = static_cast<std::uint16_t>(v);
    ++pos;
    for (int i = 0; i < 8; ++i) {
        if (i == 2) ++pos;  // the dash between the two groups of Data4
        if (!ReadHex(text, pos, 2, v)) return std::nullopt;
        guid.Data4[i] = static_cast<std::uint8_t>(v);
    }
    return guid;
}

}  // namespace platform::com

namespace {

using platform::com::kGuidTextLength;

// The out pointer is nulled first, so every failure leaves null; on success the caller frees the
// block with CoTaskMemFree.
HRESULT GuidToTaskMem(const GUID& guid, LPOLESTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto* block = static_cast<LPOLESTR>(CoTaskMemAlloc((kGuidTextLength + 1) * sizeof(OLECHAR)));
    if (!block) return E_OUTOFMEMORY;
    platform::com::FormatGuid(guid, *reinterpret_cast<char16_t(*)[kGuidTextLength + 1]>(block));
    *out = block;
    return S_OK;
}

}  // namespace

extern "C" {

PLATFORM_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
    // The buffer must hold 39 units, terminator included; success returns that count, and 0 means
    // nothing was written.
    if (!lpsz || cchMax < static_cast<int>(kGuidTextLength + 1)) return 0;
    platform::com::FormatGuid(rguid, *reinterpret_cast<char16_t(*)[kGuidTextLength + 1]>(lpsz));
    return static_cast<int>(kGuidTextLength + 1);
}

PLATFORM_API HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
    return GuidToTaskMem(rclsid, lplpsz);
}

PLATFORM_API HRESULT StringFromIID(REFIID riid, LPOLESTR* lplpsz) {
    return GuidToTaskMem(riid, lplpsz);
}

PLATFORM_API HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
    if (!lpiid) return E_INVALIDARG;
    // A null string is accepted as GUID_NULL, not treated as an error.
    if (!lpsz) {
        *lpiid = GUID_NULL;
        return S_OK;
    }
    const auto guid = platform::com::GuidFromText(lpsz);
    if (!guid) {
        *lpiid = GUID_NULL;
        return CO_E_CLASSSTRING;
    }
    *lpiid = *guid;
    return S_OK;
}

PLATFORM_API HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
    if (!pclsid) return E_INVALIDARG;
    if (!lpsz) {
        *pclsid = GUID_NULL;
        return S_OK;
    }
    // Only the strict braced form parses here, and braced text that fails is never retried as a
    // ProgID.
    if (const auto guid = platform::com::GuidFromText(lpsz)) {
        *pclsid = *guid;
        return S_OK;
    }
    // Text that is not a class id may be a ProgID, as the platform accepts.
    if (lpsz[0] != u'{' && SUCCEEDED(CLSIDFromProgID(lpsz, pclsid))) return S_OK;
    *pclsid = GUID_NULL;
    return CO_E_CLASSSTRING;
}

}  // extern "C"
