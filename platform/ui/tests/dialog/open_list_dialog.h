#pragma once
// A dialog whose drop-down list of three stations opens over its default button and Cancel, for
// the tests of the keys an open list takes from the dialog.
#include "dialog_template.h"
#include "windows.h"

namespace openlist {

constexpr int kStations = 301;

// The dialog, made from its template with `proc`, the list of kind `comboKind` (CBS_DROPDOWNLIST
// or CBS_DROPDOWN) filled and its first station selected; nullptr when it could not be made.
inline HWND MakeDialog(DWORD comboKind, DLGPROC proc) {
    const platform::DialogTemplate form{
        u"Stations", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 20, 20, 200, 80, u"MS Shell Dlg", 8,
        {
            {kStations, u"ComboBox", u"", static_cast<DWORD>(WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | comboKind), 0, 5, 5, 120, 60},
            {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 50, 50, 14},
            {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP, 0, 70, 50, 50, 14},
        }};
    HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, proc, 0);
    if (!dialog) return nullptr;
    HWND combo = GetDlgItem(dialog, kStations);
    for (auto* text : {u"WAAA-FM / Albany", u"WBBB-AM / Boston", u"WCCC-FM / Chicago"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(combo);
    return dialog;
}

}  // namespace openlist
