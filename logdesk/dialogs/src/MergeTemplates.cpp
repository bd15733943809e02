// Dialog templates of the merge dialogs.
#include "dialog_template.h"
#include "logdesk/dialogs/MergeDialogs.h"

namespace {

// Modal popup style; DS_SETFONT makes the font named in each template apply, and coordinates are
// in dialog units of that font.
constexpr DWORD kModal = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Report view with a single selection that stays visible when the list loses focus;
// SelectedCandidate relies on at most one selected item.
constexpr DWORD kList = WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// Auto radio buttons; the WS_GROUP on Delete starts the group that DDX_Radio reads, and the next
// WS_GROUP control ends it.
constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;

// Both templates are registered through one namespace-scope registration object built with this
// lambda.
const platform::ResourceRegistration registration([] {
    // The caption is empty because OnInitDialog sets it by mode. Keep NF carries WS_GROUP, which
    // closes the radio group.
    platform::RegisterDialogTemplate(
        nullptr, IDD_MERGE_MUSIC_TITLES,
        platform::DialogTemplate{u"", kModal, 0, 0, 0, 400, 250, u"MS Sans Serif", 8,
                                 {
                                     {IDC_MERGE_CANDIDATES, WC_LISTVIEWW, u"", kList, 0, 7, 7, 386, 110},
                                     {IDC_MERGE_DELETE, u"Button", u"Delete", kRadio | WS_GROUP | WS_TABSTOP, 0, 7, 122, 60, 10},
                                     {IDC_MERGE_DONT_DELETE, u"Button", u"Don't Delete above titles and replace with:", kRadio,
                                      0, 70, 122, 200, 10},
                                     {IDC_MERGE_KEEP_NF, u"Button", u"Keep Selected NF Strings", kButton | WS_GROUP, 0, 7, 138,
                                      110, 14},
                                     {IDC_MERGE_NF_LIST, WC_LISTVIEWW, u"", kList, 0, 7, 154, 386, 26},
                                     {IDC_MERGE_KEEP_HL, u"Button", u"Keep Selected HL Strings", kButton, 0, 7, 184, 110, 14},
                                     {IDC_MERGE_HL_LIST, WC_LISTVIEWW, u"", kList, 0, 7, 200, 386, 26},
                                     {IDOK, u"Button", u"OK", kButton, 0, 286, 230, 50, 14},
                                     {IDCANCEL, u"Button", u"Cancel", kButton, 0, 343, 230, 50, 14},
                                 }});
    // The master list is disabled and without a tab stop, so it only displays; the WS_GROUP on OK
    // closes the radio group.
    platform::RegisterDialogTemplate(
        nullptr, IDD_MERGE_SPOT_TITLES,
        platform::DialogTemplate{u"Spots Merge Dialog", kModal, 0, 0, 0, 400, 200, u"MS Sans Serif", 8,
                                 {
                                     {IDC_MERGE_CANDIDATES, WC_LISTVIEWW, u"", kList, 0, 7, 7, 386, 110},
                                     {-1, u"Static", u"Double-click a record from above to make it the master record shown below.",
                                      WS_VISIBLE | SS_LEFT, 0, 7, 122, 386, 8},
                                     {IDC_MERGE_DELETE, u"Button", u"Delete", kRadio | WS_GROUP | WS_TABSTOP, 0, 7, 136, 60, 10},
                                     {IDC_MERGE_DONT_DELETE, u"Button", u"Don't Delete above titles and replace with:", kRadio,
                                      0, 70, 136, 200, 10},
                                     {IDC_MERGE_MASTER, WC_LISTVIEWW, u"", (kList & ~WS_TABSTOP) | WS_DISABLED | WS_GROUP, 0, 7,
                                      150, 386, 26},
                                     {IDOK, u"Button", u"OK", kButton | WS_GROUP, 0, 286, 180, 50, 14},
                                     {IDCANCEL, u"Button", u"Cancel", kButton, 0, 343, 180, 50, 14},
                                 }});
});

}  // namespace
