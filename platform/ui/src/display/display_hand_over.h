#pragma once
// Where a real window is and whether it is minimised, handed over between the display and the
// window's thread: a window manager moves, minimises and restores a real window itself, and the
// window takes that on its thread; the window's own moves, minimises and restores are put on the
// real window once it has taken the display's. Display thread only.
#include <SDL2/SDL.h>

#include <atomic>
#include <memory>
#include <vector>

#include "windows.h"

namespace platform::ui {

// One real window's side of the hand-over.
class DisplayHandOver {
public:
    // The real window is made at (x, y), where the window is.
    void MadeAt(int x, int y) { x_ = x, y_ = y; }

    // Where the real window was last put (the window's screen position).
    POINT Place() const { return POINT{x_, y_}; }

    // Whether the real window is minimised: as this driver last told it, or as the display last
    // said, whichever came later.
    bool Minimized() const { return minimized_; }

    // The display moved the real window of `top` to (x, y): see TakeMoveFromDisplay.
    void TakeMove(HWND top, int x, int y);

    // The display minimised or restored the real window of `top`: see TakeShowStateFromDisplay.
    void TakeShowState(HWND top, bool minimized);

    // A window moved since it was shown takes its real window along; one the window manager moved
    // takes that move first.
    void SyncPosition(HWND top, SDL_Window* window);

    // A window minimised or restored by its program takes its real window along; one the display
    // minimised or restored takes that first.
    void SyncMinimized(HWND top, SDL_Window* window);

private:
    int x_ = 0;
    int y_ = 0;
    bool minimized_ = false;
    // The places this driver put the real window that X may still report back late, and the
    // moves the window manager made that the window's thread has not taken yet.
    std::vector<POINT> placed_;
    std::shared_ptr<std::atomic<int>> movesToTake_ = std::make_shared<std::atomic<int>>(0);
    // The display's minimise and restore (a window manager's, its owner's taken along) as the
    // window's thread takes them: what the display last said, and how many it has not taken yet.
    // The thread may come to one after the display has gone back on it.
    std::shared_ptr<std::atomic<bool>> displayMinimized_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> showStatesToTake_ = std::make_shared<std::atomic<int>>(0);
};

// The window manager moved a real window (a drag by its frame or Alt, a placement of its own):
// the window takes the place on its thread, so what is placed against it (a drop-down list, a
// centred box) opens where it now is. A place this driver asked for itself, reported late, is
// not a move. Only X says where a window is: a Wayland compositor keeps that to itself.
void TakeMoveFromDisplay(HWND top, int x, int y);

// The display minimised or restored a real window: the real window already is so, and the window
// takes it on its thread as the system menu's command, unless the display has gone back on it by
// then (a restore right after a minimise, before the thread came to it). Told back to the display
// while the thread has not taken it, or taken after the display went back on it, the window's
// older state would undo the display's newer one, and the two would go on answering each other.
void TakeShowStateFromDisplay(HWND top, bool minimized);

}  // namespace platform::ui
