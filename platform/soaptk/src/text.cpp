/*
 * Converts BSTRs to UTF-8 and escapes text for XML, for use by the serializer and the mappers.
 */
#include "text.h"

#include <cstdio>

#include "utf.h"

namespace platform::soaptk {

std::string Utf8Of(BSTR text) {
    if (!text) return {};
    return platform::Utf16ToUtf8(std::u16string_view(text, SysStringLen(text)));
}

void AppendEscaped(std::string& out, std::string_view text) {
    // Apostrophes are left as they are, because the serializer writes every attribute value in
    // double quotes.
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\r': out += "&#13;"; break;  // a bare CR would become LF on the other side
            default:
                // Other control characters become numeric references, so 0x01 becomes &#1;. Bytes
                // of 0x80 and above are parts of UTF-8 sequences and pass through, because of the
                // unsigned cast.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                    char reference[8];
                    std::snprintf(reference, sizeof reference, "&#%d;", c);
                    out += reference;
                } else {
                    out += c;
                }
        }
    }
}

}  // namespace platform::soaptk
