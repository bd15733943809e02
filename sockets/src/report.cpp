/*
 * Publishes a text as the calling thread's COM error info, with the given interface id and, when
 * the registry has one, the class's ProgID as its source. It returns a nonzero HRESULT unchanged,
 * and any step that fails is skipped without notice.
 */
#include "report.h"

#include "atlbase.h"
#include "oaidl.h"
#include "objbase.h"
#include "utf.h"

namespace sockets {

HRESULT ReportError(const CLSID& clsid, const IID& iid, const std::string& text, HRESULT hr) {
    CComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(&create)) && create) {
        create->SetGUID(iid);
        LPOLESTR progId = nullptr;
        if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId)) && progId) {
            create->SetSource(progId);
            CoTaskMemFree(progId);
        }
        std::u16string description = platform::Utf8ToUtf16(text);
        create->SetDescription(description.data());
        CComQIPtr<IErrorInfo> info(create.p);
        if (info) SetErrorInfo(0, info);
    }
    return hr == 0 ? DISP_E_EXCEPTION : hr;
}

}  // namespace sockets
