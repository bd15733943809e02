// The IXMLDOMNode members over a node of a tree.
#include <string>

#include "document.h"
#include "names.h"
#include "serialize.h"
#include "xpath.h"

namespace platform::xml::ops {

namespace {

// Attribute refs are tested before KindOf, since an attribute is marked on the ref rather than
// stored as a node kind. A kind outside the switch falls through to NODE_INVALID, which NodeName
// and NodeTypeString turn into E_UNEXPECTED.
DOMNodeType TypeOf(const NodeView& v) {
    if (v.ref.IsAttribute()) return NODE_ATTRIBUTE;
    switch (v.tree->KindOf(v.ref)) {
    case NodeKind::Document: return NODE_DOCUMENT;
    case NodeKind::Element: return NODE_ELEMENT;
    case NodeKind::Text: return NODE_TEXT;
    case NodeKind::CData: return NODE_CDATA_SECTION;
    case NodeKind::Comment: return NODE_COMMENT;
    case NodeKind::ProcessingInstruction: return NODE_PROCESSING_INSTRUCTION;
    }
    return NODE_INVALID;
}

// The qualified name of an element or attribute.
std::string_view QualifiedNameOf(const NodeView& v) {
    // An attribute's name is looked up in the name table by its record's qualified id; every other
    // node asks the tree by its node index.
    if (v.ref.IsAttribute()) return v.tree->Names().Qualified(v.tree->Attribute(v.ref).qualified);
    return v.tree->QualifiedName(v.ref.node);
}

// Shared by the navigation members. A null out is E_INVALIDARG. No node clears *out and gives
// S_FALSE, so FirstChild of a leaf is S_FALSE with null. Otherwise a new wrapper is made over the
// same owner and tree.
HRESULT NodeOut(const NodeView& v, std::optional<NodeRef> node, IXMLDOMNode** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!node) return S_FALSE;
    return MakeNode(v.owner, v.tree, *node, IID_IXMLDOMNode, reinterpret_cast<void**>(out));
}

// Sets the message as error information for IID_IXMLDOMNode and returns E_FAIL.
HRESULT Fail(const std::string& message) { return ReportError(message, IID_IXMLDOMNode, E_FAIL); }

// Runs a query from the node; the compile error goes to the error information.
HRESULT Run(const NodeView& v, BSTR queryText, std::size_t limit, std::vector<NodeRef>& found) {
    // The query is compiled against the owner document's selection namespaces, so its prefixes
    // resolve by those and not by declarations in the tree. The result holds either a Query or an
    // error message.
    auto compiled = CompileQuery(Utf8Of(queryText), v.owner->SelectionNamespaces());
    if (auto* message = std::get_if<std::string>(&compiled)) return Fail(*message);
    // limit caps how many nodes are collected: SelectSingleNode passes 1 and SelectNodes passes
    // the largest size_t.
    found = RunQuery(std::get<Query>(compiled), *v.tree, v.ref, limit);
    return S_OK;
}

}  // namespace

HRESULT NodeName(const NodeView& v, BSTR* out) {
    switch (TypeOf(v)) {
    case NODE_ELEMENT:
    case NODE_ATTRIBUTE: return MakeBstr(QualifiedNameOf(v), out);
    case NODE_TEXT: return MakeBstr("#text", out);
    case NODE_CDATA_SECTION: return MakeBstr("#cdata-section", out);
    case NODE_COMMENT: return MakeBstr("#comment", out);
    case NODE_PROCESSING_INSTRUCTION: return MakeBstr(v.tree->PiTarget(v.ref.node), out);
    case NODE_DOCUMENT: return MakeBstr("#document", out);
    default: return E_UNEXPECTED;
    }
}

// VariantInit runs first so *out is defined on every path. Elements and the document get VT_NULL
// with S_OK, not an empty string.
HRESULT NodeValue(const NodeView& v, VARIANT* out) {
    if (!out) return E_INVALIDARG;
    VariantInit(out);
    switch (TypeOf(v)) {
    case NODE_ATTRIBUTE:
    case NODE_TEXT:
    case NODE_CDATA_SECTION:
    case NODE_COMMENT:
    case NODE_PROCESSING_INSTRUCTION: return MakeBstrVariant(v.tree->Value(v.ref), out);
    default: out->vt = VT_NULL; return S_OK;
    }
}

HRESULT NodeType(const NodeView& v, DOMNodeType* out) {
    if (!out) return E_INVALIDARG;
    *out = TypeOf(v);
    return S_OK;
}

HRESULT ParentNode(const NodeView& v, IXMLDOMNode** out) { return NodeOut(v, v.tree->Parent(v.ref), out); }

HRESULT ChildNodes(const NodeView& v, IXMLDOMNodeList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Called for every node type, attributes included.
    return MakeChildList(v.owner, v.tree, v.ref, out);
}

HRESULT FirstChild(const NodeView& v, IXMLDOMNode** out) { return NodeOut(v, v.tree->FirstChild(v.ref), out); }
HRESULT LastChild(const NodeView& v, IXMLDOMNode** out) { return NodeOut(v, v.tree->LastChild(v.ref), out); }
HRESULT PreviousSibling(const NodeView& v, IXMLDOMNode** out) {
    return NodeOut(v, v.tree->PreviousSibling(v.ref), out);
}
HRESULT NextSibling(const NodeView& v, IXMLDOMNode** out) { return NodeOut(v, v.tree->NextSibling(v.ref), out); }

HRESULT Attributes(const NodeView& v, IXMLDOMNamedNodeMap** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Only elements have an attribute map. Any other type gives S_FALSE with *out left null.
    if (TypeOf(v) != NODE_ELEMENT) return S_FALSE;
    return MakeAttributeMap(v.owner, v.tree, v.ref.node, out);
}

