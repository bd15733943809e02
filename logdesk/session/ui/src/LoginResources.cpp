// Dialog resource 208: the login dialog.
#include "dialog_template.h"
#include "logdesk/session/LoginDlg.h"

namespace {

// The registration object is built with this lambda during static initialisation, and the dialog
// finds the template through IDD_LOGIN_DIALOG.
const platform::ResourceRegistration registration([] {
    constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    // The dialog is 283 by 170 dialog units, which the snapshot test checks in pixels. The order
    // of the WS_TABSTOP controls sets the tab order: user name, password, Save Values, OK, Cancel,
    // then the site combo. The combo's 62-unit height includes its drop-down list.
    platform::RegisterDialogTemplate(
        nullptr, IDD_LOGIN_DIALOG,
        platform::DialogTemplate{
            u"Web Service Login", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 283, 170,
            u"MS Shell Dlg", 8,
            {
                {IDC_STATIC, u"Static", u"User Name", WS_VISIBLE, 0, 20, 51, 54, 13},
                {IDC_USER_NAME, u"Edit", u"", kEdit, 0, 87, 48, 95, 13},
                {IDC_STATIC, u"Static", u"Password", WS_VISIBLE, 0, 22, 71, 54, 13},
                {IDC_PASSWORD, u"Edit", u"", kEdit | ES_PASSWORD, 0, 87, 70, 95, 13},
                {IDC_SAVE_VALUES, u"Button", u"Save Values", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 25, 100, 158, 13},
                {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 33, 131, 50, 14},
                {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 161, 131, 50, 14},
                {IDC_STATIC, u"Static", u"Service Site", WS_VISIBLE, 0, 19, 19, 40, 8},
                {IDC_SERVICE_SITE, u"ComboBox", u"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 0, 88, 17, 107, 62},
            }});
});

}  // namespace
