#pragma once
// The application object: COM, the one SOAP context, the login, the session, the main window,
// and the shut-down in the order the service session needs.
#include "afxwin.h"

class CLogdeskApp : public CWinApp {
public:
    CLogdeskApp();
    BOOL InitInstance() override;
};
