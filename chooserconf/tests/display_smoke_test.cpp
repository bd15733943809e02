// With a display (the test runs under xvfb-run), Chooserconf opens as a real window and a key
// press from the display closes it: a real X key press through xdotool when it is installed,
// else a key event put in the display driver's SDL queue. Without a display the test is skipped.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "testsupport/temp_root.h"
#include "xtools/own_windows.h"
#include "xtools/x_tools.h"

#include "chooserconf_dlg.h"
#include "ui_platform.h"

namespace {

std::uint32_t g_pressedAt = 0;
std::thread g_presser;
std::atomic<int> g_xdotoolStatus{-1};
// Set once the dialog's loop returned: the key down alone may close the window, so that xdotool
// fails on the key up it sends to a window that is gone.
std::atomic<bool> g_dialogEnded{false};
// What pressing the key gives when the display does not show the dialog's window.
constexpr int kNotShown = 1;

// Focuses the real window of the dialog's window and presses Escape through XTEST (a key sent to
// the focused window is a real key press, not a synthetic event). Runs beside the message loop,
// which must keep serving the dialog meanwhile. The focus waits for the focus; `seconds` bounds
// each step, so a window that goes cannot hang the test after the dialog gave up. The key is a
// second xdotool run, for whatever window has the focus: aimed at the window itself, its release
// would look for the window Escape has just closed, and xdotool would end on that error with the
// key left held on the X server, where each window shown later would take it.
int PressEscapeWithXdotool(HWND dialog, double seconds) {
    const std::string window = xtools::XWindowOf(dialog);
    if (window.empty()) return kNotShown;
    const int focused = xtools::RunProgram({"timeout", std::to_string(seconds), "xdotool", "windowfocus", "--sync", window});
    if (focused != 0) return focused;
    return xtools::RunProgram({"timeout", std::to_string(seconds), "xdotool", "key", "Escape"});
}

void PushEscapeToTheDriver(std::uint32_t window) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&e);
    }
}

void CALLBACK PressEscapeOnceShown(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = GetActiveWindow();
    std::uint32_t window = dialog ? platform::DisplayWindowId(dialog) : 0;
    if (!window || g_pressedAt) return;
    g_pressedAt = window;
    if (!testsupport::FindProgram("xdotool").empty()) {
        // A window the driver re-creates can refuse the focus once; the dialog stays open until
        // the key arrives, so trying again, within the time left of one bound, is safe.
        g_presser = std::thread([dialog] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            for (int attempt = 0; attempt < 5 && !g_dialogEnded; ++attempt) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left < std::chrono::milliseconds(100)) break;
                g_xdotoolStatus = PressEscapeWithXdotool(dialog, left.count() / 1000.0);
                if (g_xdotoolStatus == 0 || g_dialogEnded) break;
            }
        });
    } else {
        PushEscapeToTheDriver(window);
    }
}

void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND dialog = GetActiveWindow()) EndDialog(dialog, -2);
}

TEST(DisplaySmoke, ChooserconfShowsARealWindowAndAnswersAKeyPress) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(platform::StartDisplayDriver());
    UINT_PTR press = SetTimer(nullptr, 0, 50, PressEscapeOnceShown);
    UINT_PTR giveUp = SetTimer(nullptr, 0, 20000, GiveUp);
    CChooserconfDlg dialog;
    INT_PTR result = dialog.DoModal();
    g_dialogEnded = true;
    KillTimer(nullptr, press);
    KillTimer(nullptr, giveUp);
    if (g_presser.joinable()) {
        g_presser.join();
        // Escape is the only way to IDCANCEL here, so that result shows the key arrived.
        if (result != IDCANCEL)
            ADD_FAILURE() << "xdotool could not find, focus or press a key in the window (status "
                          << g_xdotoolStatus.load() << ")";
    }
    platform::StopDisplayDriver();
    EXPECT_NE(g_pressedAt, 0u);
    EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
