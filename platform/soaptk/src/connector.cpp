/*
 * Implements the HTTP connector. put_Property stores text settings, BeginMessage opens a fresh
 * memory stream that the caller fills through get_InputStream, and EndMessage posts those bytes
 * through an HttpSession and wraps the reply body in a second stream for get_OutputStream. Calling
 * Connect is optional, because EndMessage calls it itself to make the session once and keep it for
 * later messages. Each failure goes through Fail, so the error information names the HTTP
 * connector class.
 */
#include "connector.h"

#include <new>

#include "text.h"
#include "utf.h"

namespace platform::soaptk {
namespace {

// Case-insensitive for ASCII letters only: "endpointurl" matches "EndPointURL", while non-ASCII
// characters must match exactly. A NULL BSTR compares as empty.
bool SameName(BSTR name, std::u16string_view wanted) {
    const std::u16string_view given(name ? name : u"", SysStringLen(name));
    if (given.size() != wanted.size()) return false;
    for (size_t i = 0; i < given.size(); ++i) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(given[i]) != lower(wanted[i])) return false;
    }
    return true;
}

}  // namespace

// The new object starts with one reference and QueryInterface adds a second. Release then drops
// the creation reference, so the caller holds the only one, and if QueryInterface fails the object
// is deleted and *ppv stays null.
HRESULT Connector::Create(IUnknown* outer, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) Connector();
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

Connector::~Connector() {
    if (request_) request_->Release();
    if (reply_) reply_->Release();
}

HRESULT Connector::Fail(const std::u16string& description, HRESULT hr) {
    return Report(CLSID_HttpConnector30, IID_ISoapConnector, description, hr);
}

// The value is first converted to a BSTR, so a VT_I4 of 30000 becomes the text "30000" before any
// property name is looked at.
HRESULT Connector::put_Property(BSTR name, VARIANT value) {
    VARIANT text;
    VariantInit(&text);
    HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
    if (FAILED(hr)) return Fail(u"A connector property takes a value that converts to text.", hr);
    // The text is copied out before VariantClear frees the converted BSTR.
    const std::u16string wide(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal));
    VariantClear(&text);
    if (SameName(name, u"EndPointURL")) {
        endPoint_ = Utf16ToUtf8(wide);
    } else if (SameName(name, u"SoapAction")) {
        soapAction_ = Utf16ToUtf8(wide);
    } else if (SameName(name, u"Timeout")) {
        const std::string digits = Utf16ToUtf8(wide);
        char* end = nullptr;
        const long long value = std::strtoll(digits.c_str(), &end, 10);
        // "30000" gives 30000, while "30s" (end is left at 's'), "-1" and "" are all refused. 0 is
        // accepted, and HttpSession then sets no time limit.
        if (digits.empty() || *end || value < 0) return Fail(u"\"Timeout\" takes a number of milliseconds.", E_INVALIDARG);
        timeoutMs_ = value;
    } else if (SameName(name, u"ProxyServer")) {
        // Kept as UTF-16, because EndMessage compares it with "<CURRENT_USER>" before converting
        // it.
        proxyServer_ = wide;
    } else {
        return Fail(u"The connector has no property \"" + std::u16string(name ? name : u"") + u"\".", E_INVALIDARG);
    }
    return S_OK;
}

HRESULT Connector::Connect() {
    // The connection itself opens with the first message (and stays open between messages).
    if (!session_) {
        session_.reset(new (std::nothrow) HttpSession());
        if (!session_) return Fail(u"The HTTP client could not be started.", E_OUTOFMEMORY);
    }
    return S_OK;
}

// Drops the previous request and reply. A caller that took a reply stream earlier keeps it alive
// through its own reference.
HRESULT Connector::BeginMessage() {
    if (request_) request_->Release();
    if (reply_) reply_->Release();
    reply_ = nullptr;
    request_ = MemoryStream::Create();
    return request_ ? S_OK : Fail(u"No request stream could be made.", E_OUTOFMEMORY);
}

// *stream is set before the check, so it is null on failure. On success the caller gets a
// reference of its own.
HRESULT Connector::get_InputStream(IStream** stream) {
    if (!stream) return E_POINTER;
    *stream = request_;
    if (!request_) return Fail(u"No message has begun.", E_UNEXPECTED);
    request_->AddRef();
    return S_OK;
}

HRESULT Connector::EndMessage() {
    if (!request_) return Fail(u"No message has begun.", E_UNEXPECTED);
    HRESULT hr = Connect();
    if (FAILED(hr)) return hr;
    if (endPoint_.empty()) return Fail(u"The connector has no \"EndPointURL\".", E_INVALIDARG);
    HttpRequest request;
    request.url = endPoint_;
    request.soapAction = soapAction_;
    // TakeBytes hands over everything written through the InputStream.
    request.body = request_->TakeBytes();
    request.timeoutMs = timeoutMs_;
    request.currentUserProxy = proxyServer_ == u"<CURRENT_USER>";
    if (!request.currentUserProxy) request.proxy = Utf16ToUtf8(proxyServer_);
    // The request stream is dropped before the POST, so a second EndMessage without a new
    // BeginMessage fails with E_UNEXPECTED, whether or not this POST succeeds.
    request_->Release();
    request_ = nullptr;
    HttpReply reply = session_->Post(request);
    // On failure reply_ stays null, so get_OutputStream reports that no reply has arrived.
    if (FAILED(reply.error)) return Fail(reply.message, reply.error);
    reply_ = MemoryStream::Create(std::move(reply.body));
    return reply_ ? S_OK : Fail(u"No reply stream could be made.", E_OUTOFMEMORY);
}

HRESULT Connector::get_OutputStream(IStream** stream) {
    if (!stream) return E_POINTER;
    *stream = reply_;
    if (!reply_) return Fail(u"No reply has arrived.", E_UNEXPECTED);
    reply_->AddRef();
    return S_OK;
}

}  // namespace platform::soaptk
