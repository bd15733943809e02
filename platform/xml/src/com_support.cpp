/*
 * Builds the COM glue the DOM objects share: converts text between UTF-8 and BSTRs, with an
 * all-ASCII fast path on the stack, wraps BSTRs in VARIANTs, reports errors through
 * AtlReportError, and makes ISupportErrorInfo tear-offs. A tear-off holds one reference on its DOM
 * object for its whole life. It forwards every query except ISupportErrorInfo back to that object,
 * so callers keep seeing the object's identity. Each maker clears or initialises its out parameter
 * first and turns allocation failure into E_OUTOFMEMORY, so no exception crosses the COM boundary.
 */
#include "com_support.h"

#include <atomic>
#include <new>

#include "atlcomcli.h"
#include "utf.h"

namespace platform::xml {

namespace {

class ErrorInfoSupport final : public ISupportErrorInfo {
public:
    explicit ErrorInfoSupport(IUnknown* object) : object_(object) { object_->AddRef(); }

    // Every other interface is the object's own, so identity stays with it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid != IID_ISupportErrorInfo) return object_->QueryInterface(riid, ppv);
        *ppv = static_cast<ISupportErrorInfo*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        static const IID* const kDomInterfaces[] = {&IID_IXMLDOMNode, &IID_IXMLDOMElement, &IID_IXMLDOMAttribute,
                                                    &IID_IXMLDOMDocument, &IID_IXMLDOMDocument2};
        for (const IID* iid : kDomInterfaces) {
            if (riid != *iid) continue;
            IUnknown* answer = nullptr;
            // Being listed is not enough: S_OK also needs the object to answer riid itself. For
            // example, an element object asked about IID_IXMLDOMDocument2 fails the query and gets
            // S_FALSE.
            if (FAILED(object_->QueryInterface(riid, reinterpret_cast<void**>(&answer))) || !answer) return S_FALSE;
            answer->Release();
            return S_OK;
        }
        return S_FALSE;
    }

private:
    // Private so that only Release can end the object's life; it drops the reference the
    // constructor took on the DOM object.
    ~ErrorInfoSupport() { object_->Release(); }

    IUnknown* object_;
    // Starts at 1, which is the reference MakeErrorInfoSupport hands to its caller without a
    // further AddRef.
    std::atomic<ULONG> refs_{1};
};

}  // namespace

HRESULT MakeErrorInfoSupport(IUnknown* object, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ErrorInfoSupport* support = nullptr;
    try {
        support = new (std::nothrow) ErrorInfoSupport(object);
    } catch (...) {
    }
    if (!support) return E_OUTOFMEMORY;
    *out = static_cast<ISupportErrorInfo*>(support);  // takes over the initial reference
    return S_OK;
}

HRESULT MakeBstr(std::string_view utf8, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Node texts are mostly short ASCII: widen those on the stack and copy once into the string.
    constexpr std::size_t kStackUnits = 256;
    // Each byte below 0x80 maps to exactly one UTF-16 unit, so input of at most 256 such bytes
    // needs no conversion. For example, "abc" fills 3 units and is allocated directly. The first
    // byte of 0x80 or more stops the loop short, so length differs from the size and the text
    // takes the full conversion below.
    if (utf8.size() <= kStackUnits) {
        char16_t wide[kStackUnits];
        std::size_t length = 0;
        for (; length < utf8.size() && static_cast<unsigned char>(utf8[length]) < 0x80; ++length)
            wide[length] = static_cast<char16_t>(utf8[length]);
        if (length == utf8.size()) {
            *out = SysAllocStringLen(wide, static_cast<UINT>(length));
            return *out ? S_OK : E_OUTOFMEMORY;
        }
    }
    try {
        const std::u16string wide = platform::Utf8ToUtf16(utf8);
        *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT MakeBstrVariant(std::string_view utf8, VARIANT* out) {
    if (!out) return E_INVALIDARG;
    VariantInit(out);
    BSTR text = nullptr;
    const HRESULT hr = MakeBstr(utf8, &text);
    if (FAILED(hr)) return hr;
    out->vt = VT_BSTR;
    out->bstrVal = text;
    return S_OK;
}

std::string Utf8Of(BSTR text) {
    if (!text) return {};
    return platform::Utf16ToUtf8(std::u16string_view(text, SysStringLen(text)));
}

HRESULT ReportError(const std::string& description, REFIID iid, HRESULT hr) {
    try {
        return AtlReportError(CLSID_DOMDocument, description.c_str(), iid, hr);
    } catch (...) {
        return hr;
    }
}

}  // namespace platform::xml
