#pragma once
// What a MessageBeep sounds like (internal).
#include "windows.h"

namespace platform::ui {

// The desktop's event sound id for a MessageBeep type: "bell" for MB_OK, 0xFFFFFFFF and anything
// without an icon, else "dialog-error", "dialog-question", "dialog-warning" or
// "dialog-information" after the icon.
const char* BeepEventId(UINT type);

// Plays the beep on the beep thread and returns at once: the desktop's event sound, else a short
// tone on SDL's sound output (that output alone when SDL_AUDIODRIVER names SDL's driver);
// nothing when SONITRAK_AUDIO_BACKEND chooses the null or no output. The choice is the one in
// force when this is called. Asked while a beep plays, it waits for that one; asked while another
// already waits, it goes with that one and sounds no more.
void PlayBeep(UINT type);

}  // namespace platform::ui
