// The dialog and icon resources of Chooserconf.
#include "dialog_template.h"
#include "resource.h"

namespace {

// Style shared by every edit: visible, bordered, reachable by Tab, and scrolling sideways so text
// longer than the box can be typed.
constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Each label starts a new group of controls.
constexpr DWORD kLabel = WS_VISIBLE | WS_GROUP | SS_LEFT;

// A namespace-scope object, so its lambda runs once when the object is constructed, registering
// the dialog template and the icon.
const platform::ResourceRegistration registration([] {
    // The template's id is CChooserconfDlg::IDD, and its edit ids are the ones DoDataExchange
    // binds; IDOK reaches OnBnClickedOk.
    platform::RegisterDialogTemplate(
        nullptr, IDD_CHOOSERCONF_DIALOG,
        platform::DialogTemplate{
            u"Chooserconf", DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_APPWINDOW, 0, 0, 321, 105,
            u"MS Shell Dlg", 8,
            {
                {IDC_STATIC_SERVER, u"Static", u"String Search Server:", kLabel, 0, 7, 10, 70, 8},
                {IDC_EDIT_SERVER, u"Edit", u"", kEdit, 0, 82, 6, 232, 14},
                {IDC_STATIC_USER, u"Static", u"Windows User:", kLabel, 0, 7, 29, 49, 8},
                {IDC_EDIT_USER, u"Edit", u"", kEdit, 0, 82, 26, 232, 14},
                {IDC_STATIC_PASSWORD, u"Static", u"Windows Password:", kLabel, 0, 7, 49, 65, 8},
                // The password is masked: it never shows in clear.
                {IDC_EDIT_PASSWORD, u"Edit", u"", kEdit | ES_PASSWORD, 0, 82, 45, 232, 14},
                {IDC_STATIC_DOMAIN, u"Static", u"Domain:", kLabel, 0, 6, 68, 27, 8},
                {IDC_EDIT_DOMAIN, u"Edit", u"", kEdit, 0, 81, 64, 232, 14},
                {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 209, 84, 50, 14},
                {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 264, 84, 50, 14},
            }});
    // The icon the dialog's constructor loads for its title bar and minimized window.
    platform::RegisterIcon(nullptr, IDR_MAINFRAME);
});

}  // namespace
