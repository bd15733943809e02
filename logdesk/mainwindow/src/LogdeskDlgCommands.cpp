// The commands that open other dialogs: Audit and User Preferences (Meta-Audit is with the row review).
#include "logdesk/review/ServiceCall.h"
#include "logdesk/backend/Account.h"
#include "logdesk/dialogs/AirPlayListDialog.h"
#include "logdesk/dialogs/UserPreferencesDlg.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/session/ErrorBox.h"
#include "logdesk/session/ServiceSession.h"

using logdesk::window::Wide;

void CLogdeskDlg::OnAudit() {
    ShowWaitBox(true);
    try {
        if (m_viewMode == logdesk::kViewModeDay && m_currentAirplay.sonitrak_id == 0) {
            MessageBox(u"It is not permitted to bring up the Audit dialog for sonitrak_id 0.", nullptr,
                       MB_OK | MB_ICONINFORMATION);
        } else if (m_viewMode == logdesk::kViewModeDay) {
            // Open for editing: a removal or move there is what the day is read again for. A row
            // played from it gets the window around its own start: its airplays lie on any day,
            // not only the one shown.
            CAirPlayListDialog list(AirPlayLinks(), m_currentAirplay.sonitrak_id, m_currentAirplay.title_id,
                                    m_currentAirplay.segment_type_id, true, false);
            if (list.DoModal() == IDOK) {
                // The item's airplays changed: the day shows them as they now are.
                m_dayView.Reload();
                m_dayList->Build();
            }
        } else if (m_viewMode == logdesk::kViewModeReviewList) {
            AuditReviewRow();
        } else if (m_viewMode == logdesk::kViewModeCleanup) {
            AuditCleanupRow();
        }
    } catch (const _com_error&) {
        MessageBox(u"Warning: Failed to get unreviewed list!", u"Database Error", MB_OK | MB_ICONERROR);
    } catch (CException* e) {
        e->ReportError(MB_OK | MB_ICONERROR);
        e->Delete();
    } catch (...) {
        MessageBox(u"Unknown error", u"Error", MB_OK | MB_ICONERROR);
    }
    ShowWaitBox(false);
}

void CLogdeskDlg::OnUserPreferences() {
    UserPreferencesDlg dialog(static_cast<const char16_t*>(g_bstrUserName),
                              static_cast<const char16_t*>(m_rights.firstname),
                              static_cast<const char16_t*>(m_rights.lastname),
                              static_cast<const char16_t*>(g_bstrPassword), this);
    if (dialog.DoModal() != IDOK) return;
    ApplyNewPassword(_bstr_t(dialog.m_newPassword.GetString()));
}

bool CLogdeskDlg::ApplyNewPassword(const _bstr_t& newPassword) {
    try {
        logdesk::backend::ChangeUserPassword(newPassword);
    } catch (const logdesk::backend::ShownCallError& failure) {
        logdesk::ShowErrorBox(Wide(std::string(failure.what()) + "\r\n").c_str());
        return false;
    }
    logdesk::ReplaceSessionPassword(newPassword);
    logdesk::SwallowExceptions([&] { m_titling.UsePassword(newPassword); });
    logdesk::SwallowExceptions([&] { m_dayView.SetPassword(newPassword); });
    return true;
}
