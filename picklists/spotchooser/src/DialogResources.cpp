/*
 * Builds the in-memory dialog templates of the spot dialogs and registers them, with one string,
 * under the module that holds this code, once per process. Each builder returns a
 * platform::DialogTemplate: a caption, a window style, a size, a font and point size, then the
 * controls, each with its id, window class, text, style and x, y, width and height.
 * RegisterSpotDialogTemplates must run before any of these dialogs is created by its IDD, because
 * the dialog classes look their templates up by those ids.
 */
#include "DialogResources.h"

#include "commctrl.h"
#include "dialog_template.h"
#include "winprocess.h"

namespace spotchooser {
namespace {

// The resizable and fixed frames differ only in WS_THICKFRAME; DS_SETFONT makes the dialog manager
// use the template's face name and point size instead of the system font.
constexpr DWORD kResizable = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD kFixed = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// ES_WANTRETURN lets Enter insert a line break in the note instead of pressing the dialog's
// default button.
constexpr DWORD kNoteEdit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
// Labels the code never addresses by id, so several controls in one template may share it.
constexpr int kStatic = -1;

// A single-select report list with OK as the default button; LVS_SHOWSELALWAYS keeps the chosen
// row highlighted while focus sits on the buttons.
platform::DialogTemplate Selection() {
    return {u"Please select from the list below", kResizable, 0, 0, 0, 413, 106, u"Arial", 8,
            {
                {IDC_SELECTION_LIST, u"SysListView32", u"",
                 WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 7, 7, 340, 92},
                {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 356, 7, 50, 14},
                {IDCANCEL, u"Button", u"Cancel", kButton, 0, 356, 25, 50, 14},
            }};
}

// The note edit fills most of the dialog, with Save and Cancel to its right and a fixed hint line
// below it.
platform::DialogTemplate AccountNotes() {
    return {u"Account Notes", kResizable, 0, 0, 0, 300, 160, u"MS Sans Serif", 10,
            {
                {IDC_NOTES_EDIT, u"Edit", u"", kNoteEdit, 0, 7, 7, 230, 120},
                {IDC_NOTES_SAVE, u"Button", u"&Save", kButton, 0, 243, 7, 50, 14},
                {IDCANCEL, u"Button", u"&Cancel", kButton, 0, 243, 25, 50, 14},
                {kStatic, u"Static", u"Note: Account Note will be saved when picklist is closed through the OK button.",
                 WS_VISIBLE, 0, 7, 133, 286, 20},
            }};
}

// The caption is empty and the frame fixed; ES_PASSWORD masks the typed password, and only the
// notes label and edit among the texts carry ids of their own.
platform::DialogTemplate Authorization() {
    return {u"", kFixed, 0, 0, 0, 260, 200, u"MS Sans Serif", 10,
            {
                {kStatic, u"Static",
                 u"Elevated authorization required.\n\nPlease provide an authorized user's credentials below.", WS_VISIBLE,
                 0, 7, 7, 246, 30},
                {kStatic, u"Static", u"User Name", WS_VISIBLE, 0, 7, 44, 60, 10},
                {IDC_AUTH_USER, u"Edit", u"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 70, 42, 183, 13},
                {kStatic, u"Static", u"Password", WS_VISIBLE, 0, 7, 62, 60, 10},
                {IDC_AUTH_PASSWORD, u"Edit", u"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, 0,
                 70, 60, 183, 13},
                {IDC_AUTH_NOTE_LABEL, u"Static", u"Account Notes", WS_VISIBLE, 0, 7, 80, 100, 10},
                {IDC_AUTH_NOTE, u"Edit", u"", kNoteEdit, 0, 7, 92, 246, 80},
                {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 149, 179, 50, 14},
                {IDCANCEL, u"Button", u"Cancel", kButton, 0, 203, 179, 50, 14},
            }};
}

// Shares the upper layout and its control ids with PickList (look-for box, match list, account,
// parent and class edits, AutoMatch, the two time labels); only the bottom row of buttons differs.
platform::DialogTemplate UnknownElement() {
    constexpr DWORD edit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    return {u"Select Spot", kFixed, 0, 0, 0, 401, 276, u"MS Sans Serif", 10,
            {
                {IDC_LOOK_FOR_LABEL, u"Static", u"Look for:", WS_VISIBLE, 0, 7, 9, 40, 8},
                {IDC_LOOK_FOR, u"Edit", u"", edit, 0, 50, 7, 220, 13},
                {IDC_MATCH_COUNT, u"Static", u"", WS_VISIBLE, 0, 276, 9, 118, 8},
                {IDC_MATCH_LIST, u"SysListView32", u"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                 0, 7, 24, 387, 120},
                {IDC_ACCOUNT_LABEL, u"Static", u"&Account:", WS_VISIBLE, 0, 7, 153, 40, 8},
                {IDC_ACCOUNT, u"Edit", u"", edit, 0, 50, 151, 220, 13},
                {IDC_PARENT_LABEL, u"Static", u"&Parent:", WS_VISIBLE, 0, 7, 170, 40, 8},
                {IDC_PARENT, u"Edit", u"", edit, 0, 50, 168, 220, 13},
                {IDC_CLASS_LABEL, u"Static", u"C&lass:", WS_VISIBLE, 0, 7, 187, 40, 8},
                {IDC_CLASS, u"Edit", u"", edit, 0, 50, 185, 220, 13},
                {IDC_UNKNOWN_TITLING_STATE, u"Static", u"Static", WS_VISIBLE, 0, 50, 203, 120, 10},
                {IDC_AUTOMATCH, u"Button", u"A&utoMatch", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 180, 203, 90, 10},
                {IDC_BROADCAST_TIME, u"Static", u"Element Time", WS_VISIBLE | SS_RIGHT, 0, 280, 153, 114, 8},
                {IDC_ELEMENT_TIME, u"Static", u"Broadcast Time", WS_VISIBLE | SS_RIGHT, 0, 280, 170, 114, 8},
                {IDC_OK_WITH_FP, u"Button", u"OK: Create &FP", kButton, 0, 7, 240, 70, 14},
                {IDC_OK_WITHOUT_FP, u"Button", u"OK: &Without FP", kButton, 0, 83, 240, 70, 14},
                {IDC_JUNK, u"Button", u"&Junk", kButton, 0, 180, 240, 50, 14},
                {IDC_MUSIC, u"Button", u"&Music", kButton, 0, 236, 240, 50, 14},
                {IDCANCEL, u"Button", u"&Skip", kButton, 0, 344, 240, 50, 14},
            }};
}

// Keep and Change are owner-drawn, so they appear only through the dialog's WM_DRAWITEM handler;
// Create New Title has no WS_VISIBLE and starts hidden, and the Add Research caption may be
// replaced from IDS_RESEARCH when the dialog opens.
platform::DialogTemplate PickList() {
    constexpr DWORD edit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    constexpr DWORD ownerDrawn = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
    return {u"Select Spot", kFixed, 0, 0, 0, 401, 276, u"MS Sans Serif", 10,
            {
                {IDC_LOOK_FOR_LABEL, u"Static", u"Look for:", WS_VISIBLE, 0, 7, 9, 40, 8},
                {IDC_LOOK_FOR, u"Edit", u"", edit, 0, 50, 7, 220, 13},
                {IDC_MATCH_COUNT, u"Static", u"", WS_VISIBLE, 0, 276, 9, 118, 8},
                {IDC_MATCH_LIST, u"SysListView32", u"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                 0, 7, 24, 387, 120},
                {IDC_ACCOUNT_LABEL, u"Static", u"&Account:", WS_VISIBLE, 0, 7, 153, 40, 8},
                {IDC_ACCOUNT, u"Edit", u"", edit, 0, 50, 151, 220, 13},
                {IDC_PARENT_LABEL, u"Static", u"&Parent:", WS_VISIBLE, 0, 7, 170, 40, 8},
                {IDC_PARENT, u"Edit", u"", edit, 0, 50, 168, 220, 13},
                {IDC_CLASS_LABEL, u"Static", u"C&lass:", WS_VISIBLE, 0, 7, 187, 40, 8},
                {IDC_CLASS, u"Edit", u"", edit, 0, 50, 185, 220, 13},
                {IDC_TITLE_STATE, u"Static", u"Static", WS_VISIBLE, 0, 50, 203, 120, 10},
                {IDC_AUTOMATCH, u"Button", u"A&utoMatch", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 180, 203, 90, 10},
                {IDC_BROADCAST_TIME, u"Static", u"Element Time", WS_VISIBLE | SS_RIGHT, 0, 280, 153, 114, 8},
                {IDC_ELEMENT_TIME, u"Static", u"Broadcast Time", WS_VISIBLE | SS_RIGHT, 0, 280, 170, 114, 8},
                {IDC_ADD_RESEARCH, u"Button", u"Add &Research", kButton, 0, 280, 185, 114, 14},
                {IDC_KEEP, u"Button", u"Keep", ownerDrawn, 0, 7, 218, 190, 16},
                {IDC_CHANGE, u"Button", u"Change", ownerDrawn, 0, 204, 218, 190, 16},
                {IDC_PICK_OK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 240, 50, 14},
                {IDC_JUNK, u"Button", u"&Junk", kButton, 0, 63, 240, 50, 14},
                {IDC_MUSIC, u"Button", u"&Music", kButton, 0, 119, 240, 50, 14},
                {IDC_GO_BACK, u"Button", u"Go &Back", kButton, 0, 288, 240, 50, 14},
                {IDCANCEL, u"Button", u"&Skip", kButton, 0, 344, 240, 50, 14},
                {IDC_PLAYBACK_HINT, u"Static", u"Use Ctrl+End to hear the end of this audio.", WS_VISIBLE, 0, 7, 259, 280, 8},
                {IDC_CREATE_NEW_TITLE, u"Button", u"Create New Title", WS_TABSTOP | BS_PUSHBUTTON, 0, 175, 240, 70, 14},
            }};
}

}  // namespace

// The function-local static is initialised exactly once, thread-safely under C++11 rules, so later
// calls register nothing again. The address of a static inside this module identifies the module
// holding this code, so the templates land in that module's resource tables even when the code is
// linked into a library rather than the executable.
void RegisterSpotDialogTemplates() {
    static const bool done = [] {
        static const int anchor = 0;
        const auto module = reinterpret_cast<HINSTANCE>(platform::ModuleFromAddress(&anchor));
        platform::RegisterDialogTemplate(module, IDD_UNKNOWN_ELEMENT, UnknownElement());
        platform::RegisterDialogTemplate(module, IDD_PICK_LIST, PickList());
        platform::RegisterString(module, IDS_RESEARCH, u"&Research");
        platform::RegisterDialogTemplate(module, IDD_SELECTION, Selection());
        platform::RegisterDialogTemplate(module, IDD_ACCOUNT_NOTES, AccountNotes());
        platform::RegisterDialogTemplate(module, IDD_AUTHORIZATION, Authorization());
        return true;
    }();
    (void)done;
}

}  // namespace spotchooser
