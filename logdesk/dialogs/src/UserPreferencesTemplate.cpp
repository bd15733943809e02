// Dialog template of the password change.
#include "dialog_template.h"
#include "logdesk/dialogs/UserPreferencesDlg.h"

namespace {

// Labels take no WS_TABSTOP, so Tab moves only among the password edits and the two buttons.
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// ES_PASSWORD masks what is typed, and ES_AUTOHSCROLL lets a password longer than the 170-unit box
// still be entered.
constexpr DWORD kPassword = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL;

// The registration object sits at namespace scope, so it is built with the program's other static
// objects rather than on first use of the dialog.
const platform::ResourceRegistration registration([] {
    // Sizes are in dialog units under the 8-point font that DS_SETFONT names; the last four
    // numbers of each control read as x, y, width and height, and -1 marks controls never
    // addressed by id. OK starts WS_DISABLED, so it stays greyed until something enables it. The
    // message label starts with the text "Static", and the rules box is a read-only multiline edit
    // that scrolls vertically.
    platform::RegisterDialogTemplate(
        nullptr, IDD_USER_PREFERENCES,
        platform::DialogTemplate{
            u"User Preferences", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 401, 282,
            u"MS Shell Dlg", 8,
            {
                {-1, u"Static", u"User preferences for:", kLabel, 0, 14, 12, 372, 8},
                {IDC_PREFS_NAME, u"Static", u"username", WS_VISIBLE | SS_CENTER, 0, 14, 24, 372, 10},
                {-1, u"Static", u"Current Password", kLabel, 0, 60, 48, 90, 8},
                {IDC_PREFS_CURRENT_PASSWORD, u"Edit", u"", kPassword, 0, 160, 46, 170, 14},
                {-1, u"Static", u"New Password", kLabel, 0, 60, 68, 90, 8},
                {IDC_PREFS_NEW_PASSWORD, u"Edit", u"", kPassword, 0, 160, 66, 170, 14},
                {-1, u"Static", u"Confirm New Password", kLabel, 0, 60, 88, 90, 8},
                {IDC_PREFS_CONFIRM_PASSWORD, u"Edit", u"", kPassword, 0, 160, 86, 170, 14},
                {IDC_PREFS_MESSAGE, u"Static", u"Static", kLabel, 0, 60, 108, 270, 8},
                {IDC_PREFS_RULES, u"Edit", u"",
                 WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 60, 124, 270, 80},
                {-1, u"Static",
                 u"Note: After changing the password, all other open applications using the old password will no longer "
                 u"function, until the user closes them and opens them again with the new password.",
                 kLabel, 0, 60, 212, 270, 32},
                {IDC_PREFS_ACCEPT, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0, 140, 256, 50, 14},
                {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 210, 256, 50, 14},
            }});
});

}  // namespace
