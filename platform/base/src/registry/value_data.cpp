/*
 * Converts stored value bytes into what callers receive, and back. Strings are packed as
 * little-endian UTF-16. TerminatedWide and TerminatedNarrow pass non-string types through and run
 * string types through TerminatedUnits, which completes their terminators, before re-encoding them
 * as UTF-16 or UTF-8. ExpandEnvironment fills in %NAME% references, and CopyOut applies the size
 * and buffer protocol to the result.
 */
#include "value_data.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "utf.h"
#include "winerror.h"
#include "winreg.h"

namespace platform::reg {

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

std::u16string WideFromBytes(const std::vector<BYTE>& bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

std::vector<BYTE> BytesFromWide(std::u16string_view text) {
    std::vector<BYTE> bytes(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<BYTE>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
    }
    return bytes;
}

namespace {

// String data with its terminators made whole, as UTF-16 units.
std::u16string TerminatedUnits(DWORD type, const std::vector<BYTE>& stored) {
    // Unlike WideFromBytes alone, an odd trailing byte is kept by padding it with a zero.
    auto padded = stored;
    if (padded.size() % 2) padded.push_back(0);
    auto text = WideFromBytes(padded);
    if (text.empty() || text.back() != u'\0') text.push_back(u'\0');
    // A REG_MULTI_SZ ends in two NULs: units a,0,b become a,0,b,0,0, while empty data ends up as a
    // single NUL.
    if (type == REG_MULTI_SZ && text.size() >= 2 && text[text.size() - 2] != u'\0') text.push_back(u'\0');
    return text;
}

}  // namespace

std::vector<BYTE> TerminatedWide(DWORD type, const std::vector<BYTE>& stored) {
    if (!IsStringType(type)) return stored;
    return BytesFromWide(TerminatedUnits(type, stored));
}

std::vector<BYTE> TerminatedNarrow(DWORD type, const std::vector<BYTE>& stored) {
    if (!IsStringType(type)) return stored;
    auto narrow = Utf16ToUtf8(TerminatedUnits(type, stored));
    return std::vector<BYTE>(narrow.begin(), narrow.end());
}

std::u16string ExpandEnvironment(std::u16string_view text) {
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto open = text.find(u'%', i);
        if (open == std::u16string_view::npos) break;
        auto close = text.find(u'%', open + 1);
        if (close == std::u16string_view::npos) break;
        out.append(text.substr(i, open - i));
        auto name = text.substr(open + 1, close - open - 1);
        // An empty name ("%%") is never looked up and counts as unknown.
        const char* found = name.empty() ? nullptr : std::getenv(Utf16ToUtf8(name).c_str());
        if (found) {
            out += Utf8ToUtf16(found);
            i = close + 1;
        } else {
            // Unknown: keep the first '%' and rescan from the second, which may open a name.
            out.append(text.substr(open, close - open));
            // Rescanning from the second '%' leaves unknown text as written: "%a%b%" with a and b
            // unset comes out unchanged.
            i = close;
        }
    }
    // Text after the last complete pair of '%' is copied as it is.
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

LONG CopyOut(const std::vector<BYTE>& data, BYTE* buffer, DWORD* size) {
    // Without a size pointer nothing is copied, even when a buffer is given.
    if (!size) return ERROR_SUCCESS;
    DWORD needed = static_cast<DWORD>(data.size());
    if (buffer && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (buffer && needed) std::memcpy(buffer, data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

}  // namespace platform::reg
