#pragma once
// The SDL display driver's state its files share: the real windows shown. One Driver, for the
// process. (Where the keyboard was last put is keyboard_placement.cpp's, where a real window is
// and whether it is minimised display_hand_over.cpp's.)
#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "display_hand_over.h"
#include "picture_mailbox.h"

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

// What the driver's parts share: the real windows shown, and whether the display gives a
// minimised window back. The rest of the driver is sdl_driver.cpp's own.
struct Driver {
    std::map<HWND, Shown> shown;  // driver thread only
    // Something on the display (a window manager, a compositor) gives a minimised window back.
    std::atomic<bool> restoresMinimized{true};
};

Driver& TheDriver();

// The window whose real window SDL numbers `id`; none when it shows no window of ours.
HWND TopOfSdlWindow(Uint32 id);

}  // namespace platform::ui
