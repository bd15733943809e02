// The IXMLDOMNode members over a node of a tree.
#include <string>

#include "document.h"
#include "names.h"
#include "xpath.h"

namespace platform::xml::ops {

namespace {

constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// A declaration "xml version=..." is a processing instruction: target, then data.
std::string_view PiTarget(const tinyxml2::XMLDeclaration& pi) {
    const std::string_view value = pi.Value();
    return value.substr(0, value.find_first_of(" \t\r\n"));
}
std::string_view PiData(const tinyxml2::XMLDeclaration& pi) {
    std::string_view value = pi.Value();
    value.remove_prefix(PiTarget(pi).size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.front() == '\r' ||
                              value.front() == '\n'))
        value.remove_prefix(1);
    return value;
}

DOMNodeType TypeOf(const NodeRef& ref) {
    if (ref.attribute) return NODE_ATTRIBUTE;
    const tinyxml2::XMLNode* n = ref.node;
    if (!n) return NODE_INVALID;
    if (n->ToElement()) return NODE_ELEMENT;
    if (const auto* text = n->ToText()) return text->CData() ? NODE_CDATA_SECTION : NODE_TEXT;
    if (n->ToComment()) return NODE_COMMENT;
    if (n->ToDeclaration()) return NODE_PROCESSING_INSTRUCTION;
    if (n->ToDocument()) return NODE_DOCUMENT;
    return NODE_INVALID;
}

// Every text and CDATA section below the node, in document order.
std::string DescendantText(const tinyxml2::XMLNode& top) {
    std::string text;
    const tinyxml2::XMLNode* node = top.FirstChild();
    while (node) {
        if (const auto* t = node->ToText()) text += t->Value();
        const tinyxml2::XMLNode* next = node->ToElement() ? node->FirstChild() : nullptr;
        for (const tinyxml2::XMLNode* up = node; !next && up && up != &top; up = up->Parent())
            next = up->NextSibling();
        node = next;
    }
    return text;
}

std::string EscapeAttribute(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

HRESULT NodeOut(const NodeView& v, const tinyxml2::XMLNode* node, IXMLDOMNode** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!node) return S_FALSE;
    return MakeNode(v.owner, v.tree, {node, nullptr}, IID_IXMLDOMNode, reinterpret_cast<void**>(out));
}

HRESULT Fail(const std::string& message) { return ReportError(message, IID_IXMLDOMNode, E_FAIL); }

// Runs a query from the node; the compile error goes to the error information.
HRESULT Run(const NodeView& v, BSTR queryText, std::size_t limit, std::vector<const tinyxml2::XMLNode*>& found) {
    auto compiled = CompileQuery(Utf8Of(queryText), v.owner->SelectionNamespaces());
    if (auto* message = std::get_if<std::string>(&compiled)) return Fail(*message);
    const Query& query = std::get<Query>(compiled);
    if (v.ref.attribute && !query.absolute) return S_OK;  // attributes have no element children
    found = RunQuery(query, *v.ref.node, limit);
    return S_OK;
}

}  // namespace

HRESULT NodeName(const NodeView& v, BSTR* out) {
    if (v.ref.attribute) return MakeBstr(v.ref.attribute->Name(), out);
    switch (TypeOf(v.ref)) {
    case NODE_ELEMENT: return MakeBstr(v.ref.node->Value(), out);
    case NODE_TEXT: return MakeBstr("#text", out);
    case NODE_CDATA_SECTION: return MakeBstr("#cdata-section", out);
    case NODE_COMMENT: return MakeBstr("#comment", out);
    case NODE_PROCESSING_INSTRUCTION: return MakeBstr(PiTarget(*v.ref.node->ToDeclaration()), out);
    case NODE_DOCUMENT: return MakeBstr("#document", out);
    default: return E_UNEXPECTED;
    }
}

HRESULT NodeValue(const NodeView& v, VARIANT* out) {
    if (!out) return E_INVALIDARG;
    VariantInit(out);
    switch (TypeOf(v.ref)) {
    case NODE_ATTRIBUTE: return MakeBstrVariant(v.ref.attribute->Value(), out);
    case NODE_TEXT:
    case NODE_CDATA_SECTION:
    case NODE_COMMENT: return MakeBstrVariant(v.ref.node->Value(), out);
    case NODE_PROCESSING_INSTRUCTION: return MakeBstrVariant(PiData(*v.ref.node->ToDeclaration()), out);
    default: out->vt = VT_NULL; return S_OK;
    }
}

HRESULT NodeType(const NodeView& v, DOMNodeType* out) {
    if (!out) return E_INVALIDARG;
    *out = TypeOf(v.ref);
    return S_OK;
}

HRESULT ParentNode(const NodeView& v, IXMLDOMNode** out) {
    // An attribute has no parent in the DOM; the document has none either.
    if (v.ref.attribute) return NodeOut(v, nullptr, out);
    return NodeOut(v, v.ref.node->Parent(), out);
}

HRESULT ChildNodes(const NodeView& v, IXMLDOMNodeList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return MakeChildList(v.owner, v.tree, v.ref.attribute ? nullptr : v.ref.node, out);
}

HRESULT FirstChild(const NodeView& v, IXMLDOMNode** out) {
    return NodeOut(v, v.ref.attribute ? nullptr : v.ref.node->FirstChild(), out);
}
HRESULT LastChild(const NodeView& v, IXMLDOMNode** out) {
    return NodeOut(v, v.ref.attribute ? nullptr : v.ref.node->LastChild(), out);
}
HRESULT PreviousSibling(const NodeView& v, IXMLDOMNode** out) {
    return NodeOut(v, v.ref.attribute ? nullptr : v.ref.node->PreviousSibling(), out);
}
HRESULT NextSibling(const NodeView& v, IXMLDOMNode** out) {
    return NodeOut(v, v.ref.attribute ? nullptr : v.ref.node->NextSibling(), out);
}

