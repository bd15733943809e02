/*
 * Checks whether entered credentials allow spot title creation. OK is enabled only while the user
 * name and password are non-empty, and the note too when it is shown; every command from those
 * three fields re-applies this rule. On OK, the dialog sends the credentials through its own copy
 * of the service client. The returned record must hold a user_id above 0 and an
 * EnableSpotTitleCreation of exactly "true". Any other answer, or any exception, shows the refusal
 * box and keeps the dialog open.
 */
#include "AuthorizationDlg.h"

#include "picklists/common/DialogText.h"
#include "picklists/common/ResultReaders.h"

namespace spotchooser {

bool GrantsSpotTitleCreation(IXMLDOMNode* userRecord) {
    _bstr_t id, right;
    // A missing user_id, or one whose leading integer is 0 or below, refuses.
    if (!picklists::NamedValue(userRecord, _bstr_t(u"user_id"), id) || picklists::LeadingInteger(id) <= 0) return false;
    // Only the service's own "true" grants: "False", "0" or an empty element must not.
    return picklists::NamedValue(userRecord, _bstr_t(u"EnableSpotTitleCreation"), right) && right == _bstr_t(u"true");
}

LRESULT CAuthorizationDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    HWND note = GetDlgItem(IDC_AUTH_NOTE);
    if (m_showNote) {
        ::SendMessageW(note, EM_LIMITTEXT, 0, 0);
        ::SetWindowTextW(note, picklists::NoteForEdit(m_note).c_str());
    } else {
        ::ShowWindow(note, SW_HIDE);
        ::ShowWindow(GetDlgItem(IDC_AUTH_NOTE_LABEL), SW_HIDE);
    }
    ApplyOkRule();
    return TRUE;
}

void CAuthorizationDlg::ApplyOkRule() {
    // For example, with the note shown but empty, OK stays disabled even when a user name and
    // password are filled in.
    bool enable = ::GetWindowTextLengthW(GetDlgItem(IDC_AUTH_USER)) > 0 &&
                  ::GetWindowTextLengthW(GetDlgItem(IDC_AUTH_PASSWORD)) > 0 &&
                  (!m_showNote || ::GetWindowTextLengthW(GetDlgItem(IDC_AUTH_NOTE)) > 0);
    ::EnableWindow(GetDlgItem(IDOK), enable);
}

LRESULT CAuthorizationDlg::OnInputChanged(WORD, WORD, HWND, BOOL&) {
    ApplyOkRule();
    return 0;
}

// Empty input refuses without calling the service.
bool CAuthorizationDlg::CredentialsGrantTitleCreation(const std::u16string& user, const std::u16string& password) {
    if (user.empty() || password.empty()) return false;
    try {
        XmlNodePtr record = m_service.get_user_info(_bstr_t(user.c_str()), _bstr_t(password.c_str()));
        return GrantsSpotTitleCreation(record);
    } catch (...) {
        return false;  // a failed check is a refusal
    }
}

LRESULT CAuthorizationDlg::OnOK(WORD, WORD, HWND, BOOL&) {
    std::u16string user = picklists::WindowText(GetDlgItem(IDC_AUTH_USER));
    std::u16string password = picklists::WindowText(GetDlgItem(IDC_AUTH_PASSWORD));
    // The note is read before the check, so a refused attempt still keeps the typed note in
    // m_note.
    if (m_showNote) m_note = picklists::WindowText(GetDlgItem(IDC_AUTH_NOTE));
    if (!CredentialsGrantTitleCreation(user, password)) {
        ::MessageBoxW(m_hWnd, kNotAuthorizedText, u"", MB_OK);
        // Returning without EndDialog keeps the dialog open for another attempt.
        return 0;
    }
    EndDialog(IDOK);
    return 0;
}

LRESULT CAuthorizationDlg::OnCancel(WORD, WORD, HWND, BOOL&) {
    EndDialog(IDCANCEL);
    return 0;
}

}  // namespace spotchooser
