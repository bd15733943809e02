#pragma once
// What is held back while an action runs. The main window's accelerator commands that start work
// of their own there: the search by item (Ctrl+S), the meta-title prompt (Ctrl+T), untitle
// (Ctrl+U), retitle (Ctrl+R) and the day view's playback past the item's ends (keypad + and -,
// with or without Ctrl). The dialogs that translate the main window's table pass them on to it;
// while a titling or a row review runs they would open another item or play over the one under
// way, so then they only beep. Beside them: one action at a time under the workstation's busy
// mark, and a dialog's close refused while its own action runs.
#include "logdesk/dialogs/BusyMark.h"
#include "windows.h"
#include "winuser.h"

namespace logdesk {

// Whether the command (a WM_COMMAND's wParam and lParam) is one of those, from a key or a menu
// rather than a control: then, while `busy` is held, it beeps and answers true, and the caller
// drops it.
bool RefusedWhileBusy(const BusyMark& busy, WPARAM wParam, LPARAM lParam);

// Runs `work` holding `busy` for its length, also when it ends by an exception: while another
// action holds it, it only beeps. False when it beeped.
template <class Work>
bool OneAtATime(BusyMark& busy, Work&& work) {
    const BusyMark::Hold hold(busy);
    if (!hold) {
        ::MessageBeep(static_cast<UINT>(-1));
        return false;
    }
    work();
    return true;
}

// The same for a dialog's action: `acting` (the dialog's own mark: its action runs) is set with
// the workstation's mark `busy` for as long.
template <class Work>
void OneAtATime(BusyMark& busy, bool& acting, Work&& work) {
    OneAtATime(busy, [&] {
        acting = true;
        struct Done {
            bool& acting;
            ~Done() { acting = false; }
        } done{acting};
        work();
    });
}

// Holds a dialog while its action runs, as a modal dialog holds its owner: disabled, it takes
// neither the keyboard nor the mouse however it is offered (a click, Alt+Tab, the task list, a
// restore after a minimise), so the keys go to the window the action opened in front of it and no
// click moves its list off the item being worked on. When the action ends, the dialog is enabled
// again and, unless another window took the activation meanwhile, active again.
class HeldWhileActing {
public:
    explicit HeldWhileActing(HWND dialog);
    ~HeldWhileActing();
    HeldWhileActing(const HeldWhileActing&) = delete;
    HeldWhileActing& operator=(const HeldWhileActing&) = delete;

private:
    HWND dialog_;
    bool held_;
};

// OneAtATime for an action of `dialog`, which is held while it runs.
template <class Work>
void OneAtATimeHeld(HWND dialog, BusyMark& busy, bool& acting, Work&& work) {
    OneAtATime(busy, acting, [&] {
        HeldWhileActing held(dialog);
        work();
    });
}

// Whether a dialog's close (Escape, the close box, a window manager's close) is refused because
// its own action runs: the action still writes through the dialog. Then it beeps and the window
// in front over `main` (the action's pick list or prompt) comes forward.
bool RefusedCloseWhileActing(bool acting, HWND main);

}  // namespace logdesk
