#pragma once
// The password change: checks the three entries as they are typed and the password rules on
// OK, and hands the new password back. Sending it anywhere is the opener's work.
#include "afxwin.h"

#define IDD_USER_PREFERENCES 151

#define IDC_PREFS_CURRENT_PASSWORD 1127
#define IDC_PREFS_NEW_PASSWORD 4008
#define IDC_PREFS_CONFIRM_PASSWORD 4007
#define IDC_PREFS_ACCEPT 1129
#define IDC_PREFS_NAME 1128
#define IDC_PREFS_MESSAGE 1038
#define IDC_PREFS_RULES 1036

class UserPreferencesDlg : public CDialog {
public:
    UserPreferencesDlg(const CStringW& userName, const CStringW& firstName, const CStringW& lastName,
                       const CStringW& currentPassword, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    // Enter does not accept: only the OK button (1129) does.
    void OnOK() override {}

    // After IDOK: the accepted password, surrounding white space removed.
    CStringW m_newPassword;

protected:
    afx_msg void OnEntryChange();
    afx_msg void OnAccept();
    DECLARE_MESSAGE_MAP()

private:
    CStringW Entry(int id) const;

    CStringW m_userName;
    CStringW m_firstName;
    CStringW m_lastName;
    CStringW m_currentPassword;
};
