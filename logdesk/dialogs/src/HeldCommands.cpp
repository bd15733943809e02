#include "logdesk/dialogs/HeldCommands.h"

#include <algorithm>

#include "logdesk/resources/resource.h"
#include "winuser.h"

namespace logdesk {

bool RefusedWhileBusy(bool busy, WPARAM wParam, LPARAM lParam) {
    static constexpr UINT kHeld[] = {ID_SEARCH_STID, ID_META_TITLE_PROMPT, ID_UNTITLE,      ID_NOTHING,
                                     ID_GO_PLUS,     ID_GO_MINUS,          ID_GO_CTRL_PLUS, ID_GO_CTRL_MINUS};
    if (!busy || lParam != 0 || std::find(std::begin(kHeld), std::end(kHeld), LOWORD(wParam)) == std::end(kHeld)) return false;
    ::MessageBeep(static_cast<UINT>(-1));
    return true;
}

}  // namespace logdesk
