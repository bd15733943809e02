// Node lists (childNodes, selectNodes) and attribute maps.
#include <mutex>
#include <new>

#include "document.h"

namespace platform::xml {

namespace {

// Reference counting and QueryInterface for a collection object answering Interface.
template <class Interface>
class Collection : public Interface {
public:
    // Answers IUnknown, IDispatch and the collection's own interface, all with the same pointer;
    // any other id leaves *ppv NULL and gives E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IDispatch && riid != __uuidof(Interface)) return E_NOINTERFACE;
        *ppv = static_cast<Interface*>(this);
        // The pointer handed out carries its own reference, which the caller must release.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // The count is atomic so a collection can be shared between threads; the object is deleted
    // when the count reaches zero and must not be touched after that.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    XML_DISPATCH_WITHOUT_TABLE()
    // Lists and maps alike: nextNode starts over; no enumerator object.
    HRESULT STDMETHODCALLTYPE reset() override {
        std::lock_guard guard(cursorLock_);
        cursor_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get__newEnum(IUnknown** unknown) override {
        if (unknown) *unknown = nullptr;
        return E_NOTIMPL;
    }

protected:
    // Each collection holds a reference on its owning document for its whole life, dropped in the
    // destructor, so the document outlives every list or map taken from it.
    Collection(DomDocument* owner, TreeRef tree) : owner_(owner), tree_(std::move(tree)) { owner_->AddRef(); }
    virtual ~Collection() { owner_->Release(); }

    // Index of the next node for nextNode; starts at 0, reset() rewinds.
    std::size_t Advance() {
        // The lock gives each nextNode call its own index: two threads calling at once get
        // consecutive indices, never the same one.
        std::lock_guard guard(cursorLock_);
        return cursor_++;
    }

    DomDocument* owner_;
    TreeRef tree_;

private:
    // Starts at one, the creator's reference, which Create hands to the caller.
    std::atomic<ULONG> refs_{1};
    std::mutex cursorLock_;
    std::size_t cursor_ = 0;
};

class NodeList final : public Collection<IXMLDOMNodeList> {
public:
    // The nodes are fixed at construction and never change, so get_item and get_length read them
    // without a lock.
    NodeList(DomDocument* owner, TreeRef tree, std::vector<NodeRef> nodes)
        : Collection(owner, std::move(tree)), nodes_(std::move(nodes)) {}

    HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** item) override {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        // Any index outside the list, negative ones included, is "not found" (S_FALSE with a NULL
        // item), not an error.
        if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) return S_FALSE;
        return At(static_cast<std::size_t>(index), item);
    }
    HRESULT STDMETHODCALLTYPE get_length(long* length) override {
        if (!length) return E_INVALIDARG;
        *length = static_cast<long>(nodes_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** item) override {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        const std::size_t index = Advance();
        // The cursor keeps moving past the end, so every later call also gives S_FALSE until
        // reset.
        if (index >= nodes_.size()) return S_FALSE;
        return At(index, item);
    }

private:
    HRESULT At(std::size_t index, IXMLDOMNode** item) {
        return MakeNode(owner_, tree_, nodes_[index], IID_IXMLDOMNode, reinterpret_cast<void**>(item));
    }

    const std::vector<NodeRef> nodes_;
};

// childNodes: walks the parent's children on demand instead of copying them, remembering the
// last position so that reading the list in order costs one step per item. The tree never
// changes, so what it counts and finds stays true.
class ChildList final : public Collection<IXMLDOMNodeList> {
public:
    ChildList(DomDocument* owner, TreeRef tree, NodeRef parent) : Collection(owner, std::move(tree)), parent_(parent) {}

    HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** item) override {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        // A negative index is refused here; one past the last child walks to the end in Find and
        // also gives S_FALSE.
        if (index < 0) return S_FALSE;
        return Out(Find(static_cast<std::size_t>(index)), item);
    }
    HRESULT STDMETHODCALLTYPE get_length(long* length) override {
        if (!length) return E_INVALIDARG;
        std::lock_guard guard(lock_);
        // The length is counted once and kept: for three children that is three steps on the first
        // call, and later calls only read length_.
        if (!counted_) {
            std::size_t count = 0;
            for (std::optional<NodeRef> c = tree_->FirstChild(parent_); c; c = tree_->NextSibling(*c)) ++count;
            length_ = count;
            counted_ = true;
        }
        *length = static_cast<long>(length_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** item) override {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        // nextNode and get_item share Find's remembered position, so mixing them still walks
        // forward from the last child found.
        return Out(Find(Advance()), item);
    }

private:
    // The child at index, or nothing past the end.
    std::optional<NodeRef> Find(std::size_t index) {
        std::lock_guard guard(lock_);
        // Asking for the remembered index or a later one walks on from there; an earlier one
        // restarts at the first child. Reading 0, 1, 2 costs one step each, but asking for 1 after
        // 2 walks one step again from the start.
        if (!found_ || index < foundIndex_) {
            found_ = tree_->FirstChild(parent_);
            foundIndex_ = 0;
        }
        while (found_ && foundIndex_ < index) {
            found_ = tree_->NextSibling(*found_);
            ++foundIndex_;
        }
        // Past the last child nothing is remembered, so the next call starts over from the first
        // child.
        if (!found_) foundIndex_ = 0;
        return found_;
    }
    HRESULT Out(std::optional<NodeRef> node, IXMLDOMNode** item) {
        if (!node) return S_FALSE;
        return MakeNode(owner_, tree_, *node, IID_IXMLDOMNode, reinterpret_cast<void**>(item));
    }

    const NodeRef parent_;
    std::mutex lock_;
    bool counted_ = false;
    std::size_t length_ = 0;
    std::optional<NodeRef> found_;
    std::size_t foundIndex_ = 0;
};

class AttributeMap final : public Collection<IXMLDOMNamedNodeMap> {
public:
    // The base class, and with it tree_, is built before attributes_, while the parameter tree has
    // already been moved from, so the member must be used here.
    AttributeMap(DomDocument* owner, TreeRef tree, NodeIndex element)
        : Collection(owner, std::move(tree)), attributes_(tree_->Attributes(element)) {}

    HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** item) override {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        // Names are compared as exact UTF-8 qualified names, so "p:a" finds only an attribute
        // written "p:a"; the first match in list order is returned.
        const std::string wanted = Utf8Of(name);
        for (std::size_t i = 0; i < attributes_.size(); ++i)
            if (wanted == tree_->Names().Qualified(attributes_[i].qualified)) return At(i, item);
        return S_FALSE;
    }
    // Nodes are read-only, so the members that would change the map answer E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE setNamedItem(IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE removeNamedItem(BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** item) override {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        if (index < 0 || static_cast<std::size_t>(index) >= attributes_.size()) return S_FALSE;
        return At(static_cast<std::size_t>(index), item);
    }
    HRESULT STDMETHODCALLTYPE get_length(long* length) override {
        if (!length) return E_INVALIDARG;
        *length = static_cast<long>(attributes_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getQualifiedItem(BSTR, BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE removeQualifiedItem(BSTR, BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** item) override {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        const std::size_t index = Advance();
        if (index >= attributes_.size()) return S_FALSE;
        return At(index, item);
    }

private:
    HRESULT At(std::size_t index, IXMLDOMNode** item) {
        return MakeNode(owner_, tree_, attributes_[index].ref, IID_IXMLDOMNode, reinterpret_cast<void**>(item));
    }

    const std::vector<AttributeView> attributes_;
};

// *out is cleared first; a failed construction, whether nothrow new returns NULL or the
// constructor throws (caught here), gives E_OUTOFMEMORY and leaves *out NULL.
template <class Object, class Out, class... Args>
HRESULT Create(Out** out, Args&&... args) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    Object* object = nullptr;
    try {
        object = new (std::nothrow) Object(std::forward<Args>(args)...);
    } catch (...) {
    }
    if (!object) return E_OUTOFMEMORY;
    *out = object;  // takes over the initial reference
    return S_OK;
}

}  // namespace

// The list keeps the nodes in the order given, which is the order get_item and nextNode report
// them.
HRESULT MakeNodeList(DomDocument* owner, const TreeRef& tree, std::vector<NodeRef> nodes, IXMLDOMNodeList** out) {
    return Create<NodeList>(out, owner, tree, std::move(nodes));
}

HRESULT MakeChildList(DomDocument* owner, const TreeRef& tree, NodeRef parent, IXMLDOMNodeList** out) {
    return Create<ChildList>(out, owner, tree, parent);
}

HRESULT MakeAttributeMap(DomDocument* owner, const TreeRef& tree, NodeIndex element, IXMLDOMNamedNodeMap** out) {
    try {
        return Create<AttributeMap>(out, owner, tree, element);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform::xml
