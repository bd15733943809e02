#include "window_roles.h"

#include <string_view>

namespace platform::ui {

WindowRole WindowRoleOf(HWND top) {
    const LONG style = GetWindowLongW(top, GWL_STYLE);
    const bool owned = GetWindow(top, GW_OWNER) != nullptr;
    if ((style & WS_CAPTION) == WS_CAPTION) return owned ? WindowRole::Dialog : WindowRole::Main;
    char16_t name[16] = {};
    GetClassNameW(top, name, 16);
    if (std::u16string_view(name) != WC_DIALOGW) return WindowRole::Popup;
    // A captionless question (buttons to answer it, run modal) is a dialog all the same.
    return (style & DS_MODALFRAME) && owned ? WindowRole::Dialog : WindowRole::Notice;
}

bool TakesKeyboard(WindowRole role) { return role == WindowRole::Main || role == WindowRole::Dialog; }

bool HoldsOwner(HWND top) {
    const HWND owner = GetWindow(top, GW_OWNER);
    return owner && !IsWindowEnabled(GetAncestor(owner, GA_ROOT));
}

}  // namespace platform::ui
