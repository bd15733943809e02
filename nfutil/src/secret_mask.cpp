#include "nfutil/secret_mask.h"

namespace nfutil {
namespace {

std::u16string Lower(std::u16string text) {
    for (auto& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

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
        std::size_t valueEnd;
        if (equals + 1 < text.size() && text[equals + 1] == u'{') {
            const std::size_t close = text.find(u'}', equals + 1);
            valueEnd = close == std::u16string::npos ? text.size() : close + 1;
            const std::size_t next = text.find(u';', valueEnd);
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
