#pragma once
// The SDL display driver's state, shared by the files of the driver: the real windows shown and
// what other threads read of them. One Driver, for the process. (Where the keyboard was last put
// is keyboard_placement.cpp's.)
#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "../core/internal.h"
#include "../core/mouse_target.h"
#include "../core/queue.h"
#include "display_hand_over.h"
#include "picture_mailbox.h"
#include "pointer_shape.h"

namespace platform::ui {

struct Shown {
    SDL_Window* window = nullptr;
    int width = 0;
    int height = 0;
    HICON icon = nullptr;    // the icon last given to the real window
    // Where the real window is and whether it is minimised, as the display and the window's thread
    // hand them over.
    DisplayHandOver handOver;
    DWORD thread = 0;        // the window's thread, woken when the real window goes
    HWND owner = nullptr;    // the window's owner as it was shown
    std::uint64_t shownOrder = 0;  // the real windows' order of coming
    // The pictures the window's thread paints for the real window; shared with the requests on
    // their way to that thread, which may answer after the real window went, and with the thread
    // itself, which may have painted one before the real window came (see MailboxOf).
    std::shared_ptr<PictureMailbox> mailbox = std::make_shared<PictureMailbox>();
    std::chrono::steady_clock::time_point asked{};  // when the window's thread was last asked for one
    // Pictures asked before the window was last sized from outside show it at its old size.
    std::uint64_t sizedFrom = 0;
    bool modal = false;  // whether the window manager was told the window holds its owner
};

// The pointer as SDL has it on the screen, and the real windows shown: what the mouse's routing
// asks of the display beyond the event in hand.
class SdlPointer final : public PointerSource {
public:
    explicit SdlPointer(const std::map<HWND, Shown>& shown) : shown_(shown) {}
    State Now() override {
        int x = 0, y = 0;
        const bool leftDown = (SDL_GetGlobalMouseState(&x, &y) & SDL_BUTTON_LMASK) != 0;
        return State{POINT{x, y}, leftDown};
    }
    bool Shows(HWND top) override { return shown_.count(top) != 0; }

private:
    const std::map<HWND, Shown>& shown_;
};

struct Driver {
    std::mutex lock;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
    // The driver's own queue and the queue of the thread stopping it: each side wakes the other.
    std::mutex queuesLock;
    std::shared_ptr<ThreadQueue> driverQueue;
    std::shared_ptr<ThreadQueue> stopperQueue;
    std::atomic<bool> finished{false};
    std::atomic<std::size_t> shownCount{0};
    std::map<HWND, Shown> shown;  // driver thread only
    std::uint64_t shownSoFar = 0;  // real windows made so far; driver thread only
    SdlPointer pointer{shown};  // driver thread only
    MouseRouter mouse{pointer};  // driver thread only
    PointerShape shape;          // driver thread only
    std::mutex shownLock;
    std::map<HWND, std::uint32_t> ids;  // for other threads
    std::map<HWND, std::uint64_t> xWindows;  // for other threads: each real window's X window, 0 off X
    std::map<HWND, std::uint64_t> pictures;  // pictures put on each real window so far
    std::vector<HWND> flashes;          // asked by any thread (under shownLock), shown by the driver
    // Whether SDL's events may be pushed from other threads: from the start of SDL's video until
    // the driver quits it.
    std::mutex wakeLock;
    bool awake = false;
    std::atomic<bool> unavailable{false};  // the last start found a display it could not open
    // Something on the display (a window manager, a compositor) gives a minimised window back.
    std::atomic<bool> restoresMinimized{true};
};

Driver& TheDriver();

// The window whose real window SDL numbers `id`; none when it shows no window of ours.
HWND TopOfSdlWindow(Uint32 id);

}  // namespace platform::ui
