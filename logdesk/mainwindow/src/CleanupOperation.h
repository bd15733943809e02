#pragma once
// What the cleanup-titles panel's two window files share: its warning text, the merge-kind radios
// and the frame of one panel operation.
#include "logdesk/dialogs/HeldCommands.h"
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/resources/resource.h"

namespace logdesk::cleanup {

inline constexpr char16_t kPartialTitle[] = u"It's not possible to modify a partial title in this mode.";

inline void Beep() { ::MessageBeep(static_cast<UINT>(-1)); }

// Checks the radio of the merge kind: 0 song, 1 artist, 2 title.
inline void CheckMergeKind(CWnd& window, int kind) {
    window.CheckDlgButton(IDC_SONG_MERGE, kind == 0 ? BST_CHECKED : BST_UNCHECKED);
    window.CheckDlgButton(IDC_ARTIST_MERGE, kind == 1 ? BST_CHECKED : BST_UNCHECKED);
    window.CheckDlgButton(IDC_TITLE_MERGE, kind == 2 ? BST_CHECKED : BST_UNCHECKED);
}

// One operation of the panel: refused with a beep while another runs, `busy` held meanwhile,
// failures shown under the window's usual guard.
template <class Body>
void RunOperation(CWnd* window, BusyMark& busy, const char16_t* caption, const char16_t* otherText,
                  const char16_t* otherCaption, Body&& body) {
    OneAtATime(busy, [&] { logdesk::window::Guarded(window, caption, otherText, otherCaption, body); });
}

}  // namespace logdesk::cleanup
