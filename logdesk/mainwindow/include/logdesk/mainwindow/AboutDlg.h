#pragma once
// The about box of the system menu: the product's name and version and its notice.
#include "afxwin.h"
#include "logdesk/resources/resource.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    enum { IDD = IDD_ABOUTBOX };
    const CStringW& VersionLine() const { return m_versionLine; }
    const CStringW& NoticeLine() const { return m_noticeLine; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    CStringW m_versionLine;
    CStringW m_noticeLine;
};

// The dialog in which the reviewer types an item identifier (STID) to search for.
class CStidReviewDlg : public CDialog {
public:
    explicit CStidReviewDlg(CWnd* parent = nullptr);
    enum { IDD = IDD_STID_REVIEW };
    int m_stid = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
