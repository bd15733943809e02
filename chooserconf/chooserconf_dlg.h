#pragma once
// The one dialog of Chooserconf: the spot-search server host and the account stored beside it
// in "SpotPickList.config".
#include <tinyxml2.h>

#include "afxwin.h"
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
    bool SaveConfiguration();

    CEdit m_server;
    CEdit m_user;
    CEdit m_password;
    CEdit m_domain;
    tinyxml2::XMLDocument m_document{true, tinyxml2::PRESERVE_WHITESPACE};
    HICON m_hIcon;
};
