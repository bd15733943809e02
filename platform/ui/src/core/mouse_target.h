#pragma once
// Where the mouse input the display reports goes, as the platform's hit test decides: the window
// holding the capture, the frame of the top-level window, or the deepest window under the point.
// The display only says what happened over which of its real windows.
#include <optional>

#include "winuser.h"

namespace platform::ui {

// On the window's thread, as it comes to take mouse input the display posted for the top-level
// window input.hwnd (a client-area message, MSG::pt its screen point): the message it becomes, as
// the thread's capture and the window's hit test place the point now (the capture's client-area
// message; the non-client form with the part; the client-area message of the deepest enabled window
// under it). None where it is no place for input, unless it is a release ending a press on the frame.
// Aimed then rather than when the display saw it, as the platform does: input that comes while the
// thread is busy goes where the work before it left things (a list enabled again, a capture taken).
std::optional<MSG> AimMouseWhenTaken(const MSG& input, bool releasesFramePress);

// The buttons taken as input; the display drops the others.
enum class MouseButton { Left, Right };

// What the display knows of the pointer beyond the event in hand, asked only where a rule needs it.
class PointerSource {
public:
    // The pointer's own state as of now, not as of the events read so far.
    struct State {
        POINT screen{};
        bool leftDown = false;
    };

    virtual ~PointerSource() = default;
    virtual State Now() = 0;
    // Whether `top` has a real window on the display.
    virtual bool Shows(HWND top) = 0;
};

// Turns the display's mouse reports into mouse messages and keeps the presses they depend on.
// Used on the display driver's thread only: its state is that thread's alone.
class MouseRouter {
public:
    explicit MouseRouter(PointerSource& pointer) : pointer_(pointer) {}

    // The pointer moved to `screen` over the real window of `top`; `keys` are the MK_ flags of
    // the buttons held as of that event and of the modifiers.
    void Move(HWND top, POINT screen, WPARAM keys);
    // A button went down or up at `screen` over the real window of `top`; `clicks` is 2 for the
    // second press of a double click; `modifiers` are the MK_SHIFT and MK_CONTROL flags held.
    void Press(HWND top, MouseButton button, bool down, int clicks, POINT screen, WPARAM modifiers);
    // Once per pass of the driver's loop: the left button's release no event brought.
    void ReleaseIfLost(WPARAM modifiers);
    // MK_LBUTTON and MK_RBUTTON as held after the presses and releases handled so far.
    WPARAM HeldButtons() const { return held_; }

private:
    PointerSource& pointer_;
    // The buttons held after the press and release events handled so far.
    WPARAM held_ = 0;
    // The top-level window whose frame the left button was last pressed on, until its release.
    HWND framePress_ = nullptr;
    // The top-level window the left button was last pressed on, and how many passes of the
    // driver's loop in a row have found the button up on the screen while its release was not seen.
    HWND leftPressTop_ = nullptr;
    int passesReleaseUnseen_ = 0;
};

}  // namespace platform::ui
