/*
 * Declares the HTTP connector. Its settings are held as fields with defaults, and it owns the
 * session plus one request stream and one reply stream.
 */
#pragma once
// The HTTP connector: properties, a request stream per message and the POST at its end.
#include <memory>
#include <string>

#include "com_object.h"
#include "http_post.h"
#include "memory_stream.h"
#include "mssoap.h"

namespace platform::soaptk {

class Connector final : public ComObject<ISoapConnector> {
public:
    static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv);

    STDMETHOD(put_Property)(BSTR name, VARIANT value) override;
    STDMETHOD(Connect)() override;
    STDMETHOD(BeginMessage)() override;
    STDMETHOD(get_InputStream)(IStream** stream) override;
    STDMETHOD(EndMessage)() override;
    STDMETHOD(get_OutputStream)(IStream** stream) override;

private:
    Connector() = default;
    ~Connector() override;
    HRESULT Fail(const std::u16string& description, HRESULT hr);

    std::string endPoint_;
    std::string soapAction_;
    // 3600000 ms is one hour for the whole request.
    long long timeoutMs_ = 3600000;
    // The default uses the platform's proxy settings.
    std::u16string proxyServer_ = u"<CURRENT_USER>";
    std::unique_ptr<HttpSession> session_;
    // Owned references to the streams, released in BeginMessage and in the destructor. At most one
    // of each exists at a time.
    MemoryStream* request_ = nullptr;
    MemoryStream* reply_ = nullptr;
};

}  // namespace platform::soaptk
