#pragma once
// What tests and the display driver use to stand in for a person: message-box answers, beeps,
// work that runs when the thread's queue is idle, synthesised keyboard and mouse input (the
// same messages a keyboard and a mouse produce), and PNG snapshots of any window.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "winuser.h"

namespace platform {

// Answers every message box of the process instead of a person, without a window; nullptr
// restores the default: the box is a modal dialog of this layer, shown on the display when
// there is one, answered by the keys and clicks it gets. The hook runs on the thread that shows
// the box.
using MessageBoxHook = std::function<int(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type)>;
PLATFORM_API void SetMessageBoxHook(MessageBoxHook hook);

// Sees every MessageBeep of the process (which is still heard); nullptr removes it.
PLATFORM_API void SetBeepHook(std::function<void(UINT type)> hook);

// Plays the desktop's event sound `eventId` ("bell", "dialog-error", "dialog-warning",
// "dialog-question", "dialog-information"), on the beep thread; false when it could not, and the
// beep is then a short tone on SDL's sound output. Stands in for libcanberra; nullptr gives the
// beeps back to it.
using EventSoundPlayer = std::function<bool(const char* eventId)>;
PLATFORM_API void SetEventSoundPlayer(EventSoundPlayer player);

// Runs `task` on this thread the next time its queue has nothing to deliver (inside GetMessage,
// a modal loop or a message box). Tasks run one at a time, in order, each after the messages the
// previous one caused have been handled.
PLATFORM_API void RunWhenIdle(std::function<void()> task);
PLATFORM_API std::size_t PendingIdleTasks();

// Runs on this thread each time its GetMessage, PeekMessage or WaitMessage has answered the sends
// waiting for it and is about to look at its queue: lets a test hold the thread exactly there.
// nullptr removes it.
PLATFORM_API void SetQueueLookHookForTesting(std::function<void()> hook);

// The input (keys, their text, the mouse) waiting in the queue of the thread of `hwnd`, not taken
// yet: lets a test know the display's input reached a thread it holds busy.
PLATFORM_API std::size_t QueuedInputCount(HWND hwnd);
// The moves the display made of the top-level window `hwnd` (a window manager's) waiting in its
// thread's queue, not taken yet: lets a test know a move reached a thread it holds busy.
PLATFORM_API std::size_t QueuedDisplayMoves(HWND hwnd);

// Input as a keyboard produces it, to this thread's focus window (else its active window):
// a key press is WM_KEYDOWN then WM_KEYUP (TranslateMessage makes the WM_CHAR); text is WM_CHAR
// per UTF-16 unit. Holding keys (VK_SHIFT, VK_CONTROL, VK_MENU) posts their downs and ups around.
PLATFORM_API void PressKey(UINT virtualKey, std::initializer_list<UINT> held = {});
PLATFORM_API void TypeText(std::u16string_view text);
// A left click at the centre of a window: WM_LBUTTONDOWN then WM_LBUTTONUP.
PLATFORM_API void Click(HWND hwnd);
// Resizes a window as dragging its sizing border does: asks WM_GETMINMAXINFO, keeps the size
// within the tracking limits it answers, then sizes the window (which sends WM_SIZE). False,
// and nothing changes, for a window without a sizing frame (WS_THICKFRAME).
PLATFORM_API bool ResizeWindow(HWND hwnd, int width, int height);

// How many times FlashWindow flashed this window's top-level window (tests count what a person
// sees as a flash of the caption).
PLATFORM_API std::size_t FlashCount(HWND hwnd);

// Paints the window and its children now and writes the whole window (frame included) as a
// PNG. False when the window does not exist or the file cannot be written.
PLATFORM_API bool SnapshotPng(HWND hwnd, const std::filesystem::path& path);
// The window as the display shows it: paints only what is invalid in its top-level window, as the
// display driver does before each picture, and writes the window like SnapshotPng.
PLATFORM_API bool DisplayedPng(HWND hwnd, const std::filesystem::path& path);
// SnapshotPng that also checks the picture against the window as the display shows it: "" when
// the file is written and every pixel is the same (each colour channel within 8, for edges drawn
// again over themselves), else what went wrong or where they differ.
PLATFORM_API std::string CheckedSnapshotPng(HWND hwnd, const std::filesystem::path& path);

// The enabled top-level window that holds `window` (any of its windows): its own top-level
// window when that is enabled; while a modal window in front keeps it disabled, the window in
// front among those it owns (the active one when it is one of them); null when none does (a
// window disabled by its program alone).
PLATFORM_API HWND WindowHolding(HWND window);
// Makes the top-level window of `window` (of this thread) the active one, and has the display give
// its real window the keyboard again, also when it was the active one already.
PLATFORM_API void BringForward(HWND window);

// Runs before the dialog manager in every modal loop of the process (the MFC layer's
// PreTranslateMessage walk); true means the message was handled and is not dispatched.
PLATFORM_API void SetPreTranslateHook(std::function<bool(MSG& msg)> hook);
PLATFORM_API bool RunPreTranslateHook(MSG& msg);

// The SDL2 display driver (its own thread). With a display (DISPLAY or WAYLAND_DISPLAY), every
// visible top-level window (a message box too) appears as a real window, and real keyboard and
// mouse input become the messages above. False, and
// everything stays headless, when there is no display or SONITRAK_HEADLESS is set. Programs
// start it (the MFC layer does, in AfxWinMain); tests never need it.
// The display is reached only through its own window system: X when DISPLAY is set, else
// Wayland. When that display cannot be opened, it says so on stderr and in the event log (the
// display's name and SDL's reason), returns false and DisplayUnavailable() is true: a program
// whose work is its windows then ends rather than running with none.
// From its first call on, SIGTERM and SIGINT end the program as the end of a desktop session
// does: its thread that started the driver gets WM_QUIT, so its message loops and modal dialogs
// end and it leaves by its own way out; a program still running 5 s later, or told twice, is
// ended by the signal itself. A signal ignored when the program started stays ignored.
PLATFORM_API bool StartDisplayDriver();
PLATFORM_API void StopDisplayDriver();
PLATFORM_API bool DisplayUnavailable();
// The video back-end showing the windows ("x11", "wayland"); empty while the driver is not running.
PLATFORM_API std::string DisplayBackEnd();
PLATFORM_API std::size_t DisplayedWindowCount();
// The display's own id of the real window showing a top-level window (0 when none): what the
// display's input events name.
PLATFORM_API std::uint32_t DisplayWindowId(HWND hwnd);
// The X window id of that real window (0 when none, or when the display is not X): lets a test aim
// X's own tools at its windows without searching the server for them. Known whenever
// DisplayWindowId is.
PLATFORM_API std::uint64_t DisplayXWindow(HWND hwnd);
// How many pictures of the top-level window the driver has put on its real window (0 while none
// shows it). Two above a count a test read means a picture taken after that read is on display.
PLATFORM_API std::uint64_t DisplayedPictureCount(HWND hwnd);

// Shows an exception that left a message handler and is no std::exception (the MFC layer's
// CException*, thrown by pointer): called inside the dispatcher's catch-all, it may rethrow with
// `throw;` to look at the exception, and returns true when it reported (and freed) it. Anything
// it does not take is shown as "Unhandled exception". nullptr removes it.
PLATFORM_API void SetForeignExceptionHandler(std::function<bool()> handler);

// The name the application error box is captioned with (the program's base name by default).
PLATFORM_API void SetApplicationName(std::u16string_view name);
PLATFORM_API std::u16string ApplicationName();

}  // namespace platform
