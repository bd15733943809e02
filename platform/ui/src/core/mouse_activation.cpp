// A press on a window whose top-level window is not active first asks the window, with
// WM_MOUSEACTIVATE, whether to activate and whether the press still counts.
#include "internal.h"
#include "message_kinds.h"

namespace platform::ui {

bool MouseActivationEatsPress(const MSG& msg) {
    if (!IsPress(msg.message) || !msg.hwnd || !IsWindow(msg.hwnd)) return false;
    HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    if (!top || top == GetActiveWindow() || !IsWindowEnabled(top)) return false;
    const bool nonClient = msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN;  // wParam: the part
    const LRESULT answer = SendMessageW(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                        MAKELPARAM(nonClient ? msg.wParam : HTCLIENT, msg.message));
    if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && IsWindow(top)) SetActiveWindow(top);
    else if (answer == MA_NOACTIVATE || answer == MA_NOACTIVATEANDEAT) ActivationRefusedOnDisplay();
    return answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
}

LRESULT DefaultMouseActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // A child asks its parent first; the first answer that is not 0 counts.
    if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) {
        if (HWND parent = GetParent(hwnd)) {
            if (LRESULT answer = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam)) return answer;
        }
    }
    return MA_ACTIVATE;
}

}  // namespace platform::ui
