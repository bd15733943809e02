#pragma once
// The type-mapper factory and its two writers: unsigned byte (decimal text) and date-time
// (an automation DATE as xsd:dateTime text).
#include "com_object.h"
#include "mssoap.h"

namespace platform::soaptk {

class TypeMapperFactory final : public ComObject<ISoapTypeMapperFactory> {
public:
    static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv);
    STDMETHOD(GetMapper)(enXSDType xsdType, IXMLDOMNode* schemaNode, ISoapTypeMapper** mapper) override;
};

class TypeMapper final : public ComObject<ISoapTypeMapper> {
public:
    explicit TypeMapper(enXSDType type) : type_(type) {}
    STDMETHOD(Write)(ISoapSerializer* serializer, BSTR encoding, LONG encodingMode, LONG flags,
                     VARIANT* value) override;

private:
    enXSDType type_;
};

}  // namespace platform::soaptk
