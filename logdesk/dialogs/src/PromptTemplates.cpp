// Dialog templates of the one-question prompts.
#include "dialog_template.h"
#include "logdesk/dialogs/SmallPrompts.h"

namespace {

// Style shared by the modal prompts that have a title bar and a close box. The listen/split prompt
// builds its own style without WS_CAPTION.
constexpr DWORD kModal = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// kButton and kDefault differ only in BS_DEFPUSHBUTTON, which marks the button that Enter presses.
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDefault = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;

const platform::ResourceRegistration registration([] {
    // Three buttons answer the question, and Spots is the default. The & in each caption gives an
    // Alt+letter shortcut. Cancel uses IDCANCEL, so Esc and the close box end the dialog the same
    // way.
    platform::RegisterDialogTemplate(
        nullptr, IDD_CLEANUP_TYPE_SELECT,
        platform::DialogTemplate{u"Review?", kModal, 0, 0, 0, 186, 58, u"MS Sans Serif", 8,
                                 {
                                     {-1, u"Static", u"Review Titles for Programming or Spots?", kLabel, 0, 7, 8, 172, 8},
                                     {IDC_CLEANUP_PROGRAMMING, u"Button", u"&Programming", kButton, 0, 7, 32, 54, 16},
                                     {IDC_CLEANUP_SPOTS, u"Button", u"&Spots", kDefault, 0, 66, 32, 54, 16},
                                     {IDCANCEL, u"Button", u"Cancel", kButton, 0, 125, 32, 54, 16},
                                 }});
    // This prompt has no caption and an empty title. Its question is a static with its own id and
    // empty text, so the calling code must set the question before it shows. Listen is the default
    // button.
    platform::RegisterDialogTemplate(
        nullptr, IDD_LISTEN_SPLIT,
        platform::DialogTemplate{u"", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_BORDER, 0, 0, 0, 186, 50, u"MS Sans Serif",
                                 8,
                                 {
                                     {IDC_LISTEN_SPLIT_QUESTION, u"Static", u"", kLabel | SS_CENTER, 0, 7, 8, 172, 8},
                                     {IDC_LISTEN, u"Button", u"Listen", kDefault, 0, 7, 26, 54, 16},
                                     {IDC_SPLIT, u"Button", u"Split", kButton, 0, 66, 26, 54, 16},
                                     {IDCANCEL, u"Button", u"Cancel", kButton, 0, 125, 26, 54, 16},
                                 }});
    // The explanation uses a 216 by 42 static so the three sentences wrap over several lines. None
    // of the four type buttons is the default push button, so Enter does not pick a type.
    platform::RegisterDialogTemplate(
        nullptr, IDD_RETITLE_TYPE,
        platform::DialogTemplate{u"Retitle ", kModal, 0, 0, 0, 230, 96, u"MS Sans Serif", 8,
                                 {
                                     {-1, u"Static",
                                      u"This feature allows the user to retitle the selected item. This will also retitle "
                                      u"other items which have been titled from the selected items by the cross-checker, if "
                                      u"they still have the same type and title.",
                                      kLabel, 0, 7, 7, 216, 42},
                                     {-1, u"Static", u"What type to use for this item?", kLabel, 0, 7, 54, 216, 8},
                                     {IDC_RETITLE_MUSIC, u"Button", u"&Music", kButton, 0, 7, 72, 50, 16},
                                     {IDC_RETITLE_SPOT, u"Button", u"&Spot", kButton, 0, 62, 72, 50, 16},
                                     {IDC_RETITLE_JUNK, u"Button", u"&Junk", kButton, 0, 117, 72, 50, 16},
                                     {IDCANCEL, u"Button", u"Cancel", kButton, 0, 173, 72, 50, 16},
                                 }});
    // ES_NUMBER makes the edit accept only digit keys, so the id typed in is a plain non-negative
    // number.
    platform::RegisterDialogTemplate(
        nullptr, IDD_META_TITLE_ID_SELECT,
        platform::DialogTemplate{u"Meta Title ID Select", kModal, 0, 0, 0, 186, 68, u"MS Shell Dlg", 8,
                                 {
                                     // Two lines: the question does not fit one at this width.
                                     {-1, u"Static", u"Search for and return the items assigned to Meta Title ID:", kLabel,
                                      0, 7, 7, 172, 16},
                                     {IDC_META_TITLE_ID, u"Edit", u"",
                                      WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 0, 7, 26, 172, 14},
                                     {IDOK, u"Button", u"OK", kDefault, 0, 75, 47, 50, 14},
                                     {IDCANCEL, u"Button", u"Cancel", kButton, 0, 129, 47, 50, 14},
                                 }});
    // CBS_SORT lists the verifiers alphabetically whatever order they are added in, so callers
    // cannot rely on insertion indices. The height of 80 is the dropped-down list, not the closed
    // box.
    platform::RegisterDialogTemplate(
        nullptr, IDD_VERIFIER_SELECT,
        platform::DialogTemplate{u"Verifier Select", kModal, 0, 0, 0, 186, 66, u"MS Shell Dlg", 8,
                                 {
                                     {-1, u"Static", u"Select the verifier to review in the Verify the Verifier session.",
                                      kLabel, 0, 7, 7, 172, 16},
                                     {IDC_VERIFIER_LIST, u"ComboBox", u"",
                                      WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, 0, 7, 26, 172, 80},
                                     {IDOK, u"Button", u"OK", kDefault, 0, 75, 45, 50, 14},
                                     {IDCANCEL, u"Button", u"Cancel", kButton, 0, 129, 45, 50, 14},
                                 }});
});

}  // namespace
