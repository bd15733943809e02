#pragma once
// The one dialog of Chooserconf: the spot-search server host and the account stored beside it
// in "SpotPickList.config".
#include <tinyxml2.h>

#include <optional>
#include <string>

#include "afxwin.h"
#include "config_file.h"
#include "resource.h"

class CChooserconfDlg : public CDialog {
public:
    explicit CChooserconfDlg(CWnd* parent = nullptr);
    enum { IDD = IDD_CHOOSERCONF_DIALOG };

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnBnClickedOk();
    DECLARE_MESSAGE_MAP()

private:
    void PrepareFolder();
    void LoadConfiguration();
    void ShowValues();
    // Not sealed, or how the file's replacement went.
    struct SaveResult {
        bool sealed = false;
        chooserconf::SaveOutcome outcome = chooserconf::SaveOutcome::NotWritten;
    };
    // Seals the password and writes the file whole; *error says why where either failed.
    SaveResult SaveConfiguration(DWORD* error);

    CEdit m_server;
    CEdit m_user;
    CEdit m_password;
    CEdit m_domain;
    tinyxml2::XMLDocument m_document{true, tinyxml2::PRESERVE_WHITESPACE};
    // A stored password in the sealed form that cannot be unsealed here: written back as it was
    // while the password edit stays empty and untouched.
    std::optional<std::string> m_unreadablePassword;
    HICON m_hIcon;
};
