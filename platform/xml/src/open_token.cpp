#include "open_token.h"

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

// A start tag's attributes are its '=' signs outside quoted values; it ends at the first '>'
// outside them. Quotes pair exactly in any tag expat would accept, so this never counts fewer
// attributes than expat would make records for.
template <CodeUnits Form>
OpenToken StartTag(const Units<Form>& text) {
    OpenToken token;
    char32_t quote = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == Ascii('"') || c == Ascii('\'')) {
            quote = c;
        } else if (c == Ascii('=')) {
            ++token.attributes;
        } else if (c == Ascii('>')) {
            token.length = text.Bytes(i + 1);
            break;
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