HRESULT Attributes(const NodeView& v, IXMLDOMNamedNodeMap** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const tinyxml2::XMLElement* element = v.ref.attribute ? nullptr : v.ref.node->ToElement();
    if (!element) return S_FALSE;
    return MakeAttributeMap(v.owner, v.tree, *element, out);
}

HRESULT HasChildNodes(const NodeView& v, VARIANT_BOOL* out) {
    if (!out) return E_INVALIDARG;
    *out = !v.ref.attribute && v.ref.node->FirstChild() ? VARIANT_TRUE : VARIANT_FALSE;
    return *out ? S_OK : S_FALSE;
}

HRESULT OwnerDocument(const NodeView& v, IXMLDOMDocument** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (TypeOf(v.ref) == NODE_DOCUMENT) return S_FALSE;
    return Hand(static_cast<IXMLDOMDocument2*>(v.owner), IID_IXMLDOMDocument, reinterpret_cast<void**>(out));
}

HRESULT NodeTypeString(const NodeView& v, BSTR* out) {
    switch (TypeOf(v.ref)) {
    case NODE_ELEMENT: return MakeBstr("element", out);
    case NODE_ATTRIBUTE: return MakeBstr("attribute", out);
    case NODE_TEXT: return MakeBstr("text", out);
    case NODE_CDATA_SECTION: return MakeBstr("cdatasection", out);
    case NODE_COMMENT: return MakeBstr("comment", out);
    case NODE_PROCESSING_INSTRUCTION: return MakeBstr("processinginstruction", out);
    case NODE_DOCUMENT: return MakeBstr("document", out);
    default: return E_UNEXPECTED;
    }
}

HRESULT Text(const NodeView& v, BSTR* out) {
    switch (TypeOf(v.ref)) {
    case NODE_ATTRIBUTE: return MakeBstr(v.ref.attribute->Value(), out);
    case NODE_ELEMENT:
    case NODE_DOCUMENT: {
        // A lone text child (the common case of a value element) needs no gathering.
        const tinyxml2::XMLNode* first = v.ref.node->FirstChild();
        if (!first) return MakeBstr("", out);
        if (!first->NextSibling() && first->ToText()) return MakeBstr(first->Value(), out);
        std::string text;
        try {
            text = DescendantText(*v.ref.node);
        } catch (...) {
            if (out) *out = nullptr;
            return E_OUTOFMEMORY;
        }
        return MakeBstr(text, out);
    }
    case NODE_PROCESSING_INSTRUCTION: return MakeBstr(PiData(*v.ref.node->ToDeclaration()), out);
    default: return MakeBstr(v.ref.node->Value(), out);
    }
}

HRESULT Xml(const NodeView& v, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::string xml;
    try {
        if (v.ref.attribute) {
            xml = std::string(v.ref.attribute->Name()) + "=\"" + EscapeAttribute(v.ref.attribute->Value()) + "\"";
        } else {
            tinyxml2::XMLPrinter printer(nullptr, true);
            v.ref.node->Accept(&printer);
            xml.assign(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
        }
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return MakeBstr(xml, out);
}

HRESULT SelectNodes(const NodeView& v, BSTR query, IXMLDOMNodeList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::vector<const tinyxml2::XMLNode*> found;
    try {
        const HRESULT hr = Run(v, query, static_cast<std::size_t>(-1), found);
        if (FAILED(hr)) return hr;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return MakeNodeList(v.owner, v.tree, std::move(found), out);
}

HRESULT SelectSingleNode(const NodeView& v, BSTR query, IXMLDOMNode** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::vector<const tinyxml2::XMLNode*> found;
    try {
        const HRESULT hr = Run(v, query, 1, found);
        if (FAILED(hr)) return hr;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return NodeOut(v, found.empty() ? nullptr : found.front(), out);
}

HRESULT NamespaceUri(const NodeView& v, BSTR* out) {
    if (v.ref.attribute) {
        const std::string_view name = v.ref.attribute->Name();
        const std::string_view prefix = PrefixOf(name);
        if (name == "xmlns" || prefix == "xmlns") return MakeBstr(kXmlnsNamespace, out);
        if (prefix.empty()) return MakeBstr("", out);
        // The attribute's prefix resolves like an element's of that prefix at its element.
        for (const tinyxml2::XMLNode* n = v.ref.node; n && n->ToElement(); n = n->Parent())
            for (const auto* a = n->ToElement()->FirstAttribute(); a; a = a->Next())
                if (PrefixOf(a->Name()) == "xmlns" && LocalNameOf(a->Name()) == prefix) return MakeBstr(a->Value(), out);
        return MakeBstr("", out);
    }
    if (const auto* element = v.ref.node->ToElement()) return MakeBstr(NamespaceOf(*element).value_or(""), out);
    return MakeBstr("", out);
}

HRESULT Prefix(const NodeView& v, BSTR* out) {
    if (v.ref.attribute) return MakeBstr(PrefixOf(v.ref.attribute->Name()), out);
    if (v.ref.node->ToElement()) return MakeBstr(PrefixOf(v.ref.node->Value()), out);
    return MakeBstr("", out);
}

HRESULT BaseName(const NodeView& v, BSTR* out) {
    if (v.ref.attribute) return MakeBstr(LocalNameOf(v.ref.attribute->Name()), out);
    if (v.ref.node->ToElement()) return MakeBstr(LocalNameOf(v.ref.node->Value()), out);
    if (const auto* pi = v.ref.node->ToDeclaration()) return MakeBstr(PiTarget(*pi), out);
    return MakeBstr("", out);
}

}  // namespace platform::xml::ops
