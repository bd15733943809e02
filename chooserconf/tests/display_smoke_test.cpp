// With a display (the test runs under xvfb-run), Chooserconf opens as a real window and a key
// press from the display closes it. Without one the test is skipped.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "chooserconf_dlg.h"
#include "ui_platform.h"

namespace {

std::uint32_t g_pressedAt = 0;

void CALLBACK PressEscapeOnceShown(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = GetActiveWindow();
    std::uint32_t window = dialog ? platform::DisplayWindowId(dialog) : 0;
    if (!window || g_pressedAt) return;
    g_pressedAt = window;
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
    KillTimer(nullptr, press);
    KillTimer(nullptr, giveUp);
    platform::StopDisplayDriver();
    EXPECT_NE(g_pressedAt, 0u);
    EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
