// Dialog template of the review setup.
#include "dialog_template.h"
#include "logdesk/dialogs/ReviewWhatDlg.h"

namespace {

// The & in a label's text moves focus to the next control in tab order, here the combo box after
// it.
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// Auto check boxes toggle themselves on click, so the dialog's handlers read the new state with
// IsDlgButtonChecked.
constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// Only Programming carries WS_GROUP and WS_TABSTOP. The Media Set label's WS_GROUP ends the group,
// so the three radios form one group for arrow keys and auto-clearing.
constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
// Drop-down lists allow choosing only from the list. Their height of 100 is the open list, not the
// closed box.
constexpr DWORD kDropList = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

const platform::ResourceRegistration registration([] {
    // The type radios form the top row, then the three combos and the row limit, then three rows
    // of paired check boxes, with OK and Cancel at the bottom. ES_NUMBER limits the row-limit edit
    // to digits, and 0 means no limit.
    platform::RegisterDialogTemplate(
        nullptr, IDD_REVIEW_WHAT,
        platform::DialogTemplate{
            u"Review?", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 262, 196, u"MS Sans Serif", 8,
            {
                {IDC_REVIEW_PROGRAMMING, u"Button", u"&Programming", kRadio | WS_GROUP | WS_TABSTOP, 0, 10, 8, 60, 10},
                {IDC_REVIEW_SPOTS, u"Button", u"&Spots", kRadio, 0, 80, 8, 50, 10},
                {IDC_REVIEW_JUNK, u"Button", u"&Junk", kRadio, 0, 140, 8, 50, 10},
                {-1, u"Static", u"Me&dia Set", kLabel | WS_GROUP, 0, 10, 26, 60, 8},
                {IDC_REVIEW_MEDIA_SET, u"ComboBox", u"", kDropList, 0, 80, 24, 172, 100},
                {-1, u"Static", u"&Format", kLabel, 0, 10, 44, 60, 8},
                {IDC_REVIEW_FORMAT, u"ComboBox", u"", kDropList, 0, 80, 42, 172, 100},
                {-1, u"Static", u"&Market", kLabel, 0, 10, 62, 60, 8},
                {IDC_REVIEW_MARKET, u"ComboBox", u"", kDropList, 0, 80, 60, 172, 100},
                {-1, u"Static", u"Maximum &Rows Returned:", kLabel, 0, 10, 82, 96, 8},
                {IDC_REVIEW_MAX_ROWS, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 0, 108,
                 80, 40, 12},
                {-1, u"Static", u"(Enter 0 to get all rows.)", kLabel, 0, 152, 82, 100, 8},
                {IDC_REVIEW_EXCLUDE_NO_AUDIO, u"Button", u"&Exclude items without audio", kCheck, 0, 10, 100, 120, 10},
                {IDC_REVIEW_INCLUDE_REVIEWED, u"Button", u"&Include title reviewed with audio", kCheck, 0, 132, 100, 124, 10},
                {IDC_REVIEW_MULTIMODE, u"Button", u"M&ultimode", kCheck, 0, 10, 116, 120, 10},
                {IDC_REVIEW_VERIFY_VERIFIER, u"Button", u"&Verify Verifier", kCheck, 0, 132, 116, 120, 10},
                {IDC_REVIEW_NEWEST_FIRST, u"Button", u"&Newest titles first", kCheck, 0, 10, 132, 120, 10},
                {IDC_REVIEW_VERIFY_AI, u"Button", u"Verify AI", kCheck, 0, 132, 132, 120, 10},
                {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 74, 170, 50, 16},
                {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 138, 170, 50, 16},
            }});
});

}  // namespace
