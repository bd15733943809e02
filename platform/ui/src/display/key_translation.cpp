/*
 * Turns SDL's key events into the platform's virtual keys. TranslateKey first checks the
 * contiguous runs of keys (letters, digits, F1–F12, F13–F24, keypad 1–9), each by its offset from
 * the run's start. It then searches a fixed table for every other key, and returns an empty result
 * when nothing matches. LockTogglesOf reads the three lock states from SDL's modifier mask.
 * Neither keeps any state.
 */
#include "key_translation.h"

namespace platform::ui {
namespace {

// One table row: the SDL key, its virtual key, whether the platform marks it extended, and whether
// its character arrives as text.
struct KeyEntry {
    SDL_Keycode sdl;
    UINT vk;
    bool extended;
    bool typesText;
};

// Named flags so each row reads by meaning rather than as bare true or false.
constexpr bool kExtended = true, kText = true;

// Several SDL keys can map to one virtual key: both Shifts give VK_SHIFT, and right Ctrl differs
// from left only by the extended flag. Keypad 0 is listed here because the range check below
// covers only 1 to 9.
constexpr KeyEntry kKeys[] = {
    {SDLK_RETURN, VK_RETURN, false, false},
    {SDLK_ESCAPE, VK_ESCAPE, false, false},
    {SDLK_BACKSPACE, VK_BACK, false, false},
    {SDLK_TAB, VK_TAB, false, false},
    {SDLK_SPACE, VK_SPACE, false, kText},
    {SDLK_INSERT, VK_INSERT, kExtended, false},
    {SDLK_DELETE, VK_DELETE, kExtended, false},
    {SDLK_HOME, VK_HOME, kExtended, false},
    {SDLK_END, VK_END, kExtended, false},
    {SDLK_PAGEUP, VK_PRIOR, kExtended, false},
    {SDLK_PAGEDOWN, VK_NEXT, kExtended, false},
    {SDLK_LEFT, VK_LEFT, kExtended, false},
    {SDLK_RIGHT, VK_RIGHT, kExtended, false},
    {SDLK_UP, VK_UP, kExtended, false},
    {SDLK_DOWN, VK_DOWN, kExtended, false},
    {SDLK_PAUSE, VK_PAUSE, false, false},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT, kExtended, false},
    {SDLK_SCROLLLOCK, VK_SCROLL, false, false},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK, kExtended, false},
    {SDLK_CAPSLOCK, VK_CAPITAL, false, false},
    {SDLK_APPLICATION, VK_APPS, kExtended, false},
    {SDLK_MENU, VK_APPS, kExtended, false},
    {SDLK_LGUI, VK_LWIN, kExtended, false},
    {SDLK_RGUI, VK_RWIN, kExtended, false},
    {SDLK_LSHIFT, VK_SHIFT, false, false},
    {SDLK_RSHIFT, VK_SHIFT, false, false},
    {SDLK_LCTRL, VK_CONTROL, false, false},
    {SDLK_RCTRL, VK_CONTROL, kExtended, false},
    {SDLK_LALT, VK_MENU, false, false},
    {SDLK_RALT, VK_MENU, kExtended, false},
    {SDLK_KP_0, VK_NUMPAD0, false, kText},
    {SDLK_KP_PERIOD, VK_DECIMAL, false, kText},
    {SDLK_KP_ENTER, VK_RETURN, kExtended, false},
    {SDLK_KP_PLUS, VK_ADD, false, kText},
    {SDLK_KP_MINUS, VK_SUBTRACT, false, kText},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY, false, kText},
    {SDLK_KP_DIVIDE, VK_DIVIDE, kExtended, kText},
    // The marks, named after where they sit on a US keyboard.
    {SDLK_SEMICOLON, VK_OEM_1, false, kText},
    {SDLK_EQUALS, VK_OEM_PLUS, false, kText},
    {SDLK_COMMA, VK_OEM_COMMA, false, kText},
    {SDLK_MINUS, VK_OEM_MINUS, false, kText},
    {SDLK_PERIOD, VK_OEM_PERIOD, false, kText},
    {SDLK_SLASH, VK_OEM_2, false, kText},
    {SDLK_BACKQUOTE, VK_OEM_3, false, kText},
    {SDLK_LEFTBRACKET, VK_OEM_4, false, kText},
    {SDLK_BACKSLASH, VK_OEM_5, false, kText},
    {SDLK_RIGHTBRACKET, VK_OEM_6, false, kText},
    {SDLK_QUOTE, VK_OEM_7, false, kText},
    {SDLK_LESS, VK_OEM_102, false, kText},
};

}  // namespace

TranslatedKey TranslateKey(const SDL_Keysym& key) {
    const SDL_Keycode k = key.sym;
    // The letter's virtual key is its upper-case character: SDLK_c gives 'A' + 2 = 'C'.
    if (k >= SDLK_a && k <= SDLK_z) return {static_cast<UINT>('A' + (k - SDLK_a)), false, true};
    if (k >= SDLK_0 && k <= SDLK_9) return {static_cast<UINT>('0' + (k - SDLK_0)), false, true};
    // Each run is offset from its own first key: SDLK_F3 gives VK_F1 + 2.
    if (k >= SDLK_F1 && k <= SDLK_F12) return {static_cast<UINT>(VK_F1 + (k - SDLK_F1)), false, false};
    if (k >= SDLK_F13 && k <= SDLK_F24) return {static_cast<UINT>(VK_F13 + (k - SDLK_F13)), false, false};
    // The keypad's digits whatever Num Lock says: SDL's lock state is its own count of the lock
    // key's presses, which a program typing keypad keys (xdotool holds Num Lock down for each)
    // throws out of step with the keyboard's.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return {static_cast<UINT>(VK_NUMPAD1 + (k - SDLK_KP_1)), false, true};
    // A linear search in table order, where the first matching row wins.
    for (const KeyEntry& entry : kKeys)
        if (entry.sdl == k) return {entry.vk, entry.extended, entry.typesText};
    // vk 0 means a key the platform has no name for, which the caller drops.
    return {};
}

LockToggles LockTogglesOf(Uint16 modifiers) {
    return LockToggles{(modifiers & KMOD_CAPS) != 0, (modifiers & KMOD_NUM) != 0, (modifiers & KMOD_SCROLL) != 0};
}

}  // namespace platform::ui
