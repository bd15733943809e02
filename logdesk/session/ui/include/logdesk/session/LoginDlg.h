#pragma once
// The login dialog: the service site from "Connections.xml", the user name and the password,
// and the values remembered for the next start under the user's WebService key. The remembered
// password is sealed with CryptProtectData, never kept in clear.
#include <string>
#include <utility>
#include <vector>

#include "afxwin.h"
#include "comutil.h"
#include "winreg.h"

#define IDD_LOGIN_DIALOG 208
#define IDC_SAVE_VALUES 4002
#define IDC_USER_NAME 4005
#define IDC_PASSWORD 4006
#define IDC_SERVICE_SITE 1130

class CLoginDlg : public CDialog {
public:
    CLoginDlg();
    enum { IDD = IDD_LOGIN_DIALOG };

    // After OK: the user name (trimmed), the password (as typed) and the chosen service site.
    _bstr_t UserName() const { return m_userName; }
    _bstr_t Password() const { return m_password; }
    _bstr_t ServiceSite() const { return m_serviceSite; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSiteChanged();
    afx_msg void OnTextChanged();
    DECLARE_MESSAGE_MAP()

private:
    struct Remembered {
        std::u16string userName;
        std::u16string password;
        std::u16string site;
    };
    Remembered ReadRemembered() const;
    void WriteRemembered(const std::u16string& user, const std::u16string& password, const std::u16string& site) const;
    void LoadConnections();
    void FillSites(const std::u16string& rememberedSite);
    void ApplyOkRule();
    int SelectedEntry() const;

    _bstr_t m_userName;
    _bstr_t m_password;
    _bstr_t m_serviceSite;
    HKEY m_registryRoot;
    std::u16string m_registryKey;
    std::vector<std::pair<std::u16string, std::u16string>> m_connections;  // (display name, service site)
    CEdit m_userEdit;
    CEdit m_passwordEdit;
    CButton m_saveValues;
    CComboBox m_sites;
};

namespace logdesk {
// Where "Connections.xml" is looked for: the user's configuration folder, then the installation's
// data folder (the program's folder); never the current directory. The first that exists, else
// the first.
std::u16string ConnectionsFilePath();
// Every place it is looked for, in that order.
std::vector<std::u16string> ConnectionsFileCandidates();
}  // namespace logdesk
