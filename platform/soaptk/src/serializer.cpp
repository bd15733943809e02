/*
 * Writes a SOAP 1.1 envelope onto an IStream as it is built. Text collects in pending_, and Flush
 * writes it out after each call. tagOpen_ marks a start tag whose '>' has not been written yet,
 * which lets End close an element with no content as "/>". open_ is the stack of open elements and
 * bindings_ the stack of namespace declarations in scope; each element records how many
 * declarations were in scope before it opened. Init must come first, then StartEnvelope, StartBody
 * and the matching End calls.
 */
#include "serializer.h"

#include <new>

#include "soaptk.h"
#include "text.h"
#include "utf.h"

namespace platform::soaptk {

HRESULT Serializer::Create(IUnknown* outer, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) Serializer();
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

Serializer::~Serializer() {
    if (stream_) stream_->Release();
}

HRESULT Serializer::Fail(const char16_t* description, HRESULT hr) {
    return Report(CLSID_SoapSerializer30, IID_ISoapSerializer, description, hr);
}

// A stream without IStream is refused before Reset, so the current state is kept. Otherwise the
// old stream is released and the reference from QueryInterface is held.
HRESULT Serializer::Init(IUnknown* stream) {
    if (!stream) return Fail(u"The serializer needs a stream to write on.", E_INVALIDARG);
    IStream* target = nullptr;
    if (FAILED(stream->QueryInterface(IID_IStream, reinterpret_cast<void**>(&target))) || !target)
        return Fail(u"The serializer can only write on a stream.", E_NOINTERFACE);
    Reset();
    stream_ = target;
    return S_OK;
}

// Searches from the innermost declaration, so an inner binding of a prefix shadows an outer one.
const std::string* Serializer::BoundUri(const std::string& prefix) const {
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it)
        if (it->first == prefix) return &it->second;
    return nullptr;
}

HRESULT Serializer::Start(const std::string& prefix, const std::string& localName, const std::string& uri,
                          const std::string& encodingStyle) {
    if (!stream_) return Fail(u"The serializer was not initialised on a stream.", E_UNEXPECTED);
    if (localName.empty()) return Fail(u"An element needs a name.", E_INVALIDARG);
    // The parent's start tag is still open and gets its '>' now that it has content.
    if (tagOpen_) pending_ += '>';
    Open element{prefix.empty() ? localName : prefix + ":" + localName, bindings_.size()};
    pending_ += '<';
    pending_ += element.name;
    // A namespace is declared only when the prefix is not already bound to it: p:v with urn:x
    // declares xmlns:p once, and a child p:w given no uri reuses that binding.
    if (!uri.empty()) {
        const std::string* bound = BoundUri(prefix);
        if (!bound || *bound != uri) {
            bindings_.emplace_back(prefix, uri);
            pending_ += prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
            AppendEscaped(pending_, uri);
            pending_ += '"';
        }
    } else if (!prefix.empty() && !BoundUri(prefix)) {
        return Fail(u"The element's prefix is bound to no namespace.", E_INVALIDARG);
    }
    if (!encodingStyle.empty()) {
        // encodingStyle is written as an attribute under the envelope's prefix.
        pending_ += ' ' + envelopePrefix_ + ":encodingStyle=\"";
        AppendEscaped(pending_, encodingStyle);
        pending_ += '"';
    }
    open_.push_back(std::move(element));
    tagOpen_ = true;
    return Flush();
}

HRESULT Serializer::End() {
    if (open_.empty()) return Fail(u"No element is open.", E_UNEXPECTED);
    if (tagOpen_) {
        pending_ += "/>";
        tagOpen_ = false;
    } else {
        pending_ += "</" + open_.back().name + ">";
    }
    // Drops the declarations this element added.
    bindings_.resize(open_.back().bindings);
    open_.pop_back();
    return Flush();
}

HRESULT Serializer::Flush() {
    if (pending_.empty()) return S_OK;
    ULONG written = 0;
    const HRESULT hr = stream_->Write(pending_.data(), static_cast<ULONG>(pending_.size()), &written);
    if (FAILED(hr)) return Fail(u"The request could not be written to its stream.", hr);
    // When the write fails, pending_ is kept.
    pending_.clear();
    return S_OK;
}

HRESULT Serializer::StartEnvelope(BSTR prefix, BSTR encodingStyle, BSTR encoding) {
    if (!stream_) return Fail(u"The serializer was not initialised on a stream.", E_UNEXPECTED);
    if (!open_.empty()) return Fail(u"The envelope is already open.", E_UNEXPECTED);
    envelopePrefix_ = Utf8Of(prefix);
    if (envelopePrefix_.empty()) envelopePrefix_ = "SOAP-ENV";
    // The text is always UTF-8, whatever encoding the caller names.
    pending_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    return Start(envelopePrefix_, "Envelope", Utf16ToUtf8(kSoapEnvelopeNamespace), Utf8Of(encodingStyle));
}

HRESULT Serializer::StartBody(BSTR encodingStyle) {
    // Only the envelope may be open, so Body becomes its direct child; because no uri is given,
    // the envelope prefix's binding is reused.
    if (open_.size() != 1) return Fail(u"The body belongs directly inside the envelope.", E_UNEXPECTED);
    return Start(envelopePrefix_, "Body", "", Utf8Of(encodingStyle));
}

HRESULT Serializer::StartElement(BSTR name, BSTR namespaceUri, BSTR encodingStyle, BSTR prefix) {
    return Start(Utf8Of(prefix), Utf8Of(name), Utf8Of(namespaceUri), Utf8Of(encodingStyle));
}

HRESULT Serializer::WriteString(BSTR text) {
    if (!stream_ || open_.empty()) return Fail(u"Text must be written inside an element.", E_UNEXPECTED);
    // Text closes the start tag, so End for this element writes a full end tag.
    if (tagOpen_) {
        pending_ += '>';
        tagOpen_ = false;
    }
    AppendEscaped(pending_, Utf8Of(text));
    return Flush();
}

HRESULT Serializer::EndElement() { return End(); }

HRESULT Serializer::EndBody() {
    // Depth 2 means only the envelope and the Body are open.
    if (open_.size() != 2) return Fail(u"The body is not the innermost open element.", E_UNEXPECTED);
    return End();
}

HRESULT Serializer::EndEnvelope() {
    if (open_.size() != 1) return Fail(u"The envelope is not the innermost open element.", E_UNEXPECTED);
    return End();
}

HRESULT Serializer::Reset() {
    if (stream_) stream_->Release();
    stream_ = nullptr;
    pending_.clear();
    open_.clear();
    bindings_.clear();
    envelopePrefix_.clear();
    tagOpen_ = false;
    return S_OK;
}

}  // namespace platform::soaptk
