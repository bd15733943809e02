/*
 * Hands a real window's place and minimised state between the display and the window's thread.
 * Display reports are posted to the window's thread, and a shared counter of reports not yet taken
 * keeps SyncPosition and SyncMinimized from pushing the window's older state back to SDL. placed_
 * links the two directions: SyncPosition records each place it puts, so TakeMove can recognise a
 * late report of one.
 */
#include "display_hand_over.h"

#include <algorithm>
#include <cstring>

#include "../core/internal.h"
#include "driver_state.h"
#include "keyboard_placement.h"

namespace platform::ui {

void DisplayHandOver::TakeMove(HWND top, int x, int y) {
    // A report of the place already held means X has caught up, so the remembered places are
    // dropped.
    if (x == x_ && y == y_) {
        placed_.clear();
        return;
    }
    if (std::any_of(placed_.begin(), placed_.end(), [&](const POINT& p) { return p.x == x && p.y == y; })) return;
    placed_.clear();
    x_ = x, y_ = y;
    // Counted before posting; the posted call holds its own share of the counter, so it may run
    // after this object is gone.
    ++*movesToTake_;
    const bool handed = PostDisplayMove(top, [top, x, y, moves = movesToTake_] {
        SetWindowPos(top, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        --*moves;
    });
    // An unposted move would never be taken, so its count is undone; otherwise SyncPosition would
    // wait forever.
    if (!handed) --*movesToTake_;
}

void DisplayHandOver::TakeShowState(HWND top, bool minimized) {
    minimized_ = minimized;
    if (!minimized) GiveKeyboardToRestored(top);
    *displayMinimized_ = minimized;
    ++*showStatesToTake_;
    // *said is read when the thread runs, so the display's latest word wins, not this call's.
    const bool handed = PostToWindowThread(top, [top, said = displayMinimized_, toTake = showStatesToTake_] {
        const bool iconic = IsIconic(top) != FALSE;
        // A window its program hid meanwhile (the wait box, its work done) stays hidden: minimised,
        // it would be shown again.
        if (*said != iconic && IsWindowVisible(top)) SendMessageW(top, WM_SYSCOMMAND, *said ? SC_MINIMIZE : SC_RESTORE, 0);
        --*toTake;
    });
    if (!handed) --*showStatesToTake_;
}

void DisplayHandOver::SyncPosition(HWND top, SDL_Window* window) {
    // Until pending moves are taken, the window's rectangle is still the old place; pushing it
    // would undo the drag.
    if (*movesToTake_ > 0) return;
    RECT r;
    GetWindowRect(top, &r);
    if (r.left == x_ && r.top == y_) return;
    x_ = r.left, y_ = r.top;
    // X reports the places it is given in order, and may report one after the next was asked.
    constexpr std::size_t kPlacesKept = 16;
    if (placed_.size() == kPlacesKept) placed_.erase(placed_.begin());
    placed_.push_back(POINT{x_, y_});
    SDL_SetWindowPosition(window, x_, y_);
}

void DisplayHandOver::SyncMinimized(HWND top, SDL_Window* window) {
    if (*showStatesToTake_ > 0) return;
    bool iconic = IsIconic(top) != FALSE;
    if (iconic == minimized_) return;
    minimized_ = iconic;
    if (iconic)
        SDL_MinimizeWindow(window);
    else
        SDL_RestoreWindow(window);
}

void TakeMoveFromDisplay(HWND top, int x, int y) {
    const char* display = SDL_GetCurrentVideoDriver();
    if (!display || std::strcmp(display, "x11") != 0) return;
    auto it = TheDriver().shown.find(top);
    if (it == TheDriver().shown.end()) return;
    it->second.handOver.TakeMove(top, x, y);
}

void TakeShowStateFromDisplay(HWND top, bool minimized) {
    auto it = TheDriver().shown.find(top);
    if (it == TheDriver().shown.end()) return;
    it->second.handOver.TakeShowState(top, minimized);
}

}  // namespace platform::ui
