#include "keyboard_placement.h"

#include <algorithm>
#include <cstring>

#include "../core/internal.h"
#include "../core/queue.h"
#include "../core/window.h"
#include "driver_state.h"
#include "x_window_calls.h"

namespace platform::ui::sdl_display {
namespace {

// The keyboard goes where the platform would send it, whether or not a window manager runs: a
// click on a window with a caption activates it (a drop-down list or menu leaves the keyboard with
// the window it belongs to), and when the real window holding the keyboard goes, the active window
// takes it. Without a window manager nobody else does, and the keys would go nowhere.
void GiveKeyboardTo(HWND top) {
    auto& d = TheDriver();
    auto it = d.shown.find(top);
    if (it == d.shown.end() || it->second.minimized) return;
    if (SDL_GetKeyboardFocus() != it->second.window) SDL_SetWindowInputFocus(it->second.window);
}

// The top-level window its thread has active: the one a click on `hwnd` activates.
HWND ThreadActiveTop(HWND hwnd) {
    auto q = QueueOfThread(GetWindowThreadProcessId(hwnd, nullptr));
    HWND active = q ? q->active.load() : nullptr;
    return active ? GetAncestor(active, GA_ROOT) : nullptr;
}

// A click brings the window it activates to the top, as the platform does: without a window
// manager nothing else raises it, and keys would go to a window the person cannot see. Nor does
// anything then keep the windows it owns above it: they are raised after it. (A window manager
// keeps them itself, and would take raising them for activating them.)
void RaiseOnClick(HWND top) {
    auto& d = TheDriver();
    auto& shown = d.shown;
    auto it = shown.find(top);
    if (it == shown.end() || it->second.minimized) return;
    SDL_RaiseWindow(it->second.window);
    if (d.restoresMinimized) return;
    for (auto& [hwnd, s] : shown) {
        bool owned = false;
        for (HWND owner = GetWindow(hwnd, GW_OWNER); owner && !owned; owner = GetWindow(owner, GW_OWNER)) owned = owner == top;
        if (owned && !s.minimized) SDL_RaiseWindow(s.window);
    }
}

// The window holding the keyboard comes to the top with the keys in it: a modal dialog the
// person reached through its disabled owner (a click on it, or a window manager's Alt+Tab).
void BringForward(HWND holder) {
    RaiseOnClick(holder);
    GiveKeyboardTo(holder);
}

}  // namespace

HWND ActiveTop() {
    HWND active = ForegroundActiveWindow();
    return active ? GetAncestor(active, GA_ROOT) : nullptr;
}

HWND KeyboardTopOf(Uint32 id) {
    HWND top = TopOfSdlWindow(id);
    if (top && IsWindowVisible(top)) return top;
    HWND active = ActiveTop();
    return active && IsWindowVisible(active) ? active : top;
}

void KeepKeyboardOffHeldWindow(HWND top) {
    if (IsWindowEnabled(top)) return;
    const HWND active = ActiveTop();
    if (active && active != top && TheDriver().shown.count(active)) BringForward(active);
}

void TakeMoveFromDisplay(HWND top, int x, int y) {
    const char* display = SDL_GetCurrentVideoDriver();
    if (!display || std::strcmp(display, "x11") != 0) return;
    auto it = TheDriver().shown.find(top);
    if (it == TheDriver().shown.end()) return;
    Shown& s = it->second;
    if (x == s.x && y == s.y) {
        s.placed.clear();
        return;
    }
    if (std::any_of(s.placed.begin(), s.placed.end(), [&](const POINT& p) { return p.x == x && p.y == y; })) return;
    s.placed.clear();
    s.x = x, s.y = y;
    ++*s.movesToTake;
    const bool handed = PostToWindowThread(top, [top, x, y, moves = s.movesToTake] {
        SetWindowPos(top, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        --*moves;
    });
    if (!handed) --*s.movesToTake;
}

void TakeShowStateFromDisplay(HWND top, bool minimized) {
    auto it = TheDriver().shown.find(top);
    if (it == TheDriver().shown.end()) return;
    Shown& s = it->second;
    s.minimized = minimized;
    *s.displayMinimized = minimized;
    ++*s.showStatesToTake;
    const bool handed = PostToWindowThread(top, [top, said = s.displayMinimized, toTake = s.showStatesToTake] {
        const bool iconic = IsIconic(top) != FALSE;
        if (*said != iconic) SendMessageW(top, WM_SYSCOMMAND, *said ? SC_MINIMIZE : SC_RESTORE, 0);
        --*toTake;
    });
    if (!handed) --*s.showStatesToTake;
}

void TakeKeyboardOnClick(HWND top) {
    if (!IsWindowEnabled(top)) {
        PostToWindowThread(top, [] { MessageBeep(0xFFFFFFFF); });
        if (HWND active = ActiveTop()) BringForward(active);
        return;
    }
    if ((GetWindowLongW(top, GWL_STYLE) & WS_CAPTION) != WS_CAPTION) return;
    // A window not active yet is asked first (WM_MOUSEACTIVATE) and may refuse.
    if (ThreadActiveTop(top) == top)
        RaiseOnClick(top);
    else
        TheDriver().raiseWhenActive = top;
    GiveKeyboardTo(top);
}

void MoveKeyboard(const std::vector<HWND>& going) {
    auto& d = TheDriver();
    const auto canTake = [&](HWND h) {
        auto it = h && std::find(going.begin(), going.end(), h) == going.end() ? d.shown.find(h) : d.shown.end();
        return it != d.shown.end() && !it->second.minimized;
    };
    SDL_Window* const holder = SDL_GetKeyboardFocus();
    HWND leaving = nullptr;
    for (HWND h : going)
        if (d.shown[h].window == holder) leaving = h;
    if (leaving) d.keyboardHomeless = true;
    HWND active = ActiveTop();
    const bool refused = d.keyboardBack.exchange(false);
    if (refused) d.raiseWhenActive = nullptr;
    if (HWND clicked = d.raiseWhenActive; clicked && ThreadActiveTop(clicked) == clicked) {
        RaiseOnClick(clicked);
        d.raiseWhenActive = nullptr;
    }
    if (refused && canTake(active)) {
        // Asked unconditionally: the clicked window's focus may not have reached SDL yet, and the
        // display handles the requests in order.
        SDL_SetWindowInputFocus(d.shown[active].window);
        d.keyboardFollows = active;
    }
    if (canTake(active)) {
        if (d.keyboardHomeless || (holder && active != d.keyboardFollows)) GiveKeyboardTo(active);
        d.keyboardHomeless = false;
        d.keyboardFollows = active;
    } else if (leaving) {
        for (HWND owner = d.shown[leaving].owner; owner; owner = GetWindow(owner, GW_OWNER))
            if (canTake(owner)) {
                GiveKeyboardTo(owner);
                break;
            }
    }
    // Keys already on their way to the real window that goes are read while SDL still knows it.
    if (leaving) ReadEventsSentSoFar(holder);
}

}  // namespace platform::ui::sdl_display
