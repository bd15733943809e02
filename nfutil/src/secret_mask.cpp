#include "nfutil/secret_mask.h"

namespace nfutil {
namespace {

std::u16string Lower(std::u16string text) {
    for (auto& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

// Just past a value quoted from `open` ({...}, "..." or '...', the closing mark written twice
// standing for itself), or the end of the text when it is not closed.
std::size_t QuotedEnd(const std::u16string& text, std::size_t open) {
    const char16_t close = text[open] == u'{' ? u'}' : text[open];
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] != close) continue;
        if (i + 1 < text.size() && text[i + 1] == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return text.size();
}

bool IsQuote(char16_t c) { return c == u'{' || c == u'"' || c == u'\''; }

}  // namespace

std::u16string MaskConnectionStringSecrets(const std::u16string& text) {
    const std::u16string lower = Lower(text);
    std::u16string result;
    std::size_t position = 0;
    while (position < text.size()) {
        // A key starts the text or follows ";" (blanks allowed).
        std::size_t keyStart = position;
        while (keyStart < text.size() && (text[keyStart] == u' ' || text[keyStart] == u'\t')) ++keyStart;
        const std::size_t equals = text.find(u'=', keyStart);
        const std::size_t semicolon = text.find(u';', keyStart);
        if (equals == std::u16string::npos || (semicolon != std::u16string::npos && semicolon < equals)) {
            const std::size_t end = semicolon == std::u16string::npos ? text.size() : semicolon + 1;
            result.append(text, position, end - position);
            position = end;
            continue;
        }
        std::u16string key = lower.substr(keyStart, equals - keyStart);
        while (!key.empty() && (key.back() == u' ' || key.back() == u'\t')) key.pop_back();
        std::size_t valueStart = equals + 1;
        while (valueStart < text.size() && (text[valueStart] == u' ' || text[valueStart] == u'\t')) ++valueStart;
        std::size_t valueEnd;
        if (valueStart < text.size() && IsQuote(text[valueStart])) {
            // A quoted value may hold ";": the value ends at the first ";" after its closing mark.
            const std::size_t next = text.find(u';', QuotedEnd(text, valueStart));
            valueEnd = next == std::u16string::npos ? text.size() : next;
        } else {
            valueEnd = semicolon == std::u16string::npos ? text.size() : semicolon;
        }
        result.append(text, position, equals + 1 - position);
        if (key == u"password" || key == u"pwd")
            result += kMaskedValue;
        else
            result.append(text, equals + 1, valueEnd - equals - 1);
        position = valueEnd;
    }
    return result;
}

bool IsSecretParameterName(const std::u16string& name) {
    const std::u16string lower = Lower(name);
    for (const char16_t* word : {u"password", u"passwd", u"pwd", u"secret"})
        if (lower.find(word) != std::u16string::npos) return true;
    return false;
}

}  // namespace nfutil
