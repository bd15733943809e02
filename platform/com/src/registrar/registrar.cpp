// The registrar's entry: parse the whole script, then register or unregister it.
#include <new>

#include "oaidl.h"
#include "registrar.h"
#include "script.h"
#include "utf.h"

namespace {

// Leaves the failure's words in the thread's error info, where regsvr and the module's caller
// find them.
void ReportError(const std::u16string& text) {
    // If no error-info object can be made, the failure goes unreported. The texts are copied into
    // local strings because the setters take non-const pointers.
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create)) || !create) return;
    std::u16string source = u"Registrar";
    std::u16string description = text;
    create->SetSource(source.data());
    create->SetDescription(description.data());
    IErrorInfo* info = nullptr;
    // SetErrorInfo takes IErrorInfo, hence the QueryInterface. SetErrorInfo keeps its own
    // reference, so this one is released.
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info))) && info) {
        SetErrorInfo(0, info);
        info->Release();
    }
    create->Release();
}

// The whole script is parsed before anything is applied, so a script error writes nothing to the
// registry and yields DISP_E_EXCEPTION. A registry status is turned into an HRESULT, so
// ERROR_ACCESS_DENIED (5) becomes 0x80070005. On success errorText is cleared, so a caller never
// reads text from an earlier failure.
HRESULT Run(std::u16string_view script, bool doRegister, const std::vector<platform::RegistrarReplacement>& replacements,
            std::u16string* errorText) {
    std::u16string error;
    platform::com::ParsedScript parsed;
    HRESULT hr = S_OK;
    if (!platform::com::ParseScript(script, replacements, parsed, error)) {
        hr = DISP_E_EXCEPTION;
    } else {
        const LONG status = doRegister ? platform::com::RegisterScript(parsed, error)
                                       : platform::com::UnregisterScript(parsed, error);
        if (status != ERROR_SUCCESS) hr = HRESULT_FROM_WIN32(static_cast<std::uint32_t>(status));
    }
    if (FAILED(hr)) {
        ReportError(error);
        if (errorText) *errorText = error;
    } else if (errorText) {
        errorText->clear();
    }
    return hr;
}

}  // namespace

namespace platform {

PLATFORM_API HRESULT RunRegistrationScript(std::u16string_view script, bool doRegister,
                                           const std::vector<RegistrarReplacement>& replacements,
                                           std::u16string* errorText) {
    // No exception leaves the exported call: allocation failures become E_OUTOFMEMORY and anything
    // else becomes E_FAIL.
    try {
        return Run(script, doRegister, replacements, errorText);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

PLATFORM_API HRESULT RunRegistrationScript(std::string_view script, bool doRegister,
                                           const std::vector<RegistrarReplacement>& replacements,
                                           std::u16string* errorText) {
    try {
        // The UTF-8 conversion sits inside the try, so its exceptions are mapped the same way.
        return Run(Utf8ToUtf16(script), doRegister, replacements, errorText);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace platform
