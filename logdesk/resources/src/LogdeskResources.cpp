// The resources of the main window, its about box and its item-identifier prompt.
#include <string>
#include <vector>

#include "bitmap_resource.h"
#include "commctrl.h"
#include "dialog_template.h"
#include "logdesk/resources/resource.h"

namespace {

// A plain visible control with no tab stop; the combo box and the pickers add their own flags to
// it.
constexpr DWORD kVisible = WS_VISIBLE;
// Visible left-aligned static text, used for the fixed labels.
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// Has no WS_VISIBLE, so the cleanup panel's centred captions are created hidden.
constexpr DWORD kCentred = SS_CENTER;
// A bordered, focusable edit box that can be read and scrolled sideways but not typed into; used
// for the current airplay's values.
constexpr DWORD kReadOnly = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL;
// A visible ordinary push button that takes a tab stop.
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// A visible group frame that takes no focus.
constexpr DWORD kGroup = WS_VISIBLE | BS_GROUPBOX;
// A report-view list with single selection that keeps its selection drawn when focus leaves;
// without WS_VISIBLE, both lists start hidden.
constexpr DWORD kList = WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;

// The list images: 16-pixel squares on a blue mask (not reviewed: blank; reviewed: a T mark;
// reviewed twice: a check mark; verified: a small figure).
platform::BitmapResource ListImages() {
    // Each literal is sixteen 16-character rows run together into 256 characters, and the slicing
    // below assumes exactly that length. The array order is the image index order.
    const char* shapes[4] = {
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................",
        "................"
        "................"
        "................"
        "...##########..."
        "...##########..."
        ".......##......."
        ".......##......."
        ".......##......."
        ".......##......."
        ".......##......."
        ".......##......."
        ".......##......."
        ".......##......."
        "................"
        "................"
        "................",
        "................"
        "................"
        "................"
        "............gg.."
        "...........gg..."
        "..........gg...."
        ".........gg....."
        "..gg....gg......"
        "...gg..gg......."
        "....gggg........"
        ".....gg........."
        "................"
        "................"
        "................"
        "................"
        "................",
        "................"
        "................"
        ".......kk......."
        "......kkkk......"
        "......kkkk......"
        ".......kk......."
        "....kkkkkkkk...."
        "...k..kkkk..k..."
        "......kkkk......"
        "......kkkk......"
        ".....kk..kk....."
        ".....k....k....."
        ".....k....k....."
        "....kk....kk...."
        "................"
        "................",
    };
    // The four images are laid side by side in one 64-by-16 strip: row y is row y of each shape in
    // turn, so image i fills columns 16i to 16i+15.
    std::vector<std::string> rows(16);
    for (int y = 0; y < 16; ++y)
        for (const char* shape : shapes) rows[y].append(shape + y * 16, 16);
    // The views point into rows, which live until the function returns.
    std::vector<std::string_view> views(rows.begin(), rows.end());
    // Each character used in the shapes has an entry here; '.' is the blue mask colour.
    return platform::BitmapFromRows({{'.', RGB(0, 0, 0xFF)}, {'#', RGB(0x30, 0x30, 0x30)}, {'g', RGB(0, 0x90, 0)},
                                     {'k', RGB(0, 0, 0x80)}},
                                    views);
}

// A namespace-scope object, so it is built during this file's static initialization; its lambda
// holds every registration below.
const platform::ResourceRegistration registration([] {
    // The main window: each item gives its id (-1 for fixed labels), window class, text, style, a
    // zero, then x, y, width and height. Items without WS_VISIBLE start hidden and share ground
    // with visible ones: IDC_NEXT sits on IDC_MOUSE_TIME, the cleanup panel and its list lie over
    // the review list, and the panel's two sets of captions, edits, check boxes and Display and
    // Merge buttons overlap each other. View &Day is the default button, so Enter presses it. An
    // ampersand marks a caption's Alt letter, and the first radio button's WS_GROUP starts their
    // group.
    platform::RegisterDialogTemplate(
        nullptr, IDD_LOGDESK_DIALOG,
        platform::DialogTemplate{
            u"Logdesk", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
            WS_EX_APPWINDOW, 0, 0, 740, 583, u"MS Sans Serif", 8,
            {
                // The group boxes first: they lie below the controls they frame.
                {-1, u"Button", u"Day View", kGroup, 0, 10, 9, 272, 42},
                {-1, u"Button", u"Current Air Play Record", kGroup, 0, 286, 9, 327, 82},
                {-1, u"Static", u"Station:", kLabel, 0, 113, 20, 25, 8},
                {IDC_COMBO_STATION, u"ComboBox", u"", kVisible | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 0, 146, 18, 129, 95},
                {-1, u"Static", u"Start Date/Time:", kLabel, 0, 87, 36, 53, 8},
                {IDC_VIEW_DATE, DATETIMEPICK_CLASSW, u"", kVisible | WS_TABSTOP | DTS_SHORTDATEFORMAT | DTS_RIGHTALIGN, 0, 146,
                 32, 58, 15},
                {IDC_VIEW_TIME, DATETIMEPICK_CLASSW, u"", kVisible | WS_TABSTOP | DTS_TIMEFORMAT | DTS_UPDOWN, 0, 205, 32, 70, 15},
                {IDC_GOTHERE, u"Button", u"View &Day", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 14, 32, 66, 14},
                {IDCANCEL, u"Button", u"E&xit", kButton, 0, 88, 54, 50, 37},
                {IDC_MOUSE_LABEL, u"Static", u"Time Position of Mouse:", kLabel, 0, 146, 58, 90, 8},
                {IDC_MOUSE_TIME, u"Edit", u"", kReadOnly, 0, 146, 77, 129, 14},
                {IDC_NEXT, u"Button", u"&Next", WS_TABSTOP | BS_PUSHBUTTON, 0, 146, 77, 50, 14},
                {IDC_AUDIT, u"Button", u"&Audit", kButton, 0, 558, 75, 50, 12},
                {IDC_META_AUDIT, u"Button", u"&Meta-Audit", kButton, 0, 558, 61, 50, 12},
                {IDC_VERIFY_FINGERPRINTS, u"Button", u"Verify &Fingerprints", kButton, 0, 13, 54, 66, 14},
                {-1, u"Static", u"Start Time:", kLabel, 0, 290, 22, 33, 8},
                {IDC_START_TIME, u"Edit", u"", kReadOnly, 0, 324, 19, 126, 12},
                {-1, u"Static", u"End Time:", kLabel, 0, 290, 36, 32, 8},
                {IDC_END_TIME, u"Edit", u"", kReadOnly, 0, 324, 33, 126, 12},
                {-1, u"Static", u"Duration:", kLabel, 0, 290, 50, 28, 8},
                {IDC_DURATION, u"Edit", u"", kReadOnly, 0, 324, 47, 126, 12},
                {-1, u"Static", u"Station", kLabel, 0, 290, 64, 27, 8},
                {IDC_STATION_TEXT, u"Edit", u"", kReadOnly, 0, 324, 61, 126, 12},
                {-1, u"Static", u"Src/Titler", kLabel, 0, 289, 78, 32, 8},
                {IDC_SOURCE_TITLER, u"Edit", u"", kReadOnly, 0, 324, 75, 126, 12},
                {IDC_REVIEW_LIST, WC_LISTVIEWW, u"", kList, 0, 5, 98, 730, 480},
                {IDC_TITLE_LABEL1, u"Static", u"", SS_LEFT, 0, 454, 22, 29, 8},
                {IDC_TITLE_LABEL2, u"Static", u"", SS_LEFT, 0, 454, 36, 29, 8},
                {IDC_TITLE_LABEL3, u"Static", u"", SS_LEFT, 0, 454, 50, 29, 8},
                {IDC_TITLE_FIELD1, u"Edit", u"", WS_BORDER | WS_DISABLED | ES_AUTOHSCROLL, 0, 483, 19, 124, 12},
                {IDC_TITLE_FIELD2, u"Edit", u"", WS_BORDER | WS_DISABLED | ES_AUTOHSCROLL, 0, 483, 33, 124, 12},
                {IDC_TITLE_FIELD3, u"Edit", u"", WS_BORDER | WS_DISABLED | ES_AUTOHSCROLL, 0, 483, 47, 124, 12},
                {-1, u"Static", u"TitleID", kLabel, 0, 454, 64, 29, 8},
                {IDC_TITLE_ID, u"Edit", u"", kReadOnly, 0, 484, 61, 65, 12},
                {-1, u"Static", u"STID", kLabel, 0, 454, 78, 29, 8},
                {IDC_STID, u"Edit", u"", kReadOnly, 0, 484, 75, 65, 12},
                {IDC_SONITRAKDAYVIEW, u"{050B79ED-0E02-466D-909E-4996E7EDC25A}", u"", WS_VISIBLE | WS_TABSTOP, 0, 115, 98, 505,
                 473},
                {IDC_CLEANUP_TITLES, u"Button", u"Cleanup &Titles", kButton, 0, 13, 76, 66, 14},
                {1046, u"Button", u"Cleanup Titles", BS_GROUPBOX, 0, 13, 100, 598, 54},
                {1047, u"Static", u"TitleID", kCentred, 0, 23, 113, 56, 16},
                {1048, u"Edit", u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 23, 132, 56, 16},
                {1050, u"Static", u"Artist", kCentred, 0, 132, 111, 56, 16},
                {1049, u"Edit", u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 132, 131, 56, 16},
                {1052, u"Static", u"Title", kCentred, 0, 241, 111, 56, 16},
                {1051, u"Edit", u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 241, 131, 56, 16},
                {1053, u"Button", u"Show #STIDs (slow)", WS_TABSTOP | BS_AUTOCHECKBOX, 0, 350, 132, 82, 16},
                {1057, u"Button", u"Display", WS_TABSTOP | BS_PUSHBUTTON, 0, 485, 132, 33, 15},
                {1058, u"Button", u"Merge", WS_TABSTOP | BS_PUSHBUTTON, 0, 571, 132, 33, 15},
                {1054, u"Static", u"TitleID", kCentred, 0, 23, 113, 56, 16},
                {1059, u"Edit", u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 23, 132, 56, 16},
                {1055, u"Static", u"Account", kCentred, 0, 113, 113, 56, 16},
                {1060, u"Edit", u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 113, 132, 56, 16},
                {1056, u"Static", u"Parent", kCentred, 0, 203, 113, 56, 16},
                {1061, u"Edit", u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 203, 132, 56, 16},
                {1063, u"Static", u"Class", kCentred, 0, 293, 113, 56, 16},
                {1062, u"Edit", u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 293, 132, 56, 16},
                {1064, u"Button", u"Show #STIDs (slow)", WS_TABSTOP | BS_AUTOCHECKBOX, 0, 383, 132, 82, 16},
                {1065, u"Button", u"Display", WS_TABSTOP | BS_PUSHBUTTON, 0, 499, 132, 33, 15},
                {1066, u"Button", u"Merge", WS_TABSTOP | BS_PUSHBUTTON, 0, 566, 132, 33, 15},
                {IDC_CLEANUP_LIST, WC_LISTVIEWW, u"", kList, 0, 5, 161, 730, 409},
                {1091, u"Button", u"Song Merge", WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 360, 112, 60, 11},
                {1095, u"Button", u"Title Merge", BS_AUTORADIOBUTTON, 0, 450, 112, 60, 11},
                {1092, u"Button", u"Artist Merge", BS_AUTORADIOBUTTON, 0, 540, 112, 60, 11},
                {IDC_LISTEN_UNKNOWNS, u"Button", u"Listen to Unknowns", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 14, 18, 75,
                 11},
                {IDC_VERIFIER_TEXT, u"Edit", u"", WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 0, 202, 76, 73, 16},
                {IDC_VERIFIER_LABEL, u"Static", u"Verifier verified", SS_LEFT, 0, 203, 57, 73, 9},
                {IDC_MULTIMODE_NOTE, u"Static", u"In multimode, review the shaded rows first.", SS_LEFT, 0, 624, 14, 86, 35},
                {IDC_SELECT_VERIFIER, u"Button", u"Select Verifier", WS_TABSTOP | BS_PUSHBUTTON, 0, 147, 57, 50, 14},
                {IDC_USER_PREFERENCES, u"Button", u"User Preferences", kButton, 0, 642, 82, 71, 12},
            }});
    // The about box, with its version and notice statics left empty here. SS_NOPREFIX shows an
    // ampersand in the version text as itself, and unlike the main window's, the dialog style has
    // no WS_VISIBLE.
    platform::RegisterDialogTemplate(
        nullptr, IDD_ABOUTBOX,
        platform::DialogTemplate{u"About Logdesk", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0,
                                 235, 55, u"MS Sans Serif", 8,
                                 {
                                     {-1, u"Static", u"128", WS_VISIBLE | SS_ICON, 0, 11, 17, 20, 20},
                                     {IDC_ABOUT_VERSION, u"Static", u"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 40, 10, 119, 8},
                                     {IDC_ABOUT_NOTICE, u"Static", u"", WS_VISIBLE | SS_LEFT, 0, 40, 25, 119, 8},
                                     {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 178, 7,
                                      50, 14},
                                 }});
    // The item-identifier prompt: ES_NUMBER lets only digits be typed into the edit box, and OK is
    // the default button for Enter.
    platform::RegisterDialogTemplate(
        nullptr, IDD_STID_REVIEW,
        platform::DialogTemplate{u"Sonitrak ID Select", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                                 0, 186, 62, u"MS Shell Dlg", 8,
                                 {
                                     {-1, u"Static", u"Search for and return the item assigned to Sonitrak ID:", kLabel, 0, 7,
                                      7, 172, 8},
                                     {IDC_STID_EDIT, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL,
                                      0, 7, 20, 172, 14},
                                     {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 75, 41, 50, 14},
                                     {IDCANCEL, u"Button", u"Cancel", kButton, 0, 129, 41, 50, 14},
                                 }});
    // The ampersand makes A the menu item's Alt letter.
    platform::RegisterString(nullptr, IDS_ABOUTBOX, u"&About Logdesk...");
    platform::RegisterString(nullptr, IDS_COLUMN_OK, u"OK");
    platform::RegisterString(nullptr, IDS_COLUMN_HITS, u"Hits");
    platform::RegisterString(nullptr, IDS_NO_AUDIO_EDIT_FIELDS,
                             u"There isn't any audio for this element.  Would you like to edit the fields?");
    // The long texts are split over literals that the compiler joins into one; the space at the
    // end of the first keeps the words apart.
    platform::RegisterString(nullptr, IDS_STID_DELETED,
                             u"Someone else has deleted this sonitrak ID from the database while you have been reviewing "
                             u"the list.");
    platform::RegisterString(nullptr, IDS_NOT_EDITABLE_TYPE,
                             u"The segment type of this sonitrak ID is no longer programming or a spot, and cannot be edited.");
    // The same text as IDS_NO_AUDIO_EDIT_FIELDS without its question.
    platform::RegisterString(nullptr, IDS_NO_AUDIO, u"There isn't any audio for this element.");
    platform::RegisterString(nullptr, IDS_NO_VERIFY_PERMISSION, u"You do not have permissions to verify this item type.");
    // %d takes the number of airplays, so whoever formats it must pass an integer.
    platform::RegisterString(nullptr, IDS_REMOVE_AIRPLAYS, u"OK to remove %d airplay(s) in performing this operation?");
    platform::RegisterString(nullptr, IDS_NOT_AUTHORIZED, u"You are not an authorized user!");
    platform::RegisterString(nullptr, IDS_ACCOUNT_DISABLED, u"Your account has been disabled.  Access denied.");
    // The main-frame icon is registered by id alone, with no image given here.
    platform::RegisterIcon(nullptr, IDR_MAINFRAME);
    // The list image strip comes from ListImages above.
    platform::RegisterBitmap(nullptr, IDB_LIST_IMAGES, ListImages());

    // Each entry gets FVIRTKEY, so the key is a virtual-key code: 'S', 'T', 'U' and 'R' are the
    // letter keys, whose codes equal their capital letters, and the flags add Ctrl where given.
    const auto key = [](BYTE flags, WORD key, WORD command) { return ACCEL{static_cast<BYTE>(FVIRTKEY | flags), key, command}; };
    // Keypad 1/3, 4/6 and 7/9 pair ID_SKIP_BACK_n with ID_SKIP_FORWARD_n for 3, 15 and 30. Keypad
    // 2 and 8 both give ID_PAUSE, and plus and minus give ID_GO_PLUS and ID_GO_MINUS, with Ctrl
    // their CTRL forms. Ctrl+R gives ID_NOTHING.
    platform::RegisterAccelerators(
        nullptr, IDR_ACCELERATOR,
        {
            key(0, VK_NUMPAD1, ID_SKIP_BACK_3),      key(0, VK_NUMPAD3, ID_SKIP_FORWARD_3),
            key(0, VK_NUMPAD4, ID_SKIP_BACK_15),     key(0, VK_NUMPAD6, ID_SKIP_FORWARD_15),
            key(0, VK_NUMPAD7, ID_SKIP_BACK_30),     key(0, VK_NUMPAD9, ID_SKIP_FORWARD_30),
            key(0, VK_NUMPAD5, ID_RESTART),          key(0, VK_NUMPAD2, ID_PAUSE),
            key(0, VK_NUMPAD8, ID_PAUSE),            key(0, VK_ADD, ID_GO_PLUS),
            key(FCONTROL, VK_HOME, ID_GO_TO_START),  key(FCONTROL, VK_END, ID_GO_TO_END),
            key(0, VK_SUBTRACT, ID_GO_MINUS),        key(FCONTROL, VK_ADD, ID_GO_CTRL_PLUS),
            key(FCONTROL, VK_SUBTRACT, ID_GO_CTRL_MINUS), key(FCONTROL, 'S', ID_SEARCH_STID),
            key(FCONTROL, 'T', ID_META_TITLE_PROMPT), key(FCONTROL, 'U', ID_UNTITLE),
            key(FCONTROL, 'R', ID_NOTHING),
        });
});

}  // namespace
