// Dialog template of the meta-title dialog.
#include "commctrl.h"
#include "dialog_template.h"
#include "logdesk/dialogs/MetaTitleDlg.h"

namespace {

// Labels are right-aligned so their text ends just before the edit field to their right.
constexpr DWORD kLabel = WS_VISIBLE | SS_RIGHT;
// Read-only fields keep a tab stop so the user can select and copy a value, and they scroll
// sideways for values wider than the box.
constexpr DWORD kReadOnly = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL;

const platform::ResourceRegistration registration([] {
    // Two rows of label and field pairs sit at y 7 and 23, with labels 2 units lower so their
    // 8-unit text lines up with the 12-unit fields. The verifier button sits at the right of the
    // top row. The report-mode list fills the rest of the 600 by 300 area (5 + 590 = 595, 42 + 252
    // = 294). WS_THICKFRAME lets the dialog be resized.
    platform::RegisterDialogTemplate(
        nullptr, IDD_META_TITLE,
        platform::DialogTemplate{
            u"Meta-Title Dialog", DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0, 0, 600, 300,
            u"MS Sans Serif", 8,
            {
                {-1, u"Static", u"meta_title_id:", kLabel, 0, 5, 9, 55, 8},
                {IDC_META_TITLE_ID_TEXT, u"Edit", u"", kReadOnly, 0, 62, 7, 60, 12},
                {-1, u"Static", u"sonitrak_id:", kLabel, 0, 125, 9, 45, 8},
                {IDC_META_STID, u"Edit", u"", kReadOnly, 0, 172, 7, 60, 12},
                {-1, u"Static", u"title_id:", kLabel, 0, 235, 9, 35, 8},
                {IDC_META_TITLE_TITLE_ID, u"Edit", u"", kReadOnly, 0, 272, 7, 60, 12},
                {-1, u"Static", u"station:", kLabel, 0, 335, 9, 35, 8},
                {IDC_META_STATION, u"Edit", u"", kReadOnly, 0, 372, 7, 120, 12},
                {-1, u"Static", u"start_time:", kLabel, 0, 5, 25, 55, 8},
                {IDC_META_START, u"Edit", u"", kReadOnly, 0, 62, 23, 110, 12},
                {-1, u"Static", u"end_time:", kLabel, 0, 175, 25, 45, 8},
                {IDC_META_END, u"Edit", u"", kReadOnly, 0, 222, 23, 110, 12},
                {-1, u"Static", u"duration:", kLabel, 0, 335, 25, 35, 8},
                {IDC_META_DURATION, u"Edit", u"", kReadOnly, 0, 372, 23, 50, 12},
                {IDC_META_TITLE_VERIFIER, u"Button", u"Click for Verifier", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 510,
                 7, 85, 14},
                {IDC_META_TITLE_ITEMS, WC_LISTVIEWW, u"",
                 WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 5, 42, 590, 252},
            }});
});

}  // namespace
