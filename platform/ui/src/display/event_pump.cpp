#include "event_pump.h"

#include <SDL2/SDL.h>

#include <map>
#include <optional>

#include "../core/internal.h"
#include "../core/mouse_target.h"
#include "../core/window.h"
#include "display_hand_over.h"
#include "driver_state.h"
#include "key_translation.h"
#include "keyboard_placement.h"
#include "ui_platform.h"
#include "utf.h"

namespace platform::ui {
namespace {

// The MK_ flags of the modifiers held.
WPARAM ModifierKeys() {
    const SDL_Keymod mod = SDL_GetModState();
    WPARAM flags = 0;
    if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mod & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

// The MK_ flags of a mouse message from the buttons held as of that event. SDL's current mouse
// state is not used: it already counts events still waiting in SDL's queue.
WPARAM MouseKeyFlags(Uint32 buttons) {
    WPARAM flags = ModifierKeys();
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    return flags;
}

// The buttons taken as mouse input; the others (the middle button, the side buttons) are dropped.
std::optional<MouseButton> ButtonOf(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return MouseButton::Left;
    if (button == SDL_BUTTON_RIGHT) return MouseButton::Right;
    return std::nullopt;
}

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

// The mouse's routing over that pointer. Driver thread only; kept for the process, as the
// driver's state is.
struct Mouse {
    SdlPointer pointer{TheDriver().shown};
    MouseRouter router{pointer};
};

MouseRouter& TheMouse() {
    static auto* mouse = new Mouse;
    return mouse->router;
}

// The modifiers as the last key press had them. A key's text follows its press in SDL's queue, but
// SDL's own modifier state already counts every key event it has queued: an Alt let go right after
// the letter, read in the same batch on a busy machine, would make the letter text.
Uint16 g_modifiersOfLastPress = KMOD_NONE;

// The point (x, y) of the real window of `top` on the screen. The point is taken against where
// the real window is, not where the window is: while a drag moves it, the window is ahead of its
// real window until the next picture puts it there.
POINT ScreenPointOf(HWND top, int x, int y) {
    auto& shown = TheDriver().shown;
    if (auto it = shown.find(top); it != shown.end()) {
        const POINT place = it->second.handOver.Place();
        return POINT{place.x + x, place.y + y};
    }
    RECT wr;
    GetWindowRect(top, &wr);
    return POINT{wr.left + x, wr.top + y};
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.type == SDL_KEYDOWN) g_modifiersOfLastPress = e.key.keysym.mod;
        HWND top = KeyboardTopOf(e.key.windowID);
        const TranslatedKey key = TranslateKey(e.key.keysym);
        const UINT vk = key.vk;
        if (!top || !vk) return;
        bool down = e.type == SDL_KEYDOWN;
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0, ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        LPARAM data = 1 | (key.extended ? LPARAM(1) << 24 : 0) | (alt ? LPARAM(1) << 29 : 0) | (down ? 0 : (LPARAM(3) << 30));
        if (key.typesText && !alt && !ctrl) data |= kTextPostedSeparately;
        UINT message = (alt || vk == VK_MENU) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        PostKeyboardInput(top, message, vk, data, LockTogglesOf(e.key.keysym.mod));
        return;
    }
    case SDL_TEXTINPUT: {
        HWND top = KeyboardTopOf(e.text.windowID);
        if (!top) return;
        // With the left Alt held the key is a system key (a mnemonic, a menu's key): its character
        // comes from the key as WM_SYSCHAR, never as text. AltGr's characters are text.
        const Uint16 mod = g_modifiersOfLastPress;
        if ((mod & KMOD_LALT) && !(mod & (KMOD_RALT | KMOD_MODE))) return;
        // With Ctrl held the key is not posted as one whose text comes apart: its character, if
        // any, comes from the key itself (TranslateMessage), and none when an accelerator takes it.
        if ((mod & KMOD_CTRL) && !(mod & (KMOD_RALT | KMOD_MODE))) return;
        // Marked as the text of the key before it: it reaches a window only if that key is translated.
        for (char16_t c : Utf8ToUtf16(e.text.text)) PostKeyboardInput(top, WM_CHAR, c, 1 | kTextPostedSeparately);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HWND top = TopOfSdlWindow(e.button.windowID);
        if (!top) return;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down) TakeKeyboardOnClick(top);
        const auto button = ButtonOf(e.button.button);
        if (!button) return;
        TheMouse().Press(top, *button, down, e.button.clicks, ScreenPointOf(top, e.button.x, e.button.y), ModifierKeys());
        return;
    }
    case SDL_MOUSEMOTION: {
        HWND top = TopOfSdlWindow(e.motion.windowID);
        if (!top) return;
        TheMouse().Move(top, ScreenPointOf(top, e.motion.x, e.motion.y), MouseKeyFlags(e.motion.state));
        return;
    }
    case SDL_MOUSEWHEEL: {
        // The wheel goes to the focus window, with the pointer's screen position.
        HWND top = TopOfSdlWindow(e.wheel.windowID);
        if (!top || e.wheel.y == 0) return;
        const int x = e.wheel.mouseX, y = e.wheel.mouseY;
        RECT wr;
        GetWindowRect(top, &wr);
        const int delta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * WHEEL_DELTA;
        const WPARAM keys = TheMouse().HeldButtons() | ModifierKeys();
        PostKeyboardInput(top, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)),
                          MAKELPARAM(wr.left + x, wr.top + y));
        return;
    }
    case SDL_WINDOWEVENT: {
        HWND top = TopOfSdlWindow(e.window.windowID);
        if (!top) return;
        // The real window follows once the window has taken the command (SyncMinimized).
        // The window manager's close, minimise and restore are the system menu's commands.
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            // The close of a window a modal window holds never reaches it: the holder comes forward.
            if (IsWindowEnabled(top))
                PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
            else
                PostToWindowThread(top, [top] { BringHolderForward(top); });
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
            TakeShowStateFromDisplay(top, e.window.event == SDL_WINDOWEVENT_MINIMIZED);
        } else if (e.window.event == SDL_WINDOWEVENT_RESIZED) {
            // Dragged by its sizing border: the window takes the size within its tracking limits
            // when its thread comes to it, and the next picture puts the real window back to what
            // it took. A picture asked before then still has the old size: it would undo the drag.
            auto it = TheDriver().shown.find(top);
            if (it == TheDriver().shown.end()) return;
            Shown& s = it->second;
            s.width = e.window.data1;
            s.height = e.window.data2;
            s.sizedFrom = s.mailbox->NextRequest();
            PostToWindowThread(top, [top, width = s.width, height = s.height, mailbox = s.mailbox, sized = s.sizedFrom] {
                ResizeWindow(top, width, height);
                mailbox->Reached(sized);
            });
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            // Uncovered: the last picture again, whether or not its thread can paint a new one.
            if (auto it = TheDriver().shown.find(top); it != TheDriver().shown.end()) SDL_UpdateWindowSurface(it->second.window);
        } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
            TakeMoveFromDisplay(top, e.window.data1, e.window.data2);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            KeepKeyboardOffHeldWindow(top);
        }
        return;
    }
    default:
        return;
    }
}

}  // namespace

void PumpEvents() {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 40)) {
        HandleEvent(e);
        while (SDL_PollEvent(&e)) HandleEvent(e);
    }
    TheMouse().ReleaseIfLost(ModifierKeys());
}

}  // namespace platform::ui
