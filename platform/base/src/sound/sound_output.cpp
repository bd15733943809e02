/*
 * Chooses the sound output from an environment variable, where "null" or "absent" select those
 * kinds and any other value, or none, selects SDL, and provides one process-wide mutex for SDL
 * audio setup.
 */
#include "sound_output.h"

#include <cstdlib>
#include <string_view>

namespace platform {

SoundOutputKind SoundOutputFromEnvironment() {
    const char* text = std::getenv("SONITRAK_AUDIO_BACKEND");
    const std::string_view chosen = text ? text : "";
    if (chosen == "null") return SoundOutputKind::Null;
    if (chosen == "absent") return SoundOutputKind::Absent;
    return SoundOutputKind::Sdl;
}

std::mutex& SdlAudioSetupLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace platform
