/*
 * Parses a SOAP reply into a DOM document and keeps references to its fault element or its result
 * element. Load gathers the bytes from a BSTR or a stream and parses them. It then walks Envelope,
 * Body and the Body's first child element: a Fault there becomes fault_, and otherwise that
 * element's first child element becomes result_. The get_ methods hand out new references to what
 * the last Load kept, and Clear drops all three first, so a failed load leaves none.
 */
#include "reader.h"

#include <new>
#include <string>

#include "memory_stream.h"
#include "objbase.h"
#include "soaptk.h"
#include "xml_dom.h"

namespace platform::soaptk {
namespace {

// Nulls the pointer after releasing it, so a later Clear or the destructor never releases it
// twice.
template <class T>
void ReleaseAndClear(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Whether the node is an element with that local name in the SOAP 1.1 envelope namespace.
bool IsSoapElement(IXMLDOMNode* node, std::u16string_view localName) {
    // Compares local names without their prefix, so soap:Body and SOAP-ENV:Body both match when
    // bound to the envelope namespace. A getter that fails leaves its BSTR null, and the answer is
    // then false.
    DOMNodeType type = NODE_INVALID;
    if (FAILED(node->get_nodeType(&type)) || type != NODE_ELEMENT) return false;
    BSTR name = nullptr;
    BSTR uri = nullptr;
    node->get_baseName(&name);
    node->get_namespaceURI(&uri);
    const bool match = name && uri && std::u16string_view(name, SysStringLen(name)) == localName &&
                       std::u16string_view(uri, SysStringLen(uri)) == kSoapEnvelopeNamespace;
    SysFreeString(name);
    SysFreeString(uri);
    return match;
}

// The element itself or the first element after it among its siblings; takes the caller's
// reference to node and hands back one to the result (NULL when there is none).
IXMLDOMNode* ElementFrom(IXMLDOMNode* node) {
    // Text, comments and other non-element nodes are released as they are skipped.
    while (node) {
        DOMNodeType type = NODE_INVALID;
        if (SUCCEEDED(node->get_nodeType(&type)) && type == NODE_ELEMENT) return node;
        IXMLDOMNode* next = nullptr;
        node->get_nextSibling(&next);
        node->Release();
        node = next;
    }
    return nullptr;
}

IXMLDOMNode* FirstChildElement(IXMLDOMNode* node) {
    IXMLDOMNode* child = nullptr;
    node->get_firstChild(&child);
    return ElementFrom(child);
}

// Consumes the caller's reference to node, so a loop can step with child = NextElement(child) and
// hold only one reference at a time.
IXMLDOMNode* NextElement(IXMLDOMNode* node) {
    IXMLDOMNode* next = nullptr;
    node->get_nextSibling(&next);
    node->Release();
    return ElementFrom(next);
}

// The result is a separate reference, and the caller still releases node.
IXMLDOMElement* AsElement(IXMLDOMNode* node) {
    IXMLDOMElement* element = nullptr;
    if (node) node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element));
    return element;
}

}  // namespace

// QueryInterface gives the caller its reference and Release drops the one from creation, so a
// failed query frees the object.
HRESULT Reader::Create(IUnknown* outer, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) Reader();
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

void Reader::Clear() {
    ReleaseAndClear(result_);
    ReleaseAndClear(fault_);
    ReleaseAndClear(document_);
}

HRESULT Reader::Load(VARIANT source, BSTR, VARIANT_BOOL* success) {
    if (success) *success = VARIANT_FALSE;
    // Because the previous results are dropped first, every early return below leaves no document,
    // fault or result from an earlier reply.
    Clear();
    ByteBuffer bytes;
    HRESULT hr = S_OK;
    if (source.vt == VT_BSTR) {
        const std::string text =
            Utf16ToUtf8(std::u16string_view(source.bstrVal ? source.bstrVal : u"", SysStringLen(source.bstrVal)));
        if (!bytes.Append(text.data(), text.size()))
            return Report(CLSID_SoapReader30, IID_ISoapReader, u"There is not enough memory for the reply.", E_OUTOFMEMORY);
    } else if (source.vt == VT_UNKNOWN || source.vt == VT_DISPATCH) {
        // Stream replies are capped at kMaxSoapReplyBytes, and going over the cap is reported as
        // too large.
        hr = ReadWholeStream(source.punkVal, kMaxSoapReplyBytes, bytes);
        if (hr == E_OUTOFMEMORY)
            return Report(CLSID_SoapReader30, IID_ISoapReader, u"The reply is larger than the reader accepts.", hr);
        if (FAILED(hr)) return Report(CLSID_SoapReader30, IID_ISoapReader, u"The reply stream could not be read.", hr);
    } else {
        return Report(CLSID_SoapReader30, IID_ISoapReader, u"The reader loads from a stream or a text.", E_INVALIDARG);
    }
    hr = CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                          reinterpret_cast<void**>(&document_));
    if (FAILED(hr)) return Report(CLSID_SoapReader30, IID_ISoapReader, u"No XML document could be created.", hr);
    VARIANT_BOOL parsed = VARIANT_FALSE;
    hr = LoadXmlFromBytes(document_, bytes.Data(), bytes.Size(), &parsed);
    // Bytes that fail to parse still return S_OK, with success left false.
    if (FAILED(hr) || parsed != VARIANT_TRUE) return S_OK;  // not XML: neither fault nor result

    IXMLDOMElement* root = nullptr;
    document_->get_documentElement(&root);
    if (!root) return S_OK;
    IXMLDOMNode* body = nullptr;
    if (IsSoapElement(root, u"Envelope")) {
        // On a match the loop breaks while body holds the Body's reference. Otherwise NextElement
        // releases each child it passes.
        for (IXMLDOMNode* child = FirstChildElement(root); child; child = NextElement(child)) {
            if (IsSoapElement(child, u"Body")) {
                body = child;
                break;
            }
        }
    }
    root->Release();
    if (!body) return S_OK;
    IXMLDOMNode* content = FirstChildElement(body);
    body->Release();
    // An empty Body counts as a success with neither a fault nor a result.
    if (!content) {
        if (success) *success = VARIANT_TRUE;
        return S_OK;
    }
    if (IsSoapElement(content, u"Fault")) {
        fault_ = AsElement(content);
    } else {
        // In an RPC reply the Body holds the response element, and the result is that element's
        // first child element, such as rResult inside r.
        IXMLDOMNode* result = FirstChildElement(content);
        result_ = AsElement(result);
        if (result) result->Release();
    }
    content->Release();
    if (success) *success = VARIANT_TRUE;
    return S_OK;
}

// Hands out a new reference, or null with S_OK when nothing was kept.
HRESULT Reader::get_Dom(IXMLDOMDocument** dom) {
    if (!dom) return E_POINTER;
    *dom = document_;
    if (document_) document_->AddRef();
    return S_OK;
}

HRESULT Reader::get_Fault(IXMLDOMElement** fault) {
    if (!fault) return E_POINTER;
    *fault = fault_;
    if (fault_) fault_->AddRef();
    return S_OK;
}

HRESULT Reader::get_RpcResult(IXMLDOMElement** result) {
    if (!result) return E_POINTER;
    *result = result_;
    if (result_) result_->AddRef();
    return S_OK;
}

}  // namespace platform::soaptk
