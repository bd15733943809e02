#include "logdesk/mainwindow/AboutDlg.h"

#include <string>

#include "nfutil/version_strings.h"
#include "winmessage.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {
    std::u16string version, product, copyright;
    nfutil::FileVersionInfo info;
    info.GetString(nfutil::FileVersion, version);
    info.GetString(nfutil::ProductName, product);
    info.GetString(nfutil::LegalCopyright, copyright);
    DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>(product.c_str()), reinterpret_cast<DWORD_PTR>(version.c_str())};
    char16_t line[512] = {};
    // With ARGUMENT_ARRAY the arguments are read as DWORD_PTR slots, %1 the product and %2 the
    // version; the strings outlive the call. On a zero return m_versionLine is left untouched.
    if (::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, u"%1 Version %2", 0, 0, line, 512,
                         reinterpret_cast<va_list*>(arguments)) != 0)
        m_versionLine = line;
    m_noticeLine = copyright.c_str();
}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_ABOUT_VERSION, m_versionLine);
    DDX_Text(dx, IDC_ABOUT_NOTICE, m_noticeLine);
}

CStidReviewDlg::CStidReviewDlg(CWnd* parent) : CDialog(IDD_STID_REVIEW, parent) {}

void CStidReviewDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_STID_EDIT, m_stid);
}
