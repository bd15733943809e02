// Which window a mouse event over a top-level window goes to, as the platform's hit test decides.
#include "mouse_target.h"

#include <optional>

#include "../non_client/non_client.h"
#include "input_order.h"
#include "internal.h"
#include "queue.h"
#include "window.h"

namespace platform::ui {
namespace {

// Group boxes, and static controls that do not ask to hear of clicks (SS_NOTIFY), are transparent
// to the platform's hit test: the mouse goes to the window beneath them. A group box lies over the
// controls it frames, so without this a click on any of them went to the frame.
bool TransparentToMouse(HWND hwnd) {
    LockedWindow w(hwnd);
    if (!w || !w->cls) return false;
    if (w->cls->name == WC_BUTTONW) return (w->style & BS_TYPEMASK) == BS_GROUPBOX;
    if (w->cls->name == WC_STATICW) return (w->style & SS_NOTIFY) == 0;
    return false;
}

// The deepest visible, enabled window under a screen point, starting from `hwnd`, passing over
// the windows the platform's hit test passes over.
HWND WindowUnderPoint(HWND hwnd, POINT screen) {
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        RECT r;
        GetWindowRect(c, &r);
        if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) continue;
        if (TransparentToMouse(c)) continue;
        // A disabled child takes no mouse input: its parent has it.
        return IsWindowEnabled(c) ? WindowUnderPoint(c, screen) : hwnd;
    }
    return hwnd;
}

// A mouse message's aim: the window it goes to, its part (WM_NCHITTEST's answer; a part other
// than the client area makes it a non-client message) and the point in both forms.
struct MouseAim {
    HWND target = nullptr;
    POINT screen{};
    POINT client{};
    LRESULT hit = HTCLIENT;
};

bool InClientArea(HWND top, POINT screen) {
    RECT client;
    GetClientRect(top, &client);
    POINT p = screen;
    ScreenToClient(top, &p);
    return p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
}

bool WantsDoubleClicks(HWND hwnd) {
    auto record = FindWindowRecord(hwnd);
    return record && record->cls && (record->cls->style & CS_DBLCLKS);
}

// A second press is a double click only for a window whose class asks for them; the frame has none
// of its own.
UINT PressFor(UINT message) {
    if (message == WM_LBUTTONDBLCLK) return WM_LBUTTONDOWN;
    if (message == WM_RBUTTONDBLCLK) return WM_RBUTTONDOWN;
    return message;
}

// The mouse message `aim` says: on the frame, its non-client form with the part and the screen point.
MSG AimedMessage(const MouseAim& aim, UINT message, WPARAM keys, DWORD time) {
    constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;
    if (aim.hit != HTCLIENT)
        return MSG{aim.target, PressFor(message) - kNonClientOffset, static_cast<WPARAM>(aim.hit),
                   MAKELPARAM(aim.screen.x, aim.screen.y), time, aim.screen};
    if (!WantsDoubleClicks(aim.target)) message = PressFor(message);
    return MSG{aim.target, message, keys, MAKELPARAM(aim.client.x, aim.client.y), time, aim.screen};
}

// Aiming's questions answered by the calling thread's windows as they are now.
class ThreadWindows final : public MouseAimWindows {
public:
    HWND Capture() override { return GetCapture(); }
    bool IsEnabled(HWND hwnd) override { return IsWindowEnabled(hwnd); }
    bool InClientArea(HWND top, POINT screen) override { return platform::ui::InClientArea(top, screen); }
    HWND WindowUnder(HWND top, POINT screen) override { return WindowUnderPoint(top, screen); }
    LRESULT FrameHitTest(HWND top, POINT screen) override {
        return SendMessageW(top, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    }
    LRESULT ChildHitTest(HWND child, POINT screen) override { return NonClientHitTest(child, screen); }
};

// What the display's thread settles as input arrives over the real window of `top`: where the
// pointer is, and whether it is over the frame of a window that takes input (a press there starts
// a loop its release belongs to, wherever that release comes).
struct Arrival {
    POINT screen{};
    bool overFrame = false;
};

Arrival SeeArrival(PointerSource& pointer, HWND top, POINT screen) {
    auto q = QueueOfThread(GetWindowThreadProcessId(top, nullptr));
    HWND captured = q ? q->capture.load() : nullptr;
    // A top-level window holding the mouse itself is being moved or sized: its real window moves
    // under the pointer, so a point relative to it may be taken against where it no longer is.
    // The pointer's own place on the screen is right whatever the window did meanwhile.
    if (captured && captured == top) screen = pointer.Now().screen;
    return {screen, !captured && IsWindowEnabled(top) && !InClientArea(top, screen)};
}

}  // namespace

