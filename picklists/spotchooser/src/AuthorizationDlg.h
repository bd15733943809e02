#pragma once
// CAuthorizationDlg: when the reviewer may not create spot titles, another user who may enters
// a user name and password here, checked with the spot service, and may complete the note.
#include <string>

#include "DialogResources.h"
#include "WebServiceProxy.h"
#include "atlwin.h"

namespace spotchooser {

inline constexpr char16_t kNotAuthorizedText[] =
    u"The User Name and Password provided are not credentials for a user authorized to create spot titles.";

// Whether a user record read for the entered credentials grants spot title creation: a real
// user (id above 0) whose right reads "true" as the service writes a granted right.
bool GrantsSpotTitleCreation(IXMLDOMNode* userRecord);

class CAuthorizationDlg : public CDialogImpl<CAuthorizationDlg> {
public:
    enum { IDD = IDD_AUTHORIZATION };

    // The dialog calls the service through its own copy of the caller's client.
    CAuthorizationDlg(bool showNote, std::u16string note, const WebServiceProxy& service)
        : m_showNote(showNote), m_note(std::move(note)), m_service(service) {}

    const std::u16string& Note() const { return m_note; }

    BEGIN_MSG_MAP(CAuthorizationDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
    COMMAND_ID_HANDLER(IDC_AUTH_NOTE, OnInputChanged)
    COMMAND_ID_HANDLER(IDC_AUTH_USER, OnInputChanged)
    COMMAND_ID_HANDLER(IDC_AUTH_PASSWORD, OnInputChanged)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnOK(WORD, WORD, HWND, BOOL&);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
    LRESULT OnInputChanged(WORD, WORD, HWND, BOOL&);
    void ApplyOkRule();
    bool CredentialsGrantTitleCreation(const std::u16string& user, const std::u16string& password);

    bool m_showNote;
    std::u16string m_note;
    WebServiceProxy m_service;
};

}  // namespace spotchooser
