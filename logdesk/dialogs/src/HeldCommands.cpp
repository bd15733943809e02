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

bool RefusedCloseWhileActing(bool acting, HWND main) {
    if (!acting) return false;
    ::MessageBeep(static_cast<UINT>(-1));
    if (main && ::IsWindow(main)) {
        if (HWND front = ::GetLastActivePopup(main); front && front != main) platform::BringForward(front);
    }
    return true;
}

}  // namespace logdesk
