#pragma once
// What every layer that makes sound shares: which output the environment chose, and the lock
// around SDL's audio set-up.
#include <mutex>

#include "wintypes.h"

namespace platform {

enum class SoundOutputKind {
    Sdl,     // the machine's sound output through SDL (SDL_AUDIODRIVER may name another driver)
    Null,    // a silent null device (tests and benchmarks)
    Absent,  // stands for a machine without a sound output
};

// SONITRAK_AUDIO_BACKEND=null or =absent; SDL's output otherwise.
PLATFORM_API SoundOutputKind SoundOutputFromEnvironment();

// SDL's audio set-up (starting its audio, opening and closing a device) is not safe to enter from
// two threads, and the media graphs and the window layer's beeps open it on threads of their own.
// The display driver starts and quits SDL's video under it too: SDL counts its started parts
// without a lock.
PLATFORM_API std::mutex& SdlAudioSetupLock();

}  // namespace platform
