#pragma once
// Small helpers shared by the main window's source files (logdesk/mainwindow) and the
// collaborators here that show its boxes (the review list and titling): the string table, wide
// text, the time comparison and the usual error guard. They live here, the lower of the two.
#include <stdexcept>
#include <string>

#include "afxwin.h"
#include "comdef.h"
#include "logdesk/backend/Values.h"
#include "nfutil/com_error_text.h"
#include "oledatetime.h"

namespace logdesk::window {

using backend::Wide;

// A string of the window's string table.
inline CStringW LoadText(UINT id) {
    CStringW text;
    text.LoadString(id);
    return text;
}

// Two times are the same when both are null, or both valid and less than half a second apart.
inline bool SameTime(const COleDateTime& a, const COleDateTime& b) {
    if (a.GetStatus() != b.GetStatus()) return false;
    if (a.GetStatus() == COleDateTime::null) return true;
    if (a.GetStatus() != COleDateTime::valid) return false;
    const double apart = a.m_dt - b.m_dt;
    return apart < 5.787037037037037e-6 && apart > -5.787037037037037e-6;
}

// A failure whose box was shown where it happened: it ends the action without a second one.
class ReportedFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs `body` under the window's usual guard: a COM error shows its text under `caption`, a
// framework exception reports itself, anything else shows `otherText` under `otherCaption`.
template <class Body>
void Guarded(CWnd* window, const char16_t* caption, const char16_t* otherText, const char16_t* otherCaption, Body&& body) {
    try {
        body();
    } catch (const ReportedFailure&) {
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
