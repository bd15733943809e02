// Start-up of an MFC-shaped program that has no application object.
#include "afxwin.h"
#include "ui_platform.h"
#include "winprocess.h"

BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The application name stays the program's base name (the platform's default).
    platform::TreatBrokenConnectionsAsErrors();
    // FALSE when the display named cannot be opened (the driver said why): the program's windows
    // could not be shown.
    return platform::StartDisplayDriver() || !platform::DisplayUnavailable() ? TRUE : FALSE;
}

void AfxWinTerm() { platform::StopDisplayDriver(); }
