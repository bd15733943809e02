// Dialog template of the import playback dialog.
#include "dialog_template.h"
#include "logdesk/dialogs/ImportPlayback.h"

namespace {

// Field labels are left-aligned static text; their placeholder text is replaced or hidden by
// ShowFields.
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// Values are read-only edit boxes in the tab order, so they can be focused and their text selected
// but not changed. Auto-scroll lets text wider than the 160-unit box still be read.
constexpr DWORD kValue = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL;
// Buttons are visible tab stops; OK is made the default button below.
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// This static object's constructor runs the lambda when the file's static objects are initialised,
// registering the template under IDD_IMPORT_PLAYBACK.
const platform::ResourceRegistration registration([] {
    // The dialog is 489 by 266 dialog units and uses 8-point MS Shell Dlg. The 20 label/value
    // pairs sit in two columns of ten, about 21 units apart: left labels at x 9 with values at 73,
    // right labels at 243 with values at 316 or 317. Controls with id -1 are fixed captions that
    // no code addresses. "00:05:59" is only a placeholder, which Initialise overwrites with the
    // real duration.
    platform::RegisterDialogTemplate(
        nullptr, IDD_IMPORT_PLAYBACK,
        platform::DialogTemplate{
            u"Import Playback Dialog", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 489, 266,
            u"MS Shell Dlg", 8,
            {
                {IDC_IMPORT_FIRST_LABEL + 0, u"Static", u"Sample static text", kLabel, 0, 9, 9, 60, 8},
                {IDC_IMPORT_FIRST_VALUE + 0, u"Edit", u"", kValue, 0, 73, 7, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 1, u"Static", u"Sample static text", kLabel, 0, 9, 30, 60, 8},
                {IDC_IMPORT_FIRST_VALUE + 1, u"Edit", u"", kValue, 0, 73, 28, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 2, u"Static", u"Sample static text", kLabel, 0, 9, 51, 60, 8},
                {IDC_IMPORT_FIRST_VALUE + 2, u"Edit", u"", kValue, 0, 73, 49, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 3, u"Static", u"Sample static text", kLabel, 0, 9, 72, 60, 8},
                {IDC_IMPORT_FIRST_VALUE + 3, u"Edit", u"", kValue, 0, 73, 70, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 4, u"Static", u"Sample static text", kLabel, 0, 9, 93, 60, 8},
                {IDC_IMPORT_FIRST_VALUE + 4, u"Edit", u"", kValue, 0, 73, 91, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 5, u"Static", u"Sample static text", kLabel, 0, 9, 114, 60, 8},
                {IDC_IMPORT_FIRST_VALUE + 5, u"Edit", u"", kValue, 0, 73, 112, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 6, u"Static", u"Sample static text", kLabel, 0, 9, 135, 60, 8},
                {IDC_IMPORT_FIRST_VALUE + 6, u"Edit", u"", kValue, 0, 73, 133, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 7, u"Static", u"Sample static text", kLabel, 0, 9, 156, 60, 8},
                {IDC_IMPORT_FIRST_VALUE + 7, u"Edit", u"", kValue, 0, 73, 154, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 8, u"Static", u"Sample static text", kLabel, 0, 9, 179, 60, 8},
                {IDC_IMPORT_FIRST_VALUE + 8, u"Edit", u"", kValue, 0, 73, 177, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 9, u"Static", u"Sample static text", kLabel, 0, 9, 199, 60, 8},
                {IDC_IMPORT_FIRST_VALUE + 9, u"Edit", u"", kValue, 0, 73, 197, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 10, u"Static", u"Sample static text", kLabel, 0, 243, 9, 69, 8},
                {IDC_IMPORT_FIRST_VALUE + 10, u"Edit", u"", kValue, 0, 317, 7, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 11, u"Static", u"Sample static text", kLabel, 0, 243, 30, 69, 8},
                {IDC_IMPORT_FIRST_VALUE + 11, u"Edit", u"", kValue, 0, 317, 28, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 12, u"Static", u"Sample static text", kLabel, 0, 243, 51, 69, 8},
                {IDC_IMPORT_FIRST_VALUE + 12, u"Edit", u"", kValue, 0, 317, 49, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 13, u"Static", u"Sample static text", kLabel, 0, 243, 72, 69, 8},
                {IDC_IMPORT_FIRST_VALUE + 13, u"Edit", u"", kValue, 0, 317, 70, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 14, u"Static", u"Sample static text", kLabel, 0, 243, 93, 69, 8},
                {IDC_IMPORT_FIRST_VALUE + 14, u"Edit", u"", kValue, 0, 317, 91, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 15, u"Static", u"Sample static text", kLabel, 0, 243, 114, 69, 8},
                {IDC_IMPORT_FIRST_VALUE + 15, u"Edit", u"", kValue, 0, 317, 112, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 16, u"Static", u"Sample static text", kLabel, 0, 243, 135, 69, 8},
                {IDC_IMPORT_FIRST_VALUE + 16, u"Edit", u"", kValue, 0, 316, 133, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 17, u"Static", u"Sample static text", kLabel, 0, 243, 156, 69, 8},
                {IDC_IMPORT_FIRST_VALUE + 17, u"Edit", u"", kValue, 0, 316, 154, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 18, u"Static", u"Sample static text", kLabel, 0, 243, 179, 69, 8},
                {IDC_IMPORT_FIRST_VALUE + 18, u"Edit", u"", kValue, 0, 316, 177, 160, 12},
                {IDC_IMPORT_FIRST_LABEL + 19, u"Static", u"Sample static text", kLabel, 0, 243, 199, 69, 8},
                {IDC_IMPORT_FIRST_VALUE + 19, u"Edit", u"", kValue, 0, 316, 197, 160, 12},
                {-1, u"Static", u"Audio Playback", kLabel, 0, 9, 222, 55, 8},
                {IDC_IMPORT_POSITION, u"Static", u"00:00:00", kLabel, 0, 66, 222, 40, 8},
                {-1, u"Static", u"Audio Duration", kLabel, 0, 120, 222, 55, 8},
                {IDC_IMPORT_DURATION, u"Static", u"00:05:59", kLabel, 0, 177, 222, 40, 8},
                {-1, u"Static", u"Use Ctl-Home, Ctl-End, and Numpad keys to control playback.", kLabel, 0, 9, 236, 230, 8},
                {IDC_IMPORT_EDIT, u"Button", u"&Edit", kButton, 0, 317, 242, 50, 16},
                {IDOK, u"Button", u"&OK", kButton | BS_DEFPUSHBUTTON, 0, 373, 242, 50, 16},
                {IDCANCEL, u"Button", u"Cancel", kButton, 0, 429, 242, 50, 16},
            }});
});

}  // namespace
