#include "nfutil/secret_mask.h"

namespace nfutil {
namespace {

std::u16string Lower(std::u16string text) {
    for (auto& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

char16_t ClosingMark(char16_t open) { return open == u'{' ? u'}' : open; }

// Where a value quoted from `open` ({...}, "..." or '...', the closing mark written twice standing
// for itself) closes; npos when it is not closed.
std::size_t QuotedClose(std::u16string_view text, std::size_t open) {
    const char16_t close = ClosingMark(text[open]);
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] != close) continue;
        if (i + 1 < text.size() && text[i + 1] == close) {
            ++i;
            continue;
        }
        return i;
    }
    return std::u16string_view::npos;
}

// Just past a quoted value, or the end of the text when it is not closed.
std::size_t QuotedEnd(std::u16string_view text, std::size_t open) {
    const std::size_t close = QuotedClose(text, open);
    return close == std::u16string_view::npos ? text.size() : close + 1;
}

bool IsQuote(char16_t c) { return c == u'{' || c == u'"' || c == u'\''; }

// A quoted value may itself be a connection string ("Extended Properties" of a provider); below
// this depth a quoted value is masked whole, as nobody writes one so deep.
constexpr int kMaxNestedDepth = 8;

std::u16string MaskSecrets(const std::u16string& text, int depth);

// Replaces every `from` in the text by `to`.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
    std::u16string result;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(from, at);
        result.append(text.substr(at, next == std::u16string_view::npos ? next : next - at));
        if (next == std::u16string_view::npos) return result;
        result.append(to);
        at = next + from.size();
    }
}

// The secrets inside a quoted value of another key (the quoting marks and what follows the closing
// one): its text, the doubled closing marks taken as one, is masked as a connection string of its
// own, then quoted again.
std::u16string MaskQuotedValue(std::u16string_view value, int depth) {
    const std::u16string closeMark(1, ClosingMark(value[0])), doubled(2, ClosingMark(value[0]));
    const std::size_t close = QuotedClose(value, 0);
    const std::u16string_view inner = value.substr(1, close == std::u16string_view::npos ? close : close - 1);
    const std::u16string_view after = close == std::u16string_view::npos ? u"" : value.substr(close);
    const std::u16string masked = depth >= kMaxNestedDepth ? std::u16string(kMaskedValue)
                                                             : MaskSecrets(ReplaceAll(inner, doubled, closeMark), depth + 1);
    return std::u16string(value.substr(0, 1)) + ReplaceAll(masked, closeMark, doubled) + std::u16string(after);
}

std::u16string MaskSecrets(const std::u16string& text, int depth) {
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
        if (key == u"password" || key == u"pwd") {
            result += kMaskedValue;
        } else if (valueStart < valueEnd && IsQuote(text[valueStart])) {
            result.append(text, equals + 1, valueStart - equals - 1);
            result += MaskQuotedValue(std::u16string_view(text).substr(valueStart, valueEnd - valueStart), depth);
        } else {
            result.append(text, equals + 1, valueEnd - equals - 1);
        }
        position = valueEnd;
    }
    return result;
}

}  // namespace

std::u16string MaskConnectionStringSecrets(const std::u16string& text) { return MaskSecrets(text, 0); }

bool IsSecretParameterName(const std::u16string& name) {
    const std::u16string lower = Lower(name);
    for (const char16_t* word : {u"password", u"passwd", u"pwd", u"secret"})
        if (lower.find(word) != std::u16string::npos) return true;
    return false;
}

}  // namespace nfutil
