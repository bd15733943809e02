/*
 * Declares the MFC application object whose startup shows the configuration dialog.
 */
#pragma once
#include "afxwin.h"

class CChooserconfApp : public CWinApp {
public:
    CChooserconfApp();
    BOOL InitInstance() override;
};
