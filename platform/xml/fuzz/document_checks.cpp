// What every document fuzz target does with its document: the DOM loads it (bytes as a file or a
// reply would hand them over), walks it by the forms the system uses and writes it back; what is
// written back must load again as the same tree.
#include "document_checks.h"

#include <cstdlib>
#include <string>

#include "msxml2.h"
#include "objbase.h"
#include "xml_dom.h"

namespace {

// The document as the DOM writes it back (empty when it cannot).
std::u16string XmlOf(IXMLDOMDocument* document) {
    BSTR text = nullptr;
    if (FAILED(document->get_xml(&text))) return {};
    std::u16string xml(text ? text : u"", SysStringLen(text));
    SysFreeString(text);
    return xml;
}

// A loaded document, written out and loaded again, gives the same tree: the same text written.
void CheckRoundTrip(IXMLDOMDocument* document) {
    const std::u16string first = XmlOf(document);
    IXMLDOMDocument* again = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&again))))
        return;
    BSTR text = SysAllocStringLen(first.data(), static_cast<UINT>(first.size()));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    again->loadXML(text, &loaded);
    SysFreeString(text);
    const bool same = loaded == VARIANT_TRUE && XmlOf(again) == first;
    again->Release();
    if (!same) std::abort();
}

}  // namespace

namespace xmlfuzz {

bool LoadAndCheck(const void* data, std::size_t size) {
    static const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    (void)init;
    IXMLDOMDocument* document = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&document))))
        return false;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    platform::LoadXmlFromBytes(document, data, size, &loaded);
    if (loaded == VARIANT_TRUE) {
        CheckRoundTrip(document);
        BSTR text = nullptr;
        if (SUCCEEDED(document->get_xml(&text))) SysFreeString(text);
        if (SUCCEEDED(document->get_text(&text))) SysFreeString(text);
        IXMLDOMNodeList* nodes = nullptr;
        BSTR query = SysAllocString(u"//*");
        if (SUCCEEDED(document->selectNodes(query, &nodes)) && nodes) {
            // The first elements each once through the members that walk from a node.
            constexpr long kWalked = 32;
            IXMLDOMNode* node = nullptr;
            for (long i = 0; i < kWalked && nodes->nextNode(&node) == S_OK && node; ++i) {
                IXMLDOMNode* other = nullptr;
                for (HRESULT (STDMETHODCALLTYPE IXMLDOMNode::*step)(IXMLDOMNode**) :
                     {&IXMLDOMNode::get_firstChild, &IXMLDOMNode::get_lastChild, &IXMLDOMNode::get_previousSibling,
                      &IXMLDOMNode::get_nextSibling, &IXMLDOMNode::get_parentNode}) {
                    if ((node->*step)(&other) == S_OK && other) {
                        if (SUCCEEDED(other->get_text(&text))) SysFreeString(text);
                        other->Release();
                    }
                }
                IXMLDOMNamedNodeMap* attributes = nullptr;
                if (node->get_attributes(&attributes) == S_OK && attributes) {
                    if (attributes->get_item(0, &other) == S_OK && other) {
                        if (SUCCEEDED(other->get_namespaceURI(&text))) SysFreeString(text);
                        if (SUCCEEDED(other->get_xml(&text))) SysFreeString(text);
                        other->Release();
                    }
                    attributes->Release();
                }
                if (SUCCEEDED(node->get_namespaceURI(&text))) SysFreeString(text);
                node->Release();
                node = nullptr;
            }
            nodes->Release();
        }
        SysFreeString(query);
    }
    document->Release();
    return loaded == VARIANT_TRUE;
}

}  // namespace xmlfuzz
