#include "com_support.h"

#include "atlcomcli.h"
#include "utf.h"

namespace platform::xml {

HRESULT MakeBstr(std::string_view utf8, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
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
