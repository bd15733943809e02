#include "chooserconf_app.h"

#include "chooserconf_dlg.h"

CChooserconfApp::CChooserconfApp() = default;

BOOL CChooserconfApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    CChooserconfDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // The program ends when the dialog closes, whichever button closed it.
    return FALSE;
}
