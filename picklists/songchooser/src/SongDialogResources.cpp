/*
 * Builds the song dialogs' templates in code and registers them, with one string, in the resource
 * tables of the module that holds this code, so the dialog classes can be created from their IDD
 * ids. Each builder gives a caption, a window style, a size in dialog units, a font and point
 * size, and one entry per control with its id, window class, text, style, position and size. Tab
 * order follows the order of the entries. RegisterSongDialogResources does the work once per
 * process.
 */
#include "SongDialogResources.h"

#include "commctrl.h"
#include "dialog_template.h"
#include "winprocess.h"

namespace songchooser {
namespace {

// DS_SETFONT makes Windows use each template's font name and size; the other flags give a modal
// frame with a caption and a close box.
constexpr DWORD kFixed = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// The thick frame lets the list and notes dialogs be resized.
constexpr DWORD kResizable = kFixed | WS_THICKFRAME;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kEdit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kLabel = WS_VISIBLE;
// Report view, one row selectable at a time, with the selection still shown when the list loses
// focus.
constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
// Labels that no code addresses share this id.
constexpr int kStatic = -1;

// The main song dialog: the unknown-element dialog's face (font, code, names, searches, labels)
// with a Format list beside the code, a Version row under the names and a row for the buttons
// only this dialog has.
platform::DialogTemplate PickList() {
    // OK is the default push button, so Enter sends command 1. CBS_SORT keeps the Format list in
    // text order whatever order items are added in, and its height of 80 includes the dropped-down
    // list. Keep and Change are owner-drawn, so their look comes from the dialog's WM_DRAWITEM
    // handler.
    return {u"Select Song", kFixed, 0, 0, 0, 280, 186, u"MS Sans Serif", 10,
            {
                {kStatic, u"Static", u"Code:", kLabel, 0, 5, 10, 22, 14},
                {IDC_CODE, u"Edit", u"", kEdit, 0, 35, 7, 40, 14},
                {IDC_FORMAT_LABEL, u"Static", u"For&mat", kLabel, 0, 90, 10, 26, 14},
                {IDC_FORMAT, u"ComboBox", u"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, 0, 118, 7,
                 156, 80},
                {IDC_UPPER_LABEL, u"Static", u"&Artist:", kLabel, 0, 5, 31, 28, 14},
                {IDC_UPPER_NAME, u"Edit", u"", kEdit, 0, 35, 29, 239, 14},
                {IDC_LOWER_LABEL, u"Static", u"&Title:", kLabel, 0, 5, 52, 28, 14},
                {IDC_LOWER_NAME, u"Edit", u"", kEdit, 0, 35, 51, 239, 14},
                {IDC_VERSION_LABEL, u"Static", u"Version:", kLabel, 0, 5, 73, 28, 14},
                {IDC_VERSION, u"Edit", u"", kEdit | ES_READONLY, 0, 35, 71, 239, 14},
                {IDC_AUTOMATCH, u"Button", u"A&utoMatch", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 82, 89, 44, 14},
                {IDC_ARTIST_CONTAINS, u"Button", u"A&rtist Contains", kButton, 0, 19, 108, 53, 14},
                {IDC_TITLE_CONTAINS, u"Button", u"T&itle Contains", kButton, 0, 82, 108, 53, 14},
                {IDC_SHOW_ALL_ARTISTS, u"Button", u"Show Al&l Artists", kButton, 0, 145, 108, 53, 14},
                {IDC_SHOW_ALL_TITLES, u"Button", u"Show All Titl&es", kButton, 0, 208, 108, 53, 14},
                {IDC_STATE, u"Static", u"Static", kLabel, 0, 19, 92, 58, 8},
                {IDC_BROADCAST_TIME, u"Static", u"Element Time", kLabel | SS_RIGHT, 0, 154, 92, 44, 8},
                {IDC_ELEMENT_TIME, u"Static", u"Broadcast Time", kLabel | SS_RIGHT, 0, 210, 92, 51, 8},
                {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 132, 46, 14},
                {IDC_JUNK, u"Button", u"&Junk", kButton, 0, 57, 132, 46, 14},
                {IDC_SPOT, u"Button", u"Sp&ot", kButton, 0, 107, 132, 46, 14},
                {IDC_SKIP_FOR_SESSION, u"Button", u"Skip &for Session", kButton, 0, 157, 132, 66, 14},
                {IDCANCEL, u"Button", u"&Skip", kButton, 0, 227, 132, 46, 14},
                {IDC_GO_BACK, u"Button", u"Go &Back", kButton, 0, 7, 150, 50, 14},
                {IDC_KEEP, u"Button", u"Keep", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 61, 150, 104, 14},
                {IDC_CHANGE, u"Button", u"Change", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 169, 150, 50, 14},
                {IDC_ADD_RESEARCH, u"Button", u"Add Research", kButton, 0, 223, 150, 50, 14},
                {IDC_VERSIONS, u"Button", u"&Versions", kButton, 0, 223, 168, 50, 14},
                {IDC_HINT, u"Static", u"Use Ctrl+End to hear the end of this audio.", kLabel, 0, 7, 171, 200, 8},
            }};
}

// A row list with OK and Cancel beside it.
platform::DialogTemplate SelectArtistTitle() {
    return {u"Please select from the list below", kResizable, 0, 0, 0, 413, 126, u"MS Sans Serif", 10,
            {
                {IDC_SELECTION_LIST, u"SysListView32", u"List1", kList, 0, 17, 13, 295, 66},
                {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 319, 6, 50, 14},
                {IDCANCEL, u"Button", u"Cancel", kButton, 0, 319, 23, 50, 14},
            }};
}

platform::DialogTemplate UnknownElement() {
    // The name edits use this style, which has neither the border nor the automatic horizontal
    // scroll of kEdit.
    constexpr DWORD name = WS_VISIBLE | WS_TABSTOP;
    // No button here is the default, so Enter still sends IDOK, which OnOK accepts only while OK:
    // Create FP is enabled. The AutoMatch box comes first, so it is first in tab order. Ids 216 to
    // 220 repeat numbers used in dialog 101; each id is looked up only within its own dialog.
    return {u"Select Song", kFixed, 0, 0, 0, 280, 141, u"MS Sans Serif", 10,
            {
                {IDC_AUTOMATCH, u"Button", u"A&utoMatch", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 82, 69, 44, 14},
                {kStatic, u"Static", u"Code:", kLabel, 0, 5, 10, 22, 14},
                {IDC_CODE, u"Edit", u"", kEdit, 0, 35, 7, 40, 14},
                {IDC_UPPER_LABEL, u"Static", u"&Artist:", kLabel, 0, 5, 31, 20, 14},
                {IDC_UPPER_NAME, u"Edit", u"", name, 0, 35, 29, 239, 14},
                {IDC_LOWER_LABEL, u"Static", u"&Title:", kLabel, 0, 5, 52, 20, 14},
                {IDC_LOWER_NAME, u"Edit", u"", name, 0, 35, 51, 239, 14},
                {IDC_ARTIST_CONTAINS, u"Button", u"A&rtist Contains", kButton, 0, 19, 88, 53, 14},
                {IDC_TITLE_CONTAINS, u"Button", u"T&itle Contains", kButton, 0, 82, 88, 53, 14},
                {IDC_SHOW_ALL_ARTISTS, u"Button", u"Show Al&l Artists", kButton, 0, 145, 88, 53, 14},
                {IDC_SHOW_ALL_TITLES, u"Button", u"Show All Titl&es", kButton, 0, 208, 88, 53, 14},
                {IDC_OK_CREATE_FP, u"Button", u"OK: Create &FP", kButton, 0, 7, 114, 50, 14},
                {IDC_OK_WITHOUT_FP, u"Button", u"OK: &Without FP", kButton, 0, 61, 114, 50, 14},
                {IDC_SPOT, u"Button", u"Sp&ot", kButton, 0, 169, 114, 50, 14},
                {IDC_JUNK, u"Button", u"&Junk", kButton, 0, 115, 114, 50, 14},
                {IDCANCEL, u"Button", u"&Skip", kButton, 0, 223, 114, 50, 14},
                {IDC_UNKNOWN_STATE, u"Static", u"Static", kLabel | WS_TABSTOP, 0, 19, 72, 58, 8},
                {IDC_UNKNOWN_BROADCAST_TIME, u"Static", u"Element Time", kLabel | WS_TABSTOP | SS_RIGHT, 0, 154, 72, 44, 8},
                {IDC_UNKNOWN_ELEMENT_TIME, u"Static", u"Broadcast Time", kLabel | WS_TABSTOP | SS_RIGHT, 0, 210, 72, 51, 8},
            }};
}

platform::DialogTemplate SongNotes() {
    // ES_WANTRETURN makes Enter start a new line in the note rather than press a button.
    return {u"Song Notes", kResizable, 0, 0, 0, 413, 228, u"MS Sans Serif", 10,
            {
                {IDC_NOTE_SAVE, u"Button", u"&Save", kButton, 0, 356, 7, 50, 14},
                {IDCANCEL, u"Button", u"&Cancel", kButton, 0, 356, 24, 50, 14},
                {IDC_NOTE, u"Edit", u"",
                 WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 16,
                 15, 337, 170},
                {kStatic, u"Static", u"Note: Song Note will be saved when picklist is closed through the OK button.",
                 kLabel | WS_TABSTOP, 0, 20, 210, 333, 14},
            }};
}

platform::DialogTemplate SelectChildVersion() {
    // Unlike the others, this dialog uses MS Shell Dlg at 8 points; Clear sits beside OK and
    // Cancel.
    return {u"Select Child Version", kResizable, 0, 0, 0, 505, 178, u"MS Shell Dlg", 8,
            {
                {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 395, 157, 50, 14},
                {IDCANCEL, u"Button", u"Cancel", kButton, 0, 448, 157, 50, 14},
                {IDC_SELECTION_LIST, u"SysListView32", u"", kList, 0, 23, 16, 467, 133},
                {IDC_CLEAR_VERSION, u"Button", u"Clear", kButton, 0, 338, 157, 50, 14},
            }};
}

}  // namespace

void RegisterSongDialogResources() {
    // A function-local static is initialised once, and C++ makes that initialisation thread-safe,
    // so however many times this is called the templates are registered only once.
    static const bool done = [] {
        static const int anchor = 0;
        // The address of anchor finds the module whose image holds this code, so the templates
        // land in that module (the plug-in or a test) and not in the host program.
        const auto module = reinterpret_cast<HINSTANCE>(platform::ModuleFromAddress(&anchor));
        platform::RegisterDialogTemplate(module, IDD_PICKLIST, PickList());
        platform::RegisterDialogTemplate(module, IDD_SELECT_ARTIST_TITLE, SelectArtistTitle());
        platform::RegisterDialogTemplate(module, IDD_PICKLIST_UNKNOWN, UnknownElement());
        platform::RegisterDialogTemplate(module, IDD_SONG_NOTES, SongNotes());
        platform::RegisterDialogTemplate(module, IDD_SELECT_CHILD_VERSION, SelectChildVersion());
        platform::RegisterString(module, IDS_RESEARCH, u"Research");
        return true;
    }();
    (void)done;
}

}  // namespace songchooser
