#include "window_roles.h"

#include <string_view>

namespace platform::ui {

WindowRole WindowRoleOf(HWND top) {
    const LONG style = GetWindowLongW(top, GWL_STYLE);
    const bool owned = GetWindow(top, GW_OWNER) != nullptr;
    if ((style & WS_CAPTION) == WS_CAPTION) return owned ? WindowRole::Dialog : WindowRole::Main;
    char16_t name[16] = {};
    GetClassNameW(top, name, 16);
    return std::u16string_view(name) == WC_DIALOGW ? WindowRole::Notice : WindowRole::Popup;
}

bool HoldsOwner(HWND top) {
    const HWND owner = GetWindow(top, GW_OWNER);
    return owner && !IsWindowEnabled(GetAncestor(owner, GA_ROOT));
}

}  // namespace platform::ui
