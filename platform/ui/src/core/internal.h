#pragma once
// Messages this layer sends to itself, and hooks between its parts.
#include <functional>
#include <optional>
#include <string_view>

#include "winuser.h"

namespace platform::ui {

// Runs a std::function<void()>* (lParam) on the window's thread: how calls on another thread's
// window (SetWindowText, MoveWindow, ShowWindow) become sends.
constexpr UINT kRunOnWindowThread = 0x0060;
// Runs `fn` on the window's thread without waiting for it: queued with the messages other threads
// send, so it runs wherever that thread answers sends (its next GetMessage or PeekMessage, or
// while it waits in a send of its own), never behind its posted input. Dropped with the window.
// False when the window or its thread's queue is gone.
bool PostToWindowThread(HWND hwnd, std::function<void()> fn);
// PostToWindowThread for `move`, which takes a move the display made of the top-level window
// `top` (a window manager's): TakeDisplayMoves runs it sooner.
bool PostDisplayMove(HWND top, std::function<void()> move);
// Takes now, on this thread, the display's moves of the top-level window `top` it has not taken
// yet, in order, before a window is placed against it: moved while its thread was busy (a drag
// during a long query), it would otherwise take them only at its next look at its queue, after
// the box opened then was centred on its old place.
void TakeDisplayMoves(HWND top);
// Posted by ShowWindowAsync: wParam is the show command.
constexpr UINT kShowAsync = 0x0061;
// A key-data bit the platform leaves reserved: set by the display driver on keys whose text it
// posts as WM_CHAR itself, so TranslateMessage makes no second character, and on those WM_CHARs,
// so the text of a key nobody translated (a hook ate it, a dialog consumed it) is dropped with it.
constexpr LPARAM kTextPostedSeparately = LPARAM(1) << 25;

// Painting (gdi): the backing surface of a top-level window goes with it.
void ReleaseBackingStore(HWND hwnd);
// Invalidation (core): a child left `area` (parent client coordinates) of its parent, which
// paints it again, and every visible child of the parent over it paints again after it.
void UncoverInParent(HWND parent, const RECT& area);
// Controls (core): a child control's edge of `width` pixels lies outside its client area; the
// control draws it through CreateWholeWindowContext.
void SetChildEdge(HWND control, int width);
// Controls (core): the control keeps its scroll bars outside its client area, as the platform's
// window bars are, and shows the ones named: WS_VSCROLL and WS_HSCROLL follow, and the client
// area gives up the room of each bar shown. True when the client area changed; the control
// paints the bars itself through CreateWholeWindowContext, and their presses come to it as
// WM_NCLBUTTONDOWN with HTVSCROLL or HTHSCROLL.
bool ShowBarsOutside(HWND control, bool vertical, bool horizontal);
// Display (display): whether a minimised window can be given back on the display the windows are
// shown on: not on an X display without a window manager, where its real window would stay as it
// was, frozen, with nothing to restore it. Always without a display.
bool MinimizedWindowsComeBack();
// Default WM_PAINT / WM_ERASEBKGND handling.
LRESULT DefaultPaint(HWND hwnd);
LRESULT DefaultErase(HWND hwnd, HDC dc);

// Dialog manager (dialog): WM_ERASEBKGND colour and the dialog's default handling.
bool IsDialogWindow(HWND hwnd);
// Dialog manager (dialog): the keyboard focus has moved to `focus`; in a dialog the default
// button's look follows it.
void ShowDefaultButtonFor(HWND focus);

// Message boxes (dialog): runs the box as a modal dialog owned by `owner` and returns the id of
// the button that ended it (0 when a quit message ended it).
int RunMessageBoxDialog(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type);

// The lock keys' toggles (GetKeyState's low bit for VK_CAPITAL, VK_NUMLOCK and VK_SCROLL).
struct LockToggles {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// Input (core): posts keyboard input (a key, its text, the wheel) typed into the top-level window
// `top` for the focus it finds there when it is taken from the queue. A key can carry the lock
// keys' toggles as the keyboard had them with it: the thread's key state takes them when the key
// is taken, so GetKeyState answers what the keyboard shows (a lock switched on before the program
// started included).
BOOL PostKeyboardInput(HWND top, UINT message, WPARAM wParam, LPARAM lParam,
                       std::optional<LockToggles> toggles = std::nullopt);

// Input (core): posts mouse input the display saw at `screen` over the real window of the
// top-level window `top` (a client-area message and its MK_ keys), for the window's thread to aim
// when it comes to take it (AimMouseWhenTaken). `releasesFramePress`: a left release after a press
// on the frame, which still reaches the frame when the part is no place for input.
BOOL PostMouseInputToAim(HWND top, UINT message, WPARAM keys, POINT screen, bool releasesFramePress);

// Moves or sizes the window as the person drags (SC_MOVE, SC_SIZE; the low bits say the part of
// the frame held, none for the keyboard) until the button goes up, Enter or Escape.
void RunMoveSizeLoop(HWND hwnd, WPARAM command, LPARAM screen);

// Mouse activation (core): whether a press on an inactive window's top-level window is eaten,
// after activating it as WM_MOUSEACTIVATE answers; the default answer.
bool MouseActivationEatsPress(const MSG& msg);
LRESULT DefaultMouseActivate(HWND hwnd, WPARAM wParam, LPARAM lParam);
// Activation (core): whether `owner` owns `hwnd`, directly or through windows that own it.
bool OwnedBy(HWND hwnd, HWND owner);
// Activation (core): the window that takes the activation back from a window `owner` owns as that
// one ends: the owner, unless a modal dialog keeps it disabled (a plug-in's dialog owned by the
// main window, opened from a dialog of the main window's); then the window in front of it, the
// last shown enabled window of this thread the owner owns; none when there is neither.
HWND WindowToActivateAfter(HWND owner);
// Activation (core): a window the person tried to reach (to close it) is held by a modal window
// in front: that window becomes the active one and the display gives it the keyboard again.
void BringHolderForward(HWND held);
// Display driver (display): the active window has changed; the display gives the keyboard to its
// real window at once rather than at its next look.
void ActivationMovedOnDisplay();
// Display driver (display): a press on a window that did not take the activation; the keyboard
// the display gave its real window with the press goes back to the active window's.
void ActivationRefusedOnDisplay();
// Display driver (display): a brief flash of the real window showing a top-level window.
void FlashOnDisplay(HWND topLevel);
// Display driver (display): the window's thread has just painted it (UpdateWindow); the picture
// of its top-level window goes to the display at once.
void HandPaintedPictureToDisplay(HWND hwnd);
// Display driver (display): a thread's cursor has changed; the display shows it at once.
void CursorChangedOnDisplay();
// Painting (core): sends the window its WM_PAINT when it is visible and invalid; whether it did.
bool PaintWindowIfInvalid(HWND hwnd);

// Sizing-frame windows (core): a new size kept within WM_GETMINMAXINFO's tracking sizes.
void KeepWithinTrackingSize(HWND hwnd, int& width, int& height);

// Control class procedures (controls).
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboProc(HWND, UINT, WPARAM, LPARAM);
// Controls (controls): whether the key is one an open drop-down list takes before the dialog
// manager does (Return picks, Escape closes); the combo box and its edit both answer so.
bool ClosesOpenList(const MSG* msg);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DateTimeProc(HWND, UINT, WPARAM, LPARAM);
// The class of the popup windows menus are drawn in (core).
inline constexpr const char16_t* kMenuPopupClass = u"#32768";
LRESULT CALLBACK MenuPopupProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace platform::ui
