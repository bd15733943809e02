#pragma once
// Small helpers the main window's source files share.
#include <string>

#include "afxwin.h"
#include "comdef.h"
#include "nfutil/com_error_text.h"
#include "utf.h"

namespace logdesk::window {

inline std::u16string Wide(const std::string& text) { return platform::Utf8ToUtf16(text); }
inline std::u16string Wide(const _bstr_t& text) {
    const char16_t* wide = text;
    return wide ? wide : u"";
}
inline _bstr_t Bstr(const std::string& text) { return _bstr_t(Wide(text).c_str()); }

// The session values as a request's narrow texts.
inline char* Narrow(const _bstr_t& text) { return static_cast<char*>(text); }

// Runs `body` under the window's usual guard: a COM error shows its text under `caption`, a
// framework exception reports itself, anything else shows `otherText` under `otherCaption`.
template <class Body>
void Guarded(CWnd* window, const char16_t* caption, const char16_t* otherText, const char16_t* otherCaption, Body&& body) {
    try {
        body();
    } catch (const _com_error& error) {
        window->MessageBox(Wide(ComErrorText(error)).c_str(), caption, MB_OK | MB_ICONERROR);
    } catch (CException* e) {
        e->ReportError(MB_OK | MB_ICONERROR);
        e->Delete();
    } catch (...) {
        if (otherText) window->MessageBox(otherText, otherCaption, MB_OK | MB_ICONERROR);
    }
}

}  // namespace logdesk::window
