// AtlReportError: error information with the class's ProgID as its source.
#include <string>

#include "atlcomcli.h"
#include "objbase.h"
#include "utf.h"

namespace {

// The ProgID registered for the class, else its "{CLSID}" text.
std::u16string SourceOf(const CLSID& clsid) {
    LPOLESTR progId = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId)) && progId) {
        std::u16string text(progId);
        CoTaskMemFree(progId);
        return text;
    }
    OLECHAR guid[40] = {};
    if (StringFromGUID2(clsid, guid, 40) > 0) return guid;
    return {};
}

}  // namespace

HRESULT AtlReportError(const CLSID& clsid, LPCOLESTR lpszDesc, const IID& iid, HRESULT hRes) {
    if (hRes == 0) hRes = DISP_E_EXCEPTION;
    try {
        ICreateErrorInfo* create = nullptr;
        if (FAILED(CreateErrorInfo(&create))) return hRes;
        std::u16string source = SourceOf(clsid);
        std::u16string description(lpszDesc ? lpszDesc : u"");
        create->SetGUID(iid);
        create->SetSource(source.data());
        create->SetDescription(description.data());
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(__uuidof(IErrorInfo), reinterpret_cast<void**>(&info)))) {
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    } catch (...) {
        // Out of memory while building the texts: the failure itself is still reported.
    }
    return hRes;
}

HRESULT AtlReportError(const CLSID& clsid, LPCSTR lpszDesc, const IID& iid, HRESULT hRes) {
    try {
        const std::u16string wide = platform::Utf8ToUtf16(lpszDesc ? lpszDesc : "");
        return AtlReportError(clsid, wide.c_str(), iid, hRes);
    } catch (...) {
        return hRes == 0 ? DISP_E_EXCEPTION : hRes;
    }
}
