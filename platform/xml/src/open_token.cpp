#include "open_token.h"

namespace platform::xml {

namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

std::size_t EndAfter(std::string_view text, std::size_t from, std::string_view terminator) {
    const std::size_t found = text.find(terminator, from);
    return found == kNotFound ? kNotFound : found + terminator.size();
}

// A start tag's attributes are its '=' signs outside quoted values; it ends at the first '>'
// outside them. Quotes pair exactly in any tag expat would accept, so this never counts fewer
// attributes than expat would make records for.
OpenToken StartTag(std::string_view text) {
    OpenToken token;
    char quote = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            ++token.attributes;
        } else if (c == '>') {
            token.length = i + 1;
            break;
        }
    }
    return token;
}

}  // namespace

OpenToken LookAtOpenToken(std::string_view text) {
    constexpr std::string_view kComment = "<!--";
    constexpr std::string_view kCData = "<![CDATA[";
    if (text.size() < 2 || text[0] != '<') return {};
    OpenToken token;
    if (text.starts_with(kComment)) token.length = EndAfter(text, kComment.size(), "-->");
    else if (text.starts_with(kCData)) token.length = EndAfter(text, kCData.size(), "]]>");
    else if (text[1] == '?') token.length = EndAfter(text, 2, "?>");
    else if (text[1] == '/') token.length = EndAfter(text, 2, ">");
    else if (text[1] != '!') token = StartTag(text);
    return token;
}

}  // namespace platform::xml
