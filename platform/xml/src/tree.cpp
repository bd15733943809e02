#include "tree.h"

#include <cstring>
#include <vector>

#include "utf.h"
#include "winerror.h"
#include "xml_dom.h"

namespace platform::xml {

namespace {

// parseError's code for input that is not a document this layer accepts.
constexpr HRESULT kParseErrorCode = E_FAIL;

bool IsWhitespaceOnly(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
    return true;
}

// Removes whitespace-only text (CDATA sections stay) and refuses DTD declarations. Iterative,
// so the work is linear in the number of nodes.
bool Tidy(tinyxml2::XMLDocument& doc, ParseFailure& failure) {
    tinyxml2::XMLNode* node = doc.FirstChild();
    while (node) {
        tinyxml2::XMLNode* next = nullptr;
        if (node->ToUnknown()) {
            failure = {kParseErrorCode, "The document has a DOCTYPE or another DTD declaration, which is not accepted.",
                       node->GetLineNum()};
            return false;
        }
        if (const auto* text = node->ToText(); text && !text->CData() && IsWhitespaceOnly(text->Value())) {
            // Find the next node before deleting this one.
            for (tinyxml2::XMLNode* up = node; up && up != &doc && !next; up = up->Parent())
                next = up->NextSibling();
            node->Parent()->DeleteChild(node);
            node = next;
            continue;
        }
        if (node->FirstChild()) {
            next = node->FirstChild();
        } else {
            for (tinyxml2::XMLNode* up = node; up && up != &doc && !next; up = up->Parent())
                next = up->NextSibling();
        }
        node = next;
    }
    int elements = 0;
    for (const tinyxml2::XMLNode* top = doc.FirstChild(); top; top = top->NextSibling()) {
        if (top->ToElement()) ++elements;
        if (top->ToText()) {
            failure = {kParseErrorCode, "Text is not allowed outside the top-level element.", top->GetLineNum()};
            return false;
        }
    }
    if (elements != 1) {
        failure = {kParseErrorCode,
                   elements == 0 ? "The document has no top-level element."
                                 : "Only one top-level element is allowed in a document.",
                   0};
        return false;
    }
    return true;
}

bool TooLarge(std::size_t size, ParseFailure& failure) {
    if (size <= kMaxXmlDocumentBytes) return false;
    failure = {E_OUTOFMEMORY,
               "The document is larger than the " + std::to_string(kMaxXmlDocumentBytes >> 20) +
                   " MiB this platform accepts.",
               0};
    return true;
}

std::u16string Utf16FromBytes(std::string_view bytes, bool bigEndian) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    return units;
}

}  // namespace

TreePtr EmptyTree() {
    static const TreePtr empty = std::make_shared<const Tree>();
    return empty;
}

TreePtr ParseUtf8Tree(std::string_view text, ParseFailure& failure) {
    if (TooLarge(text.size(), failure)) return nullptr;
    auto tree = std::make_shared<Tree>();
    const tinyxml2::XMLError error = tree->doc.Parse(text.data(), text.size());
    if (error != tinyxml2::XML_SUCCESS) {
        const char* detail = tree->doc.ErrorStr();
        failure = {kParseErrorCode,
                   error == tinyxml2::XML_ERROR_EMPTY_DOCUMENT ? std::string("The document is empty.")
                                                                : std::string("The document is not well-formed XML: ") +
                                                                      (detail ? detail : tree->doc.ErrorName()),
                   tree->doc.ErrorLineNum()};
        return nullptr;
    }
    if (!Tidy(tree->doc, failure)) return nullptr;
    return tree;
}

TreePtr ParseTree(std::string_view bytes, ParseFailure& failure) {
    if (TooLarge(bytes.size(), failure)) return nullptr;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
            const std::u16string units = Utf16FromBytes(bytes.substr(2), b0 == 0xFE);
            return ParseUtf8Tree(platform::Utf16ToUtf8(units), failure);
        }
    }
    return ParseUtf8Tree(bytes, failure);
}

}  // namespace platform::xml
