/*
 * Turns a COM error into readable text. It uses the source and description from the error info
 * when the error carries one, and otherwise the error's system message.
 */
#include "nfutil/com_error_text.h"

namespace nfutil {
namespace {

_bstr_t ReadText(IErrorInfo* info, HRESULT (STDMETHODCALLTYPE IErrorInfo::*read)(BSTR*)) {
    BSTR text = nullptr;
    // A failed read leaves only that part empty.
    if (FAILED((info->*read)(&text))) return _bstr_t(u"");
    return _bstr_t(text, false);  // takes ownership
}

}  // namespace

_bstr_t ComErrorText(const _com_error& error) {
    // The returned reference is released once both strings have been read.
    IErrorInfo* info = error.ErrorInfo();
    if (!info) {
        const char16_t* message = error.ErrorMessage();
        return _bstr_t(message ? message : u"");
    }
    _bstr_t text(u"Source: ");
    text += ReadText(info, &IErrorInfo::GetSource);
    text += u"; Description: ";
    text += ReadText(info, &IErrorInfo::GetDescription);
    info->Release();
    return text;
}

_bstr_t HResultText(HRESULT hr) { return ComErrorText(_com_error(hr)); }

}  // namespace nfutil
