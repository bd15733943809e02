#pragma once
// Small helpers the main window's source files share.
#include <string>

#include "afxwin.h"
#include "comdef.h"
#include "logdesk/service/DataSetReader.h"
#include "logdesk/session/ServiceSession.h"
#include "nfutil/com_error_text.h"
#include "oledatetime.h"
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

// A string of the window's string table.
inline CStringW LoadText(UINT id) {
    CStringW text;
    text.LoadString(id);
    return text;
}

// A time as the service's requests carry it: "%m/%d/%Y %H:%M:%S"; "" for a null time and
// "Invalid DateTime" for an invalid one.
inline std::string ServiceTime(const COleDateTime& time) { return platform::Utf16ToUtf8(time.Format("%m/%d/%Y %H:%M:%S")); }
inline std::string ServiceTime(DATE time) { return ServiceTime(COleDateTime(time)); }

// The session endpoint as the stubs take it, and as the failure texts quote it.
inline const char* Endpoint() { return static_cast<const char*>(g_bstrEndpoint); }
inline std::string EndpointText() {
    const char* endpoint = Endpoint();
    return endpoint ? endpoint : "";
}

// Two times are the same when both are null, or both valid and less than half a second apart.
inline bool SameTime(const COleDateTime& a, const COleDateTime& b) {
    if (a.GetStatus() != b.GetStatus()) return false;
    if (a.GetStatus() == COleDateTime::null) return true;
    if (a.GetStatus() != COleDateTime::valid) return false;
    const double apart = a.m_dt - b.m_dt;
    return apart < 5.787037037037037e-6 && apart > -5.787037037037037e-6;
}

// Column readers of a data-set row: a missing column leaves the field as it was.
inline void ReadInt(const logdesk::service::DataSetRow& row, const char* column, int& field) {
    if (row.Find(column)) field = static_cast<int>(row.Long(column));
}
inline void ReadText(const logdesk::service::DataSetRow& row, const char* column, _bstr_t& field) {
    if (row.Find(column)) field = Bstr(row.Text(column).value_or(std::string()));
}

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
