#pragma once
// The serializer: writes a SOAP 1.1 envelope as UTF-8 onto a stream, one call at a time.
#include <string>
#include <utility>
#include <vector>

#include "com_object.h"
#include "mssoap.h"

namespace platform::soaptk {

class Serializer final : public ComObject<ISoapSerializer> {
public:
    static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv);

    STDMETHOD(Init)(IUnknown* stream) override;
    STDMETHOD(StartEnvelope)(BSTR prefix, BSTR encodingStyle, BSTR encoding) override;
    STDMETHOD(StartBody)(BSTR encodingStyle) override;
    STDMETHOD(StartElement)(BSTR name, BSTR namespaceUri, BSTR encodingStyle, BSTR prefix) override;
    STDMETHOD(WriteString)(BSTR text) override;
    STDMETHOD(EndElement)() override;
    STDMETHOD(EndBody)() override;
    STDMETHOD(EndEnvelope)() override;
    STDMETHOD(Reset)() override;

private:
    ~Serializer() override;

    struct Open {
        std::string name;         // qualified, as written
        std::size_t bindings = 0;  // namespace bindings in scope before it opened
    };

    HRESULT Fail(const char16_t* description, HRESULT hr);
    HRESULT Start(const std::string& prefix, const std::string& localName, const std::string& uri,
                  const std::string& encodingStyle);
    HRESULT End();
    HRESULT Flush();
    const std::string* BoundUri(const std::string& prefix) const;

    IStream* stream_ = nullptr;
    std::string pending_;
    std::vector<Open> open_;
    std::vector<std::pair<std::string, std::string>> bindings_;  // prefix, namespace
    std::string envelopePrefix_;
    bool tagOpen_ = false;
};

}  // namespace platform::soaptk
