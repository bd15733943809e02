// Element, attribute and other node objects.
#include <new>

#include "document.h"

namespace platform::xml {

namespace {

// Holds the document and the tree for the node object's lifetime.
template <class Interface>
class TreeNode : public NodeObject<Interface> {
protected:
    TreeNode(DomDocument* owner, TreePtr tree, NodeRef ref) : owner_(owner), tree_(std::move(tree)), ref_(ref) {
        owner_->AddRef();
    }
    ~TreeNode() override { owner_->Release(); }

    NodeView View() override { return {owner_, tree_, ref_}; }

    DomDocument* owner_;
    TreePtr tree_;
    NodeRef ref_;
};

class PlainNode final : public TreeNode<IXMLDOMNode> {
public:
    PlainNode(DomDocument* owner, TreePtr tree, NodeRef ref) : TreeNode(owner, std::move(tree), ref) {}

protected:
    bool Answers(REFIID) const override { return false; }
};

class ElementNode final : public TreeNode<IXMLDOMElement> {
public:
    ElementNode(DomDocument* owner, TreePtr tree, NodeRef ref) : TreeNode(owner, std::move(tree), ref) {}

    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* tagName) override { return MakeBstr(Element().Name(), tagName); }
    HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) override {
        if (!value) return E_INVALIDARG;
        VariantInit(value);
        const tinyxml2::XMLAttribute* attribute = Find(name);
        if (!attribute) {
            value->vt = VT_NULL;
            return S_FALSE;
        }
        return MakeBstrVariant(attribute->Value(), value);
    }
    HRESULT STDMETHODCALLTYPE setAttribute(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE removeAttribute(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode) override {
        if (!attributeNode) return E_INVALIDARG;
        *attributeNode = nullptr;
        const tinyxml2::XMLAttribute* attribute = Find(name);
        if (!attribute) return S_FALSE;
        return MakeNode(owner_, tree_, {ref_.node, attribute}, IID_IXMLDOMAttribute,
                        reinterpret_cast<void**>(attributeNode));
    }
    HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute*, IXMLDOMAttribute**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE removeAttributeNode(IXMLDOMAttribute*, IXMLDOMAttribute**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR, IXMLDOMNodeList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE normalize() override { return E_NOTIMPL; }

protected:
    bool Answers(REFIID riid) const override { return riid == IID_IXMLDOMElement; }

private:
    const tinyxml2::XMLElement& Element() const { return *ref_.node->ToElement(); }
    // The attribute of exactly that qualified name.
    const tinyxml2::XMLAttribute* Find(BSTR name) const {
        const std::string wanted = Utf8Of(name);
        for (const tinyxml2::XMLAttribute* a = Element().FirstAttribute(); a; a = a->Next())
            if (wanted == a->Name()) return a;
        return nullptr;
    }
};

class AttributeNode final : public TreeNode<IXMLDOMAttribute> {
public:
    AttributeNode(DomDocument* owner, TreePtr tree, NodeRef ref) : TreeNode(owner, std::move(tree), ref) {}

    HRESULT STDMETHODCALLTYPE get_name(BSTR* name) override { return MakeBstr(ref_.attribute->Name(), name); }
    HRESULT STDMETHODCALLTYPE get_value(VARIANT* value) override {
        return MakeBstrVariant(ref_.attribute->Value(), value);
    }
    HRESULT STDMETHODCALLTYPE put_value(VARIANT) override { return E_NOTIMPL; }

protected:
    bool Answers(REFIID riid) const override { return riid == IID_IXMLDOMAttribute; }
};

template <class Object>
HRESULT Create(DomDocument* owner, const TreePtr& tree, NodeRef ref, REFIID riid, void** out) {
    Object* object = nullptr;
    try {
        object = new (std::nothrow) Object(owner, tree, ref);
    } catch (...) {
    }
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(riid, out);
    object->Release();
    return hr;
}

}  // namespace

HRESULT MakeNode(DomDocument* owner, const TreePtr& tree, NodeRef ref, REFIID riid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (ref.attribute) return Create<AttributeNode>(owner, tree, ref, riid, out);
    if (!ref.node) return S_FALSE;
    if (ref.node->ToElement()) return Create<ElementNode>(owner, tree, ref, riid, out);
    if (ref.node->ToDocument()) {
        // The document node is the document object, as long as this is still its tree.
        if (owner->CurrentTree() != tree) return S_FALSE;
        return Hand(static_cast<IXMLDOMDocument2*>(owner), riid, out);
    }
    return Create<PlainNode>(owner, tree, ref, riid, out);
}

}  // namespace platform::xml
