/*
 * Declares what every node object shares. NodeView names a node by its document, a tree and a
 * position in that tree. The Make functions build COM objects over such positions, and the ops
 * functions implement the IXMLDOMNode properties over a NodeView. NodeObject ties these together:
 * it keeps the reference count and answers QueryInterface. It forwards each IXMLDOMNode member to
 * the matching ops function with the View() its subclass supplies, so the document and every node
 * kind share one implementation. Members that change the tree return E_NOTIMPL.
 */
#pragma once
// The node objects of a document and what they share. Every node object holds its tree (so it
// stays valid after the document loads another one) and a reference on its document.
#include <atomic>
#include <optional>
#include <vector>

#include "com_support.h"
#include "tree.h"

namespace platform::xml {

class DomDocument;

struct NodeView {
    // A plain pointer: the view itself adds no reference to the document.
    DomDocument* owner = nullptr;
    // The tree the node belongs to; after a reload this need not be the document's current tree.
    TreeRef tree;
    // A default NodeRef is the document node, as DomDocument::View uses it.
    NodeRef ref;
};

// The COM object for a node of the tree (the document node is the document object itself, while
// the tree is still its current one; S_FALSE and NULL otherwise).
HRESULT MakeNode(DomDocument* owner, const TreeRef& tree, NodeRef ref, REFIID riid, void** out);
HRESULT MakeNodeList(DomDocument* owner, const TreeRef& tree, std::vector<NodeRef> nodes, IXMLDOMNodeList** out);
// The children of parent, in order (none for an attribute).
HRESULT MakeChildList(DomDocument* owner, const TreeRef& tree, NodeRef parent, IXMLDOMNodeList** out);
HRESULT MakeAttributeMap(DomDocument* owner, const TreeRef& tree, NodeIndex element, IXMLDOMNamedNodeMap** out);

// The IXMLDOMNode members, for every kind of node.
namespace ops {
HRESULT NodeName(const NodeView& v, BSTR* out);
HRESULT NodeValue(const NodeView& v, VARIANT* out);
HRESULT NodeType(const NodeView& v, DOMNodeType* out);
HRESULT ParentNode(const NodeView& v, IXMLDOMNode** out);
HRESULT ChildNodes(const NodeView& v, IXMLDOMNodeList** out);
HRESULT FirstChild(const NodeView& v, IXMLDOMNode** out);
HRESULT LastChild(const NodeView& v, IXMLDOMNode** out);
HRESULT PreviousSibling(const NodeView& v, IXMLDOMNode** out);
HRESULT NextSibling(const NodeView& v, IXMLDOMNode** out);
HRESULT Attributes(const NodeView& v, IXMLDOMNamedNodeMap** out);
HRESULT HasChildNodes(const NodeView& v, VARIANT_BOOL* out);
HRESULT OwnerDocument(const NodeView& v, IXMLDOMDocument** out);
HRESULT NodeTypeString(const NodeView& v, BSTR* out);
HRESULT Text(const NodeView& v, BSTR* out);
HRESULT Xml(const NodeView& v, BSTR* out);
HRESULT SelectNodes(const NodeView& v, BSTR query, IXMLDOMNodeList** out);
HRESULT SelectSingleNode(const NodeView& v, BSTR query, IXMLDOMNode** out);
HRESULT NamespaceUri(const NodeView& v, BSTR* out);
HRESULT Prefix(const NodeView& v, BSTR* out);
HRESULT BaseName(const NodeView& v, BSTR* out);
}  // namespace ops

// Reference counting, QueryInterface and the IXMLDOMNode members over View(). Interface is
// IXMLDOMNode or an interface derived from it.
template <class Interface>
class NodeObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // All three return the same pointer, so an IUnknown obtained through any of them
        // identifies the same object.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IXMLDOMNode) {
            *ppv = static_cast<Interface*>(this);
        } else if (riid == IID_ISupportErrorInfo) {
            // A new tear-off is made on every query and returned directly. It already carries its
            // own first reference, so AddRef is skipped.
            return MakeErrorInfoSupport(static_cast<Interface*>(this), ppv);
        } else if (Answers(riid)) {
            *ppv = static_cast<Interface*>(this);
        } else {
            // *ppv was cleared above, so a refused interface leaves NULL behind.
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // Atomic, so references may be taken and dropped on several threads at once.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        // The destructor is virtual, so deleting here runs the subclass's destructor as well.
        if (left == 0) delete this;
        return left;
    }
    // GetIDsOfNames and Invoke refuse every name and member, so these objects can be used only
    // through their vtables.
    XML_DISPATCH_WITHOUT_TABLE()

    HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) override { return ops::NodeName(View(), name); }
    HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) override { return ops::NodeValue(View(), value); }
    HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) override { return ops::NodeType(View(), type); }
    HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) override { return ops::ParentNode(View(), parent); }
    HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** list) override { return ops::ChildNodes(View(), list); }
    HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** child) override { return ops::FirstChild(View(), child); }
    HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** child) override { return ops::LastChild(View(), child); }
    HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** sibling) override {
        return ops::PreviousSibling(View(), sibling);
    }
    HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** sibling) override {
        return ops::NextSibling(View(), sibling);
    }
    HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** map) override {
        return ops::Attributes(View(), map);
    }
    HRESULT STDMETHODCALLTYPE insertBefore(IXMLDOMNode*, VARIANT, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE replaceChild(IXMLDOMNode*, IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* has) override { return ops::HasChildNodes(View(), has); }
    HRESULT STDMETHODCALLTYPE get_ownerDocument(IXMLDOMDocument** document) override {
        return ops::OwnerDocument(View(), document);
    }
    HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_nodeTypeString(BSTR* type) override { return ops::NodeTypeString(View(), type); }
    HRESULT STDMETHODCALLTYPE get_text(BSTR* text) override { return ops::Text(View(), text); }
    HRESULT STDMETHODCALLTYPE put_text(BSTR) override { return E_NOTIMPL; }
    // Constant for every node, whatever its kind.
    HRESULT STDMETHODCALLTYPE get_specified(VARIANT_BOOL* specified) override {
        if (!specified) return E_INVALIDARG;
        *specified = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_definition(IXMLDOMNode** node) override {
        // The out pointer is cleared before refusing, unlike the other E_NOTIMPL members, which
        // never touch their arguments.
        if (node) *node = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_nodeTypedValue(VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_nodeTypedValue(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_dataType(VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_dataType(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_xml(BSTR* xml) override { return ops::Xml(View(), xml); }
    HRESULT STDMETHODCALLTYPE transformNode(IXMLDOMNode*, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE selectNodes(BSTR query, IXMLDOMNodeList** list) override {
        return ops::SelectNodes(View(), query, list);
    }
    HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR query, IXMLDOMNode** node) override {
        return ops::SelectSingleNode(View(), query, node);
    }
    HRESULT STDMETHODCALLTYPE get_parsed(VARIANT_BOOL* parsed) override {
        if (!parsed) return E_INVALIDARG;
        *parsed = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) override { return ops::NamespaceUri(View(), uri); }
    HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefix) override { return ops::Prefix(View(), prefix); }
    HRESULT STDMETHODCALLTYPE get_baseName(BSTR* name) override { return ops::BaseName(View(), name); }
    HRESULT STDMETHODCALLTYPE transformNodeToObject(IXMLDOMNode*, VARIANT) override { return E_NOTIMPL; }

protected:
    NodeObject() = default;
    // Protected: only subclasses construct, and objects end through Release.
    virtual ~NodeObject() = default;

    // The node this object stands for.
    virtual NodeView View() = 0;
    // Interfaces beyond IUnknown, IDispatch and IXMLDOMNode that Interface answers.
    virtual bool Answers(REFIID riid) const = 0;

private:
    // Starts at 1: the creator holds the first reference and must release it, as
    // DomDocument::Create does after its QueryInterface.
    std::atomic<ULONG> refs_{1};
};

}  // namespace platform::xml
