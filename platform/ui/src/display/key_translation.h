#pragma once
// The keys of a desktop keyboard as the platform names them: SDL's key in, the virtual key and
// its key data out.
#include <SDL2/SDL.h>

#include "../core/internal.h"

namespace platform::ui {

struct TranslatedKey {
    UINT vk = 0;            // 0: a key the platform has no name for, dropped
    bool extended = false;  // one of the keys the platform marks as extended (key data bit 24)
    bool typesText = false; // its character comes to the driver as text, not from the key
};

// The key as the platform would report it.
TranslatedKey TranslateKey(const SDL_Keysym& key);

// The lock keys' toggles as SDL has them with a key event.
LockToggles LockTogglesOf(Uint16 modifiers);

}  // namespace platform::ui