std::optional<MSG> AimMouseWhenTaken(const MSG& input, bool releasesFramePress) {
    const HWND top = input.hwnd;
    if (!IsWindow(top)) return std::nullopt;
    ThreadWindows windows;
    const std::optional<MousePlace> place = PlaceMouseInput(top, input.pt, releasesFramePress, windows);
    if (!place) return std::nullopt;
    MouseAim aim;
    aim.target = place->target;
    aim.hit = place->hit;
    aim.screen = input.pt;
    aim.client = aim.screen;
    ScreenToClient(aim.target, &aim.client);
    return AimedMessage(aim, input.message, input.wParam, input.time);
}

void MouseRouter::Move(HWND top, POINT screen, WPARAM keys) {
    PostMouseInputToAim(top, WM_MOUSEMOVE, keys, SeeArrival(pointer_, top, screen).screen, false);
}

// A press: the second press of a double click is a double-click message for windows whose class
// asks for them, as on the platform.
void MouseRouter::Press(HWND top, MouseButton button, bool down, int clicks, POINT screen, WPARAM modifiers) {
    const bool left = button == MouseButton::Left;
    // The display gives a release to the window that had the press, but SDL, taking the pointer on
    // a press for the real window that has the keyboard as far as it knows (not yet the pressed
    // one), may report the release on that window instead: it still ends the press's click.
    if (left && !down && leftPressTop_ && leftPressTop_ != top && pointer_.Shows(leftPressTop_) &&
        IsWindow(leftPressTop_))
        top = leftPressTop_;
    const WPARAM flag = left ? MK_LBUTTON : MK_RBUTTON;
    if (down)
        held_ |= flag;
    else
        held_ &= ~flag;
    const Arrival seen = SeeArrival(pointer_, top, screen);
    // A press on the frame starts a loop that takes the capture only once the window's thread reads
    // the press; a release that comes before it, off every window, still belongs to that loop, as
    // the pointer's implicit grab says: without it the loop would wait for a release already gone.
    if (left) leftPressTop_ = down ? top : nullptr;
    if (left && down) framePress_ = seen.overFrame ? top : nullptr;
    const bool releasesFramePress = left && !down && framePress_ == top && IsWindow(top);
    if (left && !down) framePress_ = nullptr;
    UINT message = left ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    if (down && clicks == 2) message = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    PostMouseInputToAim(top, message, held_ | modifiers, seen.screen, releasesFramePress);
}

// A release the display gave no window of ours (its real window gone meanwhile, the pointer off
// every window) would leave the left button held for good: a drag or a pushed control would wait
// for it. When the pointer's own state shows the button up on three passes in a row (a pass may
// fall between the release and its event), the release is made here, where the pointer is.
void MouseRouter::ReleaseIfLost(WPARAM modifiers) {
    constexpr int kPassesToBeSure = 3;
    if (!(held_ & MK_LBUTTON)) {
        passesReleaseUnseen_ = 0;
        return;
    }
    const PointerSource::State now = pointer_.Now();
    if (now.leftDown) {
        passesReleaseUnseen_ = 0;
        return;
    }
    if (++passesReleaseUnseen_ < kPassesToBeSure) return;
    passesReleaseUnseen_ = 0;
    if (pointer_.Shows(leftPressTop_) && IsWindow(leftPressTop_)) {
        Press(leftPressTop_, MouseButton::Left, false, 1, now.screen, modifiers);
    } else {
        held_ &= ~WPARAM{MK_LBUTTON};
        leftPressTop_ = framePress_ = nullptr;
    }
}

}  // namespace platform::ui
