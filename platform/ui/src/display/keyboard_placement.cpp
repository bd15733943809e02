#include "keyboard_placement.h"

#include <algorithm>
#include <atomic>

#include "../core/internal.h"
#include "../core/queue.h"
#include "../core/window.h"
#include "driver_state.h"
#include "window_roles.h"
#include "x_window_calls.h"

namespace platform::ui {
namespace {

// The keyboard goes where the platform would send it, whether or not a window manager runs: a
// click on a window with a caption activates it (a drop-down list or menu leaves the keyboard with
// the window it belongs to), and when the real window holding the keyboard goes, the active window
// takes it. Without a window manager nobody else does, and the keys would go nowhere.
void GiveKeyboardTo(HWND top) {
    auto& d = TheDriver();
    auto it = d.shown.find(top);
    if (it == d.shown.end() || it->second.handOver.Minimized() || !TakesKeyboard(WindowRoleOf(top))) return;
    if (SDL_GetKeyboardFocus() != it->second.window) SDL_SetWindowInputFocus(it->second.window);
}

// The top-level window its thread has active: the one a click on `hwnd` activates.
HWND ThreadActiveTop(HWND hwnd) {
    auto q = QueueOfThread(GetWindowThreadProcessId(hwnd, nullptr));
    HWND active = q ? q->active.load() : nullptr;
    return active ? GetAncestor(active, GA_ROOT) : nullptr;
}

// Where the keyboard was last put and what is still to follow from a click. Driver thread only,
// but for `back`.
struct KeyboardPlace {
    // The real window holding the keyboard went and the active window's has not taken it yet:
    // the window a closing dialog activates may show (or be activated) only on a later pass.
    bool homeless = false;
    HWND follows = nullptr;  // the active window the keyboard was last given to
    // A press the display gave the keyboard for was refused the activation: the keyboard goes back
    // to the active window on the next pass. Set by any thread.
    std::atomic<bool> back{false};
    // A clicked window that was not active comes to the top once its thread has activated it; a
    // refused activation leaves the windows as they were.
    HWND raiseWhenActive = nullptr;
};

KeyboardPlace& Place() {
    static KeyboardPlace place;
    return place;
}

// A click brings the window it activates to the top, as the platform does: without a window
// manager nothing else raises it, and keys would go to a window the person cannot see. Nor does
// anything then keep the windows it owns above it: they are raised after it. (A window manager
// keeps them itself, and would take raising them for activating them.)
void RaiseOnClick(HWND top) {
    auto& d = TheDriver();
    auto& shown = d.shown;
    auto it = shown.find(top);
    if (it == shown.end() || it->second.handOver.Minimized()) return;
    SDL_RaiseWindow(it->second.window);
    if (d.restoresMinimized) return;
    for (auto& [hwnd, s] : shown) {
        bool owned = false;
        for (HWND owner = GetWindow(hwnd, GW_OWNER); owner && !owned; owner = GetWindow(owner, GW_OWNER)) owned = owner == top;
        if (owned && !s.handOver.Minimized()) SDL_RaiseWindow(s.window);
    }
}

// The window holding the keyboard comes to the top with the keys in it: a modal dialog the
// person reached through a click on its disabled owner.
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

bool TakesKeyboardAsShown(HWND top, WindowRole role) {
    const auto& shown = TheDriver().shown;
    const HWND active = ActiveTop();
    const auto beside = active && active != top ? shown.find(active) : shown.end();
    return TakesKeyboard(role) && (beside == shown.end() || !beside->second.window);
}

void KeepKeyboardOffHeldWindow(HWND top) {
    if (IsWindowEnabled(top)) return;
    const HWND active = ActiveTop();
    // The keys only: a window manager hands the keyboard to the held window also while it
    // minimises the window in front, and asked to bring that one forward after it has, it would
    // restore it. It keeps a modal dialog over its owner itself.
    if (active && active != top && TheDriver().shown.count(active)) GiveKeyboardTo(active);
}

void GiveKeyboardToRestored(HWND top) {
    if (top == ActiveTop()) GiveKeyboardTo(top);
}

void TakeKeyboardOnClick(HWND top) {
    if (!IsWindowEnabled(top)) {
        // The window holding it comes forward on its thread too, which brings it back when it
        // was minimised alone (no window manager need restore it with its owner).
        PostToWindowThread(top, [top] {
            MessageBeep(0xFFFFFFFF);
            BringHolderForward(top);
        });
        if (HWND active = ActiveTop()) BringForward(active);
        return;
    }
    if (!TakesKeyboard(WindowRoleOf(top))) return;
    // A window not active yet is asked first (WM_MOUSEACTIVATE) and may refuse.
    if (ThreadActiveTop(top) == top)
        RaiseOnClick(top);
    else
        Place().raiseWhenActive = top;
    GiveKeyboardTo(top);
}

void MoveKeyboard(const std::vector<HWND>& going) {
    auto& d = TheDriver();
    KeyboardPlace& place = Place();
    const auto canTake = [&](HWND h) {
        auto it = h && std::find(going.begin(), going.end(), h) == going.end() ? d.shown.find(h) : d.shown.end();
        return it != d.shown.end() && !it->second.handOver.Minimized() && TakesKeyboard(WindowRoleOf(h));
    };
    SDL_Window* const holder = SDL_GetKeyboardFocus();
    HWND leaving = nullptr;
    for (HWND h : going)
        if (d.shown[h].window == holder) leaving = h;
    if (leaving) place.homeless = true;
    HWND active = ActiveTop();
    const bool refused = place.back.exchange(false);
    if (refused) place.raiseWhenActive = nullptr;
    if (HWND clicked = place.raiseWhenActive; clicked && ThreadActiveTop(clicked) == clicked) {
        RaiseOnClick(clicked);
        place.raiseWhenActive = nullptr;
    }
    if (refused && canTake(active)) {
        // Asked unconditionally: the clicked window's focus may not have reached SDL yet, and the
        // display handles the requests in order.
        SDL_SetWindowInputFocus(d.shown[active].window);
        place.follows = active;
    }
    if (canTake(active)) {
        if (place.homeless || (holder && active != place.follows)) GiveKeyboardTo(active);
        place.homeless = false;
        place.follows = active;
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

void ForgetKeyboardPlace() {
    Place().homeless = false;
    Place().follows = nullptr;
}

void KeyboardBackToActive() { Place().back = true; }

}  // namespace platform::ui
