#pragma once
// Where the keyboard goes among the real windows and which of them comes to the top, as the
// platform keeps them whether or not a window manager runs.
// Display thread only. (What the window manager is told of each window: x_window_hints.h.)
#include <SDL2/SDL.h>

#include <vector>

#include "window_roles.h"
#include "windows.h"

namespace platform::ui {

// The active window, whose real window is to hold the keyboard.
HWND ActiveTop();

// The window keys typed into the real window `id` are for. A window gone from the display (a
// dialog ended, its real window not taken down yet) leaves them to the active window, as the
// platform's one input queue does: keys typed right after a dialog closes are not lost.
HWND KeyboardTopOf(Uint32 id);

// Whether the real window coming for `top`, a window of the role, takes the keyboard as it maps.
// One shown beside the active window's real window (a menu, a drop-down list) leaves the keyboard
// with it, as on the platform: moved even for a moment, it would make SDL report the keys held
// then (the Alt of Alt+Space) released and pressed again.
bool TakesKeyboardAsShown(HWND top, WindowRole role);

// A window manager gave the keyboard to a window a modal dialog holds disabled: it goes on to the
// active window, the one in front of it, as the platform never lets a disabled window have it.
void KeepKeyboardOffHeldWindow(HWND top);

// The display restored the real window of `top`: the active window restored (the one holding a
// clicked window among them) takes the keys back, as nothing else moves them once the activation
// has not.
void GiveKeyboardToRestored(HWND top);

// A press on a window disabled by a modal dialog beeps and leaves the keyboard with the window in
// front of it, the active one: a key typed next still answers that window. The beep is the
// window's thread's (where its program hears of beeps), and this thread does not wait for it: that
// thread may be in a long call.
void TakeKeyboardOnClick(HWND top);

// The keyboard follows the active window, as the platform's does: it goes to the active window's
// real window when the activation has moved while a real window of this program has the keyboard,
// and before the real window holding it is taken down. Taken down first, that would leave the
// keyboard with no window (without a window manager nothing gives it back) and lose the keys
// typed meanwhile. While the activation has not settled (a dialog hides itself before its loop
// activates the window behind it), the keyboard waits with the nearest owner still shown, whose
// keys go to the focus its thread has then.
void MoveKeyboard(const std::vector<HWND>& going);

// The driver starts again: where the keyboard was put before is forgotten.
void ForgetKeyboardPlace();

// A press the display gave the keyboard for was refused the activation: the keyboard goes back to
// the active window on the driver's next pass. Any thread.
void KeyboardBackToActive();

}  // namespace platform::ui