HRESULT HasChildNodes(const NodeView& v, VARIANT_BOOL* out) {
    if (!out) return E_INVALIDARG;
    *out = v.tree->FirstChild(v.ref) ? VARIANT_TRUE : VARIANT_FALSE;
    return *out ? S_OK : S_FALSE;
}

HRESULT OwnerDocument(const NodeView& v, IXMLDOMDocument** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The document has no owner and gives S_FALSE with null. Any other node hands out its owner,
    // asked for as IID_IXMLDOMDocument.
    if (TypeOf(v) == NODE_DOCUMENT) return S_FALSE;
    return Hand(static_cast<IXMLDOMDocument2*>(v.owner), IID_IXMLDOMDocument, reinterpret_cast<void**>(out));
}

HRESULT NodeTypeString(const NodeView& v, BSTR* out) {
    switch (TypeOf(v)) {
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
    const DOMNodeType type = TypeOf(v);
    // Attributes, text, CDATA, comments and processing instructions return their own value.
    if (type != NODE_ELEMENT && type != NODE_DOCUMENT) return MakeBstr(v.tree->Value(v.ref), out);
    // A value element (one text child) or an empty one needs no gathering.
    const std::optional<NodeRef> first = v.tree->FirstChild(v.ref);
    if (!first) return MakeBstr("", out);
    if (first->part == NodeRef::kLoneText) return MakeBstr(v.tree->Value(*first), out);
    std::string text;
    try {
        // Gathers the text of all descendants. Any exception here is reported as E_OUTOFMEMORY,
        // with *out cleared when it was given.
        text = v.tree->DescendantText(v.ref);
    } catch (...) {
        if (out) *out = nullptr;
        return E_OUTOFMEMORY;
    }
    return MakeBstr(text, out);
}

HRESULT Xml(const NodeView& v, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::string xml;
    try {
        // The subtree rooted at this node; any exception is reported as E_OUTOFMEMORY.
        xml = Serialize(*v.tree, v.ref);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return MakeBstr(xml, out);
}

HRESULT SelectNodes(const NodeView& v, BSTR query, IXMLDOMNodeList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::vector<NodeRef> found;
    try {
        // A compile failure comes back as E_FAIL, with its message already set as error
        // information by Run.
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
    std::vector<NodeRef> found;
    try {
        const HRESULT hr = Run(v, query, 1, found);
        if (FAILED(hr)) return hr;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    // At most one node was collected; none leads NodeOut to S_FALSE with null.
    return NodeOut(v, found.empty() ? std::nullopt : std::optional<NodeRef>(found.front()), out);
}

HRESULT NamespaceUri(const NodeView& v, BSTR* out) {
    const Tree& tree = *v.tree;
    const NameTable& names = tree.Names();
    const DOMNodeType type = TypeOf(v);
    if (type == NODE_ELEMENT) {
        const std::uint32_t id = names.NamespaceOfElement(tree.ElementName(v.ref.node));
        // An element whose prefix was never declared gives an empty string.
        return MakeBstr(id == kUndeclaredNamespace ? std::string_view{} : names.Namespace(id), out);
    }
    if (type != NODE_ATTRIBUTE) return MakeBstr("", out);
    const std::string_view name = QualifiedNameOf(v);
    const std::string_view prefix = PrefixOf(name);
    // Both a default declaration "xmlns" and a prefixed one such as "xmlns:a" belong to the xmlns
    // namespace itself.
    if (name == "xmlns" || prefix == "xmlns") return MakeBstr(kXmlnsNamespaceUri, out);
    // An unprefixed attribute has no namespace; it does not take the default one as an element
    // does.
    if (prefix.empty()) return MakeBstr("", out);
    // The attribute's prefix resolves like an element's of that prefix at its element.
    try {
        const std::string declaration = "xmlns:" + std::string(prefix);
        // The walk starts at the attribute's own element and goes up through element ancestors;
        // the nearest "xmlns:p" wins. For a:x on <b>, where only b's parent declares xmlns:a, the
        // parent's value is returned. The walk stops at the document node.
        for (std::optional<NodeRef> at = NodeRef{v.ref.node}; at && tree.KindOf(*at) == NodeKind::Element;
             at = tree.Parent(*at))
            if (const auto found = tree.FindAttribute(at->node, declaration)) return MakeBstr(found->value, out);
    } catch (...) {
        if (out) *out = nullptr;
        return E_OUTOFMEMORY;
    }
    // No declaration found: the reserved prefix "xml" maps to its fixed URI, and any other prefix
    // gives an empty string.
    return MakeBstr(prefix == "xml" ? kXmlNamespaceUri : std::string_view{}, out);
}

HRESULT Prefix(const NodeView& v, BSTR* out) {
    const DOMNodeType type = TypeOf(v);
    if (type == NODE_ELEMENT || type == NODE_ATTRIBUTE) return MakeBstr(PrefixOf(QualifiedNameOf(v)), out);
    return MakeBstr("", out);
}

HRESULT BaseName(const NodeView& v, BSTR* out) {
    const DOMNodeType type = TypeOf(v);
    if (type == NODE_ELEMENT || type == NODE_ATTRIBUTE) return MakeBstr(LocalNameOf(QualifiedNameOf(v)), out);
    // A processing instruction's base name is its target, the same as its nodeName.
    if (type == NODE_PROCESSING_INSTRUCTION) return MakeBstr(v.tree->PiTarget(v.ref.node), out);
    return MakeBstr("", out);
}

}  // namespace platform::xml::ops
