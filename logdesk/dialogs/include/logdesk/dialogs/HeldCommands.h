#pragma once
// The main window's accelerator commands that start work of their own there: the search by item
// (Ctrl+S), the meta-title prompt (Ctrl+T), untitle (Ctrl+U), retitle (Ctrl+R) and the day view's
// playback past the item's ends (keypad + and -, with or without Ctrl). The dialogs that
// translate the main window's table pass them on to it; while a titling or a row review runs they
// would open another item or play over the one under way, so then they only beep.
#include <utility>

#include "windows.h"
#include "winuser.h"

namespace logdesk {

// Whether the command (a WM_COMMAND's wParam and lParam) is one of those, from a key or a menu
// rather than a control: then, when `busy`, it beeps and answers true, and the caller drops it.
bool RefusedWhileBusy(bool busy, WPARAM wParam, LPARAM lParam);

// Runs `work` as the one titling, review or query under way on the workstation: while `busy` (the
// workstation's mark) is set it only beeps; otherwise both `busy` and `acting` (the dialog's own
// mark: its action runs) are set until `work` ends, also by an exception.
template <class Work>
void OneAtATime(bool& busy, bool& acting, Work&& work) {
    if (busy) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    busy = acting = true;
    struct Done {
        bool& busy;
        bool& acting;
        ~Done() { busy = acting = false; }
    } done{busy, acting};
    work();
}

// The same for work of one window alone: while `running` is set, a further call only beeps.
template <class Work>
void OneAtATime(bool& running, Work&& work) {
    bool alone = false;
    OneAtATime(running, alone, std::forward<Work>(work));
}

// Whether a dialog's close (Escape, the close box, a window manager's close) is refused because
// its own action runs: the action still writes through the dialog. Then it beeps and the window
// in front over `main` (the action's pick list or prompt) comes forward.
bool RefusedCloseWhileActing(bool acting, HWND main);

}  // namespace logdesk
