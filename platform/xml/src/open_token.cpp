#include "open_token.h"

#include <algorithm>

namespace platform::xml {

namespace {

constexpr std::size_t kNotFound = std::string_view::npos;
constexpr unsigned char kByteOrderMarkHigh = 0xFE;
constexpr unsigned char kByteOrderMarkLow = 0xFF;
constexpr unsigned kBitsPerByte = 8;

constexpr char32_t Ascii(char c) { return static_cast<unsigned char>(c); }

// The text as the code units of one storage. Only whole units count: a piece may end inside one.
template <CodeUnits Form>
class Units {
public:
    static constexpr std::size_t kWidth = Form == CodeUnits::Bytes ? 1 : 2;

    explicit Units(std::string_view bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size() / kWidth; }

    char32_t operator[](std::size_t i) const {
        const std::size_t at = kWidth * i;
        if constexpr (Form == CodeUnits::Bytes) return Byte(at);
        else if constexpr (Form == CodeUnits::Utf16LittleEndian) return Byte(at) | Byte(at + 1) << kBitsPerByte;
        else return Byte(at) << kBitsPerByte | Byte(at + 1);
    }

    bool StartsWith(std::string_view ascii) const {
        if (size() < ascii.size()) return false;
        for (std::size_t i = 0; i < ascii.size(); ++i)
            if ((*this)[i] != Ascii(ascii[i])) return false;
        return true;
    }

    // Units up to just past the first `terminator` at or after unit `from`.
    std::size_t EndAfter(std::size_t from, std::string_view terminator) const {
        if constexpr (Form == CodeUnits::Bytes) {
            const std::size_t found = bytes_.find(terminator, from);
            return found == kNotFound ? kNotFound : found + terminator.size();
        }
        for (std::size_t i = from; i + terminator.size() <= size(); ++i) {
            std::size_t matched = 0;
            while (matched < terminator.size() && (*this)[i + matched] == Ascii(terminator[matched])) ++matched;
            if (matched == terminator.size()) return i + matched;
        }
        return kNotFound;
    }

    static std::size_t Bytes(std::size_t units) { return units == kNotFound ? kNotFound : units * kWidth; }

private:
    char32_t Byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }

    std::string_view bytes_;
};

bool IsBlank(char32_t c) { return c == Ascii(' ') || c == Ascii('\t') || c == Ascii('\n') || c == Ascii('\r'); }

// Whether the name of `length` units at `start` is xmlns or xmlns:prefix.
template <CodeUnits Form>
bool IsDeclaration(const Units<Form>& text, std::size_t start, std::size_t length) {
    constexpr std::string_view kXmlns = "xmlns";
    if (length < kXmlns.size() || (length > kXmlns.size() && text[start + kXmlns.size()] != Ascii(':'))) return false;
    for (std::size_t i = 0; i < kXmlns.size(); ++i)
        if (text[start + i] != Ascii(kXmlns[i])) return false;
    return true;
}

// A start tag's attributes are its '=' signs outside quoted values; it ends at the first '>'
// outside them. Quotes pair exactly in any tag expat would accept, so this never counts fewer
// attributes than expat would make records for. A declaration's value read as UTF-8 has at least
// a byte for each unit outside references and one for each reference; a CR may end a line with
// the LF after it, and counts for none.
template <CodeUnits Form>
OpenToken StartTag(const Units<Form>& text) {
    OpenToken token;
    char32_t quote = 0;
    std::size_t nameStart = 0;
    std::size_t nameLength = 0;
    bool afterBlank = true;  // the element's name starts after the '<'
    bool declaration = false;      // the attribute whose value comes next, or is being read
    bool inReference = false;
    std::size_t bytes = 0;         // at least, of the declaration's value being read
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else if (declaration && inReference) {
                inReference = c != Ascii(';');
            } else if (declaration && c != Ascii('\r')) {
                inReference = c == Ascii('&');
                token.longestDeclaration = std::max(token.longestDeclaration, ++bytes);
            }
        } else if (c == Ascii('"') || c == Ascii('\'')) {
            quote = c;
            bytes = 0;
            inReference = false;
        } else if (c == Ascii('=')) {
            ++token.attributes;
            declaration = IsDeclaration(text, nameStart, nameLength);
        } else if (c == Ascii('>')) {
            token.length = text.Bytes(i + 1);
            break;
        } else if (IsBlank(c)) {
            afterBlank = true;
        } else {
            if (afterBlank) {
                nameStart = i;
                nameLength = 0;
            }
            ++nameLength;
            afterBlank = false;
        }
    }
    return token;
}

template <CodeUnits Form>
OpenToken Look(std::string_view bytes) {
    constexpr std::string_view kComment = "<!--";
    constexpr std::string_view kCData = "<![CDATA[";
    const Units<Form> text(bytes);
    if (text.size() < 2) return {};
    std::size_t end = kNotFound;
    // A reference (a name's or a character number's) ends at its ';'; its digits may run for
    // megabytes before it.
    if (text[0] == Ascii('&')) end = text.EndAfter(1, ";");
    else if (text[0] != Ascii('<')) return {};
    else if (text.StartsWith(kComment)) end = text.EndAfter(kComment.size(), "-->");
    else if (text.StartsWith(kCData)) end = text.EndAfter(kCData.size(), "]]>");
    else if (text[1] == Ascii('?')) end = text.EndAfter(2, "?>");
    else if (text[1] == Ascii('/')) end = text.EndAfter(2, ">");
    else if (text[1] != Ascii('!')) return StartTag(text);
    OpenToken token;
    token.length = text.Bytes(end);
    return token;
}

}  // namespace

CodeUnits CodeUnitsOf(std::string_view document) {
    if (document.size() < 2) return CodeUnits::Bytes;
    const auto first = static_cast<unsigned char>(document[0]);
    const auto second = static_cast<unsigned char>(document[1]);
    if (first == kByteOrderMarkHigh && second == kByteOrderMarkLow) return CodeUnits::Utf16BigEndian;
    if (first == kByteOrderMarkLow && second == kByteOrderMarkHigh) return CodeUnits::Utf16LittleEndian;
    if (first == 0) return CodeUnits::Utf16BigEndian;
    if (second == 0) return CodeUnits::Utf16LittleEndian;
    return CodeUnits::Bytes;
}

OpenToken LookAtOpenToken(std::string_view text, CodeUnits units) {
    switch (units) {
        case CodeUnits::Utf16LittleEndian: return Look<CodeUnits::Utf16LittleEndian>(text);
        case CodeUnits::Utf16BigEndian: return Look<CodeUnits::Utf16BigEndian>(text);
        case CodeUnits::Bytes: break;
    }
    return Look<CodeUnits::Bytes>(text);
}

}  // namespace platform::xml
