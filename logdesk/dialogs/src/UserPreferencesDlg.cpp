/*
 * A password-change dialog. It shows the user's name and the password rules, and it enables Accept
 * only while the old password matches, the new one is not empty and its confirmation matches.
 * Every edit in any of the three fields reruns that check through OnEntryChange. Accept then
 * applies BrokenPasswordRule, and only a password that passes is stored in m_newPassword before
 * the dialog closes with IDOK.
 */
#include "logdesk/dialogs/UserPreferencesDlg.h"

#include <string>

#include "logdesk/dialogs/PasswordRules.h"

namespace {

// Copies the characters up to the terminating null into a std::u16string, the string type
// BrokenPasswordRule takes.
std::u16string Text(const CStringW& text) { return std::u16string(text.GetString()); }

}  // namespace

UserPreferencesDlg::UserPreferencesDlg(const CStringW& userName, const CStringW& firstName, const CStringW& lastName,
                                       const CStringW& currentPassword, CWnd* parent)
    : CDialog(IDD_USER_PREFERENCES, parent),
      m_userName(userName),
      m_firstName(firstName),
      m_lastName(lastName),
      m_currentPassword(currentPassword) {}

BEGIN_MESSAGE_MAP(UserPreferencesDlg, CDialog)
ON_EN_CHANGE(IDC_PREFS_CURRENT_PASSWORD, &UserPreferencesDlg::OnEntryChange)
ON_EN_CHANGE(IDC_PREFS_NEW_PASSWORD, &UserPreferencesDlg::OnEntryChange)
ON_EN_CHANGE(IDC_PREFS_CONFIRM_PASSWORD, &UserPreferencesDlg::OnEntryChange)
ON_BN_CLICKED(IDC_PREFS_ACCEPT, &UserPreferencesDlg::OnAccept)
END_MESSAGE_MAP()

BOOL UserPreferencesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemTextW(IDC_PREFS_NAME, (m_firstName + u" " + m_lastName).GetString());
    SetDlgItemTextW(IDC_PREFS_MESSAGE, u"");
    SetDlgItemTextW(IDC_PREFS_RULES,
                    u"Password Requirements: Passwords may not contain your username, first or last name.\r\n"
                    u"Passwords must contain 3 out of 4:\r\n"
                    u"\u2022 Uppercase letters\r\n"
                    u"\u2022 Lowercase letters\r\n"
                    u"\u2022 Numbers\r\n"
                    u"\u2022 Special characters(such as $ % & * @ !#    + = )\r\n"
                    u"\r\n"
                    u"Password length must be 8 characters or longer.");
    return TRUE;
}

// The entry is trimmed at both ends, so leading or trailing blanks never count toward a match or
// toward the password. A missing control reads as empty.
CStringW UserPreferencesDlg::Entry(int id) const {
    CStringW text;
    if (CWnd* edit = GetDlgItem(id)) edit->GetWindowTextW(text);
    text.Trim();
    return text;
}

void UserPreferencesDlg::OnEntryChange() {
    const CStringW current = Entry(IDC_PREFS_CURRENT_PASSWORD);
    const CStringW fresh = Entry(IDC_PREFS_NEW_PASSWORD);
    const CStringW confirmation = Entry(IDC_PREFS_CONFIRM_PASSWORD);
    const char16_t* message = u"";
    // The first failing check sets the message, so a wrong old password hides every other problem.
    // An empty message means all three checks passed.
    if (!(current == m_currentPassword)) message = u"Old password incorrect.";
    else if (fresh.IsEmpty()) message = u"New password empty.";
    else if (!(fresh == confirmation)) message = u"New passwords do not match.";
    // Accept is enabled exactly when no message is shown.
    SetDlgItemTextW(IDC_PREFS_MESSAGE, message);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PREFS_ACCEPT), *message == u'\0');
}

void UserPreferencesDlg::OnAccept() {
    const CStringW password = Entry(IDC_PREFS_NEW_PASSWORD);
    const std::u16string broken =
        logdesk::BrokenPasswordRule(Text(password), Text(m_userName), Text(m_firstName), Text(m_lastName));
    // The password rules are checked only here, not on each keystroke. On failure the dialog stays
    // open for another try.
    if (!broken.empty()) {
        ShowMessageBox(broken.c_str(), u"Password Error", MB_OK | MB_ICONERROR);
        return;  // the new password stays empty until one is accepted
    }
    // The trimmed text is stored, which is the same value that passed the rules.
    m_newPassword = password;
    EndDialog(IDOK);
}
