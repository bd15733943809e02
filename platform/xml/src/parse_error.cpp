// The parseError object: what went wrong with the last load.
#include <new>

#include "document.h"

namespace platform::xml {

namespace {

// Holds a ParseFailure and the URL by value and answers IXMLDOMParseError reads from them; the
// object is reference counted and frees itself.
class ParseError final : public IXMLDOMParseError {
public:
    ParseError(ParseFailure failure, std::string url) : failure_(std::move(failure)), url_(std::move(url)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // IUnknown, IDispatch and IXMLDOMParseError all get the same pointer. *ppv was cleared
        // first, so a refusal leaves it null.
        if (riid != IID_IUnknown && riid != IID_IDispatch && riid != IID_IXMLDOMParseError) return E_NOINTERFACE;
        *ppv = static_cast<IXMLDOMParseError*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because members cannot be read after delete this.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    XML_DISPATCH_WITHOUT_TABLE()

    // 0 after a successful load (or before any load).
    HRESULT STDMETHODCALLTYPE get_errorCode(long* errorCode) override { return Number(failure_.code, errorCode); }
    HRESULT STDMETHODCALLTYPE get_url(BSTR* url) override { return MakeBstr(url_, url); }
    HRESULT STDMETHODCALLTYPE get_reason(BSTR* reason) override { return MakeBstr(failure_.reason, reason); }
    // Source text is not kept, so this is always an empty string.
    HRESULT STDMETHODCALLTYPE get_srcText(BSTR* source) override { return MakeBstr("", source); }
    HRESULT STDMETHODCALLTYPE get_line(long* line) override { return Number(failure_.line, line); }
    HRESULT STDMETHODCALLTYPE get_linepos(long* position) override { return Number(failure_.linePosition, position); }
    HRESULT STDMETHODCALLTYPE get_filepos(long* position) override { return Number(failure_.filePosition, position); }

private:
    // The destructor is private, so Release is the only way to end the object.
    ~ParseError() = default;

    static HRESULT Number(long value, long* out) {
        if (!out) return E_INVALIDARG;
        *out = value;
        return S_OK;
    }

    const ParseFailure failure_;
    const std::string url_;
    // Starts at 1 for the creator's reference, which MakeParseError hands to the caller without an
    // AddRef.
    std::atomic<ULONG> refs_{1};
};

}  // namespace

HRESULT MakeParseError(const ParseFailure& failure, const std::string& url, IXMLDOMParseError** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    try {
        *out = new ParseError(failure, url);
    } catch (...) {
        // A failed allocation or copy leaves *out null.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace platform::xml
