#include "logdesk/dialogs/HeldCommands.h"

#include <algorithm>

#include "logdesk/resources/resource.h"
#include "ui_platform.h"
#include "winuser.h"

namespace logdesk {

bool RefusedWhileBusy(const BusyMark& busy, WPARAM wParam, LPARAM lParam) {
    static constexpr UINT kHeld[] = {ID_SEARCH_STID, ID_META_TITLE_PROMPT, ID_UNTITLE,      ID_NOTHING,
                                     ID_GO_PLUS,     ID_GO_MINUS,          ID_GO_CTRL_PLUS, ID_GO_CTRL_MINUS};
    if (!busy || lParam != 0 || std::find(std::begin(kHeld), std::end(kHeld), LOWORD(wParam)) == std::end(kHeld)) return false;
    ::MessageBeep(static_cast<UINT>(-1));
    return true;
}

HeldWhileActing::HeldWhileActing(HWND dialog) : dialog_(dialog), held_(::IsWindow(dialog) && ::IsWindowEnabled(dialog)) {
    if (held_) ::EnableWindow(dialog_, FALSE);
}

HeldWhileActing::~HeldWhileActing() {
    if (!held_ || !::IsWindow(dialog_)) return;
    ::EnableWindow(dialog_, TRUE);
    // The windows the action opened have gone: none of them could hand the activation back to a
    // disabled dialog, so none holds it now (or its owner, held by this dialog, was given it).
    const HWND active = ::GetActiveWindow();
    const bool taken = active && active != dialog_ && ::IsWindowVisible(active) && ::IsWindowEnabled(active);
    if (::IsWindowVisible(dialog_) && !taken) ::SetActiveWindow(dialog_);
}

bool RefusedCloseWhileActing(bool acting, HWND main) {
    if (!acting) return false;
    ::MessageBeep(static_cast<UINT>(-1));
    if (main && ::IsWindow(main)) {
        if (HWND front = ::GetLastActivePopup(main); front && front != main) platform::BringForward(front);
    }
    return true;
}

}  // namespace logdesk
