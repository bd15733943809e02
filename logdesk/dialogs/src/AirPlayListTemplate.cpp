// Dialog template and strings of the airplay list.
#include "commctrl.h"
#include "dialog_template.h"
#include "logdesk/dialogs/AirPlayListDialog.h"

namespace {

// Window styles shared by the controls of the template below.
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
constexpr DWORD kReadOnly = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Registered during static initialisation, before any dialog opens; coordinates and sizes are in
// dialog units.
const platform::ResourceRegistration registration([] {
    platform::RegisterDialogTemplate(
        nullptr, IDD_AIRPLAY_LIST,
        platform::DialogTemplate{
            u"AirPlayListDialog", DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0, 0, 395, 413,
            u"MS Sans Serif", 8,
            {
                // Wide enough for the count's caption it takes in title mode.
                {IDC_TITLER_CAPTION, u"Static", u"Titler", kLabel, 0, 7, 9, 80, 8},
                {IDC_TITLER_TEXT, u"Edit", u"", kReadOnly, 0, 90, 7, 100, 12},
                {IDC_VERIFIER_CAPTION, u"Static", u"Verifier", kLabel, 0, 200, 9, 60, 8},
                {IDC_VERIFIER_TEXT_AIRPLAYS, u"Edit", u"", kReadOnly, 0, 263, 7, 125, 12},
                {IDC_MOST_RECENT_ONLY, u"Button", u"Most Recent AirPlay of Sonitrak ID Only", kCheck, 0, 7, 24, 180, 10},
                {IDC_WITH_AUDIO_ONLY, u"Button", u"Only AirPlays with Audio", kCheck, 0, 200, 24, 150, 10},
                {IDC_AIRPLAY_ROWS, u"SysListView32", u"",
                 WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 7, 40, 381, 346},
                {IDC_REMOVE_AIRPLAY, u"Button", u"Remove airplay", kButton, 0, 7, 392, 70, 14},
                {IDC_RETITLE_AIRPLAYS, u"Button", u"Re-title", kButton, 0, 85, 392, 60, 14},
            }});
    // Captions swapped in over Titler and Verifier in title mode.
    platform::RegisterString(nullptr, IDS_COUNT_ROWS_WITH_AUDIO, u"Count of rows with audio");
    platform::RegisterString(nullptr, IDS_COUNT_ALL_ROWS, u"Count of all rows");
    // The three %d are filled in order with the with-audio, no-audio and import counts by
    // OnInitDialog's Format.
    platform::RegisterString(nullptr, IDS_TITLE_COUNTS_QUESTION,
                             u"This title has the following counts:\n\tAirplays with audio     %d\n\tAirplays with no audio  "
                             u"%d\n\tImports                 %d\nDo you wish to continue?\n[Selecting OK will initially only "
                             u"get airplays with audio plus imports.]");
    // The removal question, asked with Cancel as the default button.
    platform::RegisterString(nullptr, IDS_DELETE_AIRPLAYS_QUESTION, u"Permanently Delete the Selected Airplays?");
});

}  // namespace
