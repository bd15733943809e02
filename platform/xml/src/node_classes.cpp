// Element, attribute and other node objects. They are made only when a node is handed out, and
// a data set hands out many elements: ElementNode stays as small as its references allow.
#include <new>

#include "document.h"

namespace platform::xml {

namespace {

// Holds the tree and its document for the node object's lifetime; the tree knows its
// document, so the object holds no pointer of its own to it.
template <class Interface>
class TreeNode : public NodeObject<Interface> {
protected:
    // Owner() goes through tree_, so the document's AddRef runs in the body after tree_ is set.
    // The destructor's Release balances it while tree_ is still alive.
    TreeNode(TreeRef tree, NodeIndex node) : node_(node), tree_(std::move(tree)) { Owner()->AddRef(); }
    ~TreeNode() override { Owner()->Release(); }

    DomDocument* Owner() const { return tree_->Owner(); }

    NodeIndex node_;
    TreeRef tree_;
};

// Any node that is neither an element nor an attribute. part_ keeps the rest of its NodeRef so
// that View rebuilds the same reference.
class PlainNode final : public TreeNode<IXMLDOMNode> {
public:
    PlainNode(TreeRef tree, NodeRef ref) : TreeNode(std::move(tree), ref.node), part_(ref.part) {}

protected:
    NodeView View() override { return {Owner(), tree_, NodeRef{node_, part_}}; }
    // False for every IID, whereas the element and attribute classes each accept their own
    // interface.
    bool Answers(REFIID) const override { return false; }

private:
    std::uint32_t part_;
};

// Has no part_ field: an element is named by its node index alone, which keeps each element object
// one field smaller.
class ElementNode final : public TreeNode<IXMLDOMElement> {
public:
    ElementNode(TreeRef tree, NodeRef ref) : TreeNode(std::move(tree), ref.node) {}

    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* tagName) override { return MakeBstr(tree_->QualifiedName(node_), tagName); }
    HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) override {
        // Initialized first so the caller gets an empty variant on every failure path below.
        if (!value) return E_INVALIDARG;
        VariantInit(value);
        std::optional<AttributeView> attribute;
        // Converting the name or searching may throw; any exception is reported as E_OUTOFMEMORY
        // rather than crossing the COM boundary.
        try {
            attribute = tree_->FindAttribute(node_, Utf8Of(name));
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        // A missing attribute is not an error: the result is VT_NULL with S_FALSE.
        if (!attribute) {
            value->vt = VT_NULL;
            return S_FALSE;
        }
        return MakeBstrVariant(attribute->value, value);
    }
    // The tree is read-only through these objects: every changing method, and the lookups not
    // provided here, return E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE setAttribute(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE removeAttribute(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode) override {
        if (!attributeNode) return E_INVALIDARG;
        *attributeNode = nullptr;
        std::optional<AttributeView> attribute;
        try {
            attribute = tree_->FindAttribute(node_, Utf8Of(name));
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        // Not found: S_FALSE, with *attributeNode left null.
        if (!attribute) return S_FALSE;
        // The attribute's ref carries its part, so MakeNode builds an AttributeNode for it.
        return MakeNode(Owner(), tree_, attribute->ref, IID_IXMLDOMAttribute, reinterpret_cast<void**>(attributeNode));
    }
    HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute*, IXMLDOMAttribute**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE removeAttributeNode(IXMLDOMAttribute*, IXMLDOMAttribute**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR, IXMLDOMNodeList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE normalize() override { return E_NOTIMPL; }

protected:
    NodeView View() override { return {Owner(), tree_, NodeRef{node_}}; }
    bool Answers(REFIID riid) const override { return riid == IID_IXMLDOMElement; }
};

class AttributeNode final : public TreeNode<IXMLDOMAttribute> {
public:
    AttributeNode(TreeRef tree, NodeRef ref) : TreeNode(std::move(tree), ref.node), part_(ref.part) {}

    HRESULT STDMETHODCALLTYPE get_name(BSTR* name) override {
        return MakeBstr(tree_->Names().Qualified(Attribute().qualified), name);
    }
    HRESULT STDMETHODCALLTYPE get_value(VARIANT* value) override { return MakeBstrVariant(Attribute().value, value); }
    HRESULT STDMETHODCALLTYPE put_value(VARIANT) override { return E_NOTIMPL; }

protected:
    NodeView View() override { return {Owner(), tree_, NodeRef{node_, part_}}; }
    bool Answers(REFIID riid) const override { return riid == IID_IXMLDOMAttribute; }

private:
    // Looked up from the tree on each call rather than cached, so the object holds only node_ and
    // part_.
    AttributeView Attribute() const { return tree_->Attribute(NodeRef{node_, part_}); }

    std::uint32_t part_;
};

template <class Object>
HRESULT Create(const TreeRef& tree, NodeRef ref, REFIID riid, void** out) {
    Object* object = nullptr;
    try {
        // nothrow new gives null when allocation fails, and the catch takes exceptions from the
        // constructor, such as copying the TreeRef; both end as E_OUTOFMEMORY.
        object = new (std::nothrow) Object(tree, ref);
    } catch (...) {
    }
    if (!object) return E_OUTOFMEMORY;
    // QueryInterface takes the reference that is handed out, and Release drops the one held here,
    // so an object whose query failed does not outlive this call.
    const HRESULT hr = object->QueryInterface(riid, out);
    object->Release();
    return hr;
}

}  // namespace

HRESULT MakeNode(DomDocument* owner, const TreeRef& tree, NodeRef ref, REFIID riid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Attribute refs are tested first, so KindOf is asked only of node refs.
    if (!ref.IsAttribute() && tree->KindOf(ref) == NodeKind::Document) {
        // The document node is the document object, as long as this is still its tree.
        if (owner->CurrentTree().get() != tree.get()) return S_FALSE;
        // Hands out the owner document object itself rather than a new node object. A tree
        // replaced since then yields S_FALSE with *out null.
        return Hand(static_cast<IXMLDOMDocument2*>(owner), riid, out);
    }
    // Only trees that a document loaded have other nodes, and they hold that document.
    if (tree->Owner() != owner) return E_UNEXPECTED;
    // Dispatch: attribute refs get an AttributeNode, elements an ElementNode, and every other kind
    // a PlainNode.
    if (ref.IsAttribute()) return Create<AttributeNode>(tree, ref, riid, out);
    if (tree->KindOf(ref) == NodeKind::Element) return Create<ElementNode>(tree, ref, riid, out);
    return Create<PlainNode>(tree, ref, riid, out);
}

}  // namespace platform::xml
