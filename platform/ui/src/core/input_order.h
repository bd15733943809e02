#pragma once
// The order a window's thread takes its posted messages and input in: which message a look takes
// next, when the display's mouse input is aimed and at which window, and which characters of keys
// go unseen. It asks the windows only through the small interfaces below, so its rules hold the
// same for the queue's windows and for windows a test makes up.
#include <deque>
#include <optional>
#include <vector>

#include "queue.h"
#include "winuser.h"

namespace platform::ui {

// What the order asks of the thread's windows. The queue's answers look at its windows and its
// focus; a test answers from a table.
class InputOrderWindows {
public:
    virtual ~InputOrderWindows() = default;
    // Whether `child` lies within `parent`.
    virtual bool IsChildOf(HWND parent, HWND child) = 0;
    // Where keyboard input typed into the top-level window `top` goes now.
    virtual HWND FocusTarget(HWND top) = 0;
    // The window on another thread that holds the keyboard for input typed into `top`, else null.
    virtual HWND KeyboardHolderElsewhere(HWND top) = 0;
};

// A look for a message: GetMessage's or PeekMessage's window filter and range, and whether the
// message found is taken out of the queue (PM_REMOVE).
struct MessageLook {
    HWND filter = nullptr;
    UINT low = 0;
    UINT high = 0;
    bool removing = true;
};

// What one scan of the posted queue found.
struct PostedScan {
    bool found = false;
    MSG msg{};                           // the message found, aimed at the window it goes to now
    std::optional<LockToggles> toggles;  // with a key from the display
    // Mouse input not aimed yet is next in line: aim it, then look again.
    bool aimNext = false;
    // Keyboard input for another thread's window, taken out of the queue to be handed on there.
    std::vector<Posted> handedOn;
};

bool InRange(UINT message, UINT low, UINT high);
bool MatchesWindow(HWND msgWindow, HWND filter, InputOrderWindows& windows);
// Input from the display or the keyboard, which is taken in the order it came.
bool IsInput(const Posted& p);
// Whether a look for messages in `low`..`high` can take mouse input.
bool RangeTakesMouse(UINT low, UINT high);

// The posted message `look` takes next, with the queue's lock held: posted messages before input,
// input in the order it came, input behind mouse input not aimed yet held back for a look that could
// take that mouse input. The message found leaves the queue when the look removes it.
PostedScan ScanPosted(std::deque<Posted>& posted, const MessageLook& look, InputOrderWindows& windows);

// The display's mouse input waiting to be aimed that is next in line: none when other input comes
// before it, which must be taken first.
std::deque<Posted>::iterator NextToAim(std::deque<Posted>& posted);

// What aiming mouse input asks of the windows at the time its thread comes to take it.
class MouseAimWindows {
public:
    virtual ~MouseAimWindows() = default;
    // The window holding the thread's capture, else null.
    virtual HWND Capture() = 0;
    virtual bool IsEnabled(HWND hwnd) = 0;
    // Whether the screen point lies in the client area of `top`.
    virtual bool InClientArea(HWND top, POINT screen) = 0;
    // The deepest visible, enabled window under the screen point, from `top` down.
    virtual HWND WindowUnder(HWND top, POINT screen) = 0;
    // The frame's part under the point, as the window's own hit test (WM_NCHITTEST) says.
    virtual LRESULT FrameHitTest(HWND top, POINT screen) = 0;
    // The part of a child under the point (its scroll bars lie outside its client area).
    virtual LRESULT ChildHitTest(HWND child, POINT screen) = 0;
};

// Where mouse input over the top-level window `top` goes.
struct MousePlace {
    HWND target = nullptr;
    LRESULT hit = HTCLIENT;  // a part other than the client area makes it a non-client message
};

// Where the mouse input at `screen` over `top` goes now: to the capture; nowhere for a top-level
// window a modal window holds; to the deepest enabled window under it in the client area; else
// where the frame's hit test says. None where it is no place for input, unless it is a release
// ending a press on the frame.
std::optional<MousePlace> PlaceMouseInput(HWND top, POINT screen, bool releasesFramePress, MouseAimWindows& windows);

// Whether the thread still has to translate the key it just took before its text, which the display
// posts apart, may reach a window; any other key, or the key's release, ends the wait.
ThreadQueue::KeyText KeyTextAfterTaking(const MSG& key);
// Whether the text of a key nobody translated (a hook ate it, an accelerator or a dialog consumed
// it) is dropped: text that comes with no such key is never dropped.
bool DropsKeyText(const MSG& character, ThreadQueue::KeyText lastKeyText);

}  // namespace platform::ui
