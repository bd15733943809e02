#pragma once
// The reader: loads a reply into a DOM document of the XML layer and finds its fault or its
// result element.
#include "com_object.h"
#include "mssoap.h"

namespace platform::soaptk {

class Reader final : public ComObject<ISoapReader> {
public:
    static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv);

    STDMETHOD(Load)(VARIANT source, BSTR soapAction, VARIANT_BOOL* success) override;
    STDMETHOD(get_Fault)(IXMLDOMElement** fault) override;
    STDMETHOD(get_RpcResult)(IXMLDOMElement** result) override;
    STDMETHOD(get_Dom)(IXMLDOMDocument** dom) override;

private:
    ~Reader() override { Clear(); }
    void Clear();

    IXMLDOMDocument* document_ = nullptr;
    IXMLDOMElement* fault_ = nullptr;
    IXMLDOMElement* result_ = nullptr;
};

}  // namespace platform::soaptk
