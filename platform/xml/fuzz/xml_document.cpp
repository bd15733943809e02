// A document loaded by the DOM (bytes as a file or a reply would hand them over), then walked by
// the forms the system uses.
#include "fuzz_support.h"
#include "msxml2.h"
#include "objbase.h"
#include "xml_dom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    (void)init;
    IXMLDOMDocument* document = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&document))))
        return 0;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    platform::LoadXmlFromBytes(document, data, size, &loaded);
    if (loaded == VARIANT_TRUE) {
        BSTR text = nullptr;
        if (SUCCEEDED(document->get_xml(&text))) SysFreeString(text);
        IXMLDOMNodeList* nodes = nullptr;
        BSTR query = SysAllocString(u"//*");
        if (SUCCEEDED(document->selectNodes(query, &nodes)) && nodes) nodes->Release();
        SysFreeString(query);
    }
    document->Release();
    return 0;
}
