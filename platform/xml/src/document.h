/*
 * Declares the document class, which is the document node through NodeObject<IXMLDOMDocument2>. It
 * also holds the current tree, the load outcome, the URL and the selection settings, all guarded
 * by one mutex. Objects come only from Create, since the constructor and destructor are private.
 * The reference count lives in NodeObject, and both base interfaces share it. Members that create,
 * insert, validate or save nodes return E_NOTIMPL, so through this class a loaded document can
 * only be read and queried.
 */
#pragma once
// The DOM document object (CLSID_DOMDocument).
#include <mutex>
#include <string>
#include <string_view>

#include "dom_objects.h"
#include "names.h"

namespace platform::xml {

// Answered by documents of this layer only: loads bytes without a SAFEARRAY copy.
inline constexpr GUID kIidXmlBytesLoader = ::platform::guid_from_text("F06B74AE-4BC4-4FE7-80B9-4ED303205B2F");
// A second vtable next to the DOM one, reached by QueryInterface with kIidXmlBytesLoader. The
// caller passes the bytes and their length directly; data may be null only when size is zero.
struct IXmlBytesLoader : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE LoadBytes(const void* data, std::size_t size, VARIANT_BOOL* isSuccessful) = 0;
};

class DomDocument final : public NodeObject<IXMLDOMDocument2>, public IXmlBytesLoader {
public:
    static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv);

    // The tree of the last successful load (empty before and after a failed load).
    TreeRef CurrentTree();
    NamespaceBindings SelectionNamespaces();

    // IUnknown, shared by both bases.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    // Both bases declare IUnknown, so these overrides route AddRef and Release from either vtable
    // to NodeObject's single count, giving the object one lifetime.
    ULONG STDMETHODCALLTYPE AddRef() override { return NodeObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return NodeObject::Release(); }

    HRESULT STDMETHODCALLTYPE LoadBytes(const void* data, std::size_t size, VARIANT_BOOL* isSuccessful) override;

    // IXMLDOMDocument
    HRESULT STDMETHODCALLTYPE get_doctype(IXMLDOMDocumentType** documentType) override;
    HRESULT STDMETHODCALLTYPE get_implementation(IXMLDOMImplementation**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** element) override;
    HRESULT STDMETHODCALLTYPE putref_documentElement(IXMLDOMElement*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE createElement(BSTR, IXMLDOMElement**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE createDocumentFragment(IXMLDOMDocumentFragment**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE createTextNode(BSTR, IXMLDOMText**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE createComment(BSTR, IXMLDOMComment**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE createCDATASection(BSTR, IXMLDOMCDATASection**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE createProcessingInstruction(BSTR, BSTR, IXMLDOMProcessingInstruction**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE createAttribute(BSTR, IXMLDOMAttribute**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE createEntityReference(BSTR, IXMLDOMEntityReference**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR, IXMLDOMNodeList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE createNode(VARIANT, BSTR, BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE nodeFromID(BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) override;
    HRESULT STDMETHODCALLTYPE get_readyState(long* value) override;
    HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** errorObj) override;
    HRESULT STDMETHODCALLTYPE get_url(BSTR* url) override;
    HRESULT STDMETHODCALLTYPE get_async(VARIANT_BOOL* isAsync) override;
    HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL isAsync) override;
    // Every load completes before it returns, so there is never a load in progress to stop.
    HRESULT STDMETHODCALLTYPE abort() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE loadXML(BSTR xml, VARIANT_BOOL* isSuccessful) override;
    HRESULT STDMETHODCALLTYPE save(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_validateOnParse(VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_validateOnParse(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_resolveExternals(VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_resolveExternals(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_preserveWhiteSpace(VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_preserveWhiteSpace(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE put_onreadystatechange(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ondataavailable(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ontransformnode(VARIANT) override { return E_NOTIMPL; }

    // IXMLDOMDocument2
    HRESULT STDMETHODCALLTYPE get_namespaces(IXMLDOMSchemaCollection**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_schemas(VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE putref_schemas(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE validate(IXMLDOMParseError**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) override;
    HRESULT STDMETHODCALLTYPE getProperty(BSTR name, VARIANT* value) override;

protected:
    NodeView View() override;
    // Added to IUnknown, IDispatch and IXMLDOMNode, which NodeObject answers itself. A document
    // refuses IXMLDOMElement and the other node-specific interfaces.
    bool Answers(REFIID riid) const override {
        return riid == IID_IXMLDOMDocument || riid == IID_IXMLDOMDocument2;
    }

private:
    // Private so that objects exist only on the heap through Create and end only through Release.
    DomDocument() = default;
    ~DomDocument() override = default;

    // Installs the parsed tree, or empties the document and keeps the failure.
    HRESULT Finish(TreeRef tree, const ParseFailure& failure, std::string url, VARIANT_BOOL* isSuccessful);
    HRESULT LoadPath(const std::string& path, VARIANT_BOOL* isSuccessful);

    // Guards every field below; it is held only for short copies and assignments, never across
    // parsing or object creation.
    std::mutex lock_;
    // Starts as EmptyTree() and Finish puts EmptyTree() back after a failure, so tree_ only ever
    // holds a parsed tree or EmptyTree().
    TreeRef tree_ = EmptyTree();
    // Cleared by each successful load and kept from the last failed one for get_parseError.
    ParseFailure failure_;
    std::string url_;
    // Parsed form of the SelectionNamespaces text in namespacesText_; setProperty assigns both
    // together under the lock.
    NamespaceBindings namespaces_;
    std::string namespacesText_;
    // Defaults reported by the flag getters until the matching putter is called.
    VARIANT_BOOL async_ = VARIANT_TRUE;
    VARIANT_BOOL validateOnParse_ = VARIANT_TRUE;
    VARIANT_BOOL resolveExternals_ = VARIANT_TRUE;
    VARIANT_BOOL preserveWhiteSpace_ = VARIANT_FALSE;
};

// The parseError object: a snapshot of the failure.
HRESULT MakeParseError(const ParseFailure& failure, const std::string& url, IXMLDOMParseError** out);

// Reads all bytes of an object that answers IStream or ISequentialStream, up to the cap
// (one byte more tells that the cap was passed).
HRESULT ReadStream(IUnknown* stream, std::string& bytes);

}  // namespace platform::xml
