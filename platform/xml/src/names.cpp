#include "names.h"

#include <cstring>

namespace platform::xml {

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The attribute names a declaration of this prefix: "xmlns" for "", "xmlns:p" for "p".
bool Declares(std::string_view attributeName, std::string_view prefix) {
    if (attributeName.substr(0, 5) != "xmlns") return false;
    if (prefix.empty()) return attributeName.size() == 5;
    return attributeName.size() == 6 + prefix.size() && attributeName[5] == ':' && attributeName.substr(6) == prefix;
}

}  // namespace

std::string_view PrefixOf(std::string_view qualifiedName) {
    const auto colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? std::string_view{} : qualifiedName.substr(0, colon);
}

std::string_view LocalNameOf(std::string_view qualifiedName) {
    const auto colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

std::optional<std::string_view> NamespaceOf(const tinyxml2::XMLElement& element) {
    const std::string_view prefix = PrefixOf(element.Name());
    for (const tinyxml2::XMLNode* node = &element; node; node = node->Parent()) {
        const tinyxml2::XMLElement* scope = node->ToElement();
        if (!scope) break;
        for (const tinyxml2::XMLAttribute* a = scope->FirstAttribute(); a; a = a->Next())
            if (Declares(a->Name(), prefix)) return std::string_view(a->Value());
    }
    if (prefix.empty()) return std::string_view{};
    if (prefix == "xml") return kXmlNamespace;
    return std::nullopt;
}

std::optional<NamespaceBindings> ParseSelectionNamespaces(std::string_view text) {
    NamespaceBindings bindings;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && IsBlank(text[i])) ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        if (text.substr(i, 5) != "xmlns") return std::nullopt;
        i += 5;
        std::string prefix;
        if (i < text.size() && text[i] == ':') {
            const std::size_t start = ++i;
            while (i < text.size() && !IsBlank(text[i]) && text[i] != '=') ++i;
            prefix = std::string(text.substr(start, i - start));
            if (prefix.empty() || prefix.find(':') != std::string::npos) return std::nullopt;
        }
        skipBlanks();
        if (i >= text.size() || text[i] != '=') return std::nullopt;
        ++i;
        skipBlanks();
        if (i >= text.size() || (text[i] != '\'' && text[i] != '"')) return std::nullopt;
        const char quote = text[i++];
        const std::size_t end = text.find(quote, i);
        if (end == std::string_view::npos) return std::nullopt;
        std::string uri(text.substr(i, end - i));
        i = end + 1;
        if (!prefix.empty() && uri.empty()) return std::nullopt;  // a prefix cannot be unbound
        bool replaced = false;
        for (auto& [p, u] : bindings)
            if (p == prefix) {
                u = uri;
                replaced = true;
            }
        if (!replaced) bindings.emplace_back(std::move(prefix), std::move(uri));
        if (i < text.size() && !IsBlank(text[i])) return std::nullopt;
        skipBlanks();
    }
    return bindings;
}

}  // namespace platform::xml
