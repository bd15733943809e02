// Makes the DOM document creatable by class id in every process that loads this library.
#include "document.h"
#include "xml_dom.h"

namespace platform {

PLATFORM_API void RegisterXmlClasses() {
    RegisterBuiltinClass(CLSID_DOMDocument, &xml::DomDocument::Create);
}

PLATFORM_API HRESULT LoadXmlFromBytes(IXMLDOMDocument* document, const void* data, std::size_t size,
                                      VARIANT_BOOL* isSuccessful) {
    if (isSuccessful) *isSuccessful = VARIANT_FALSE;
    if (!document || !isSuccessful) return E_INVALIDARG;
    xml::IXmlBytesLoader* loader = nullptr;
    if (FAILED(document->QueryInterface(xml::kIidXmlBytesLoader, reinterpret_cast<void**>(&loader))) || !loader)
        return E_NOINTERFACE;
    const HRESULT hr = loader->LoadBytes(data, size, isSuccessful);
    loader->Release();
    return hr;
}

namespace {

[[maybe_unused]] const bool registered = [] {
    RegisterXmlClasses();
    return true;
}();

}  // namespace

}  // namespace platform
