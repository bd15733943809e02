/*
 * Shows the no-sound-output warning box at most once per process, returning whether this call
 * showed it.
 */
#include "logdesk/dialogs/SoundOutputNotice.h"

#include <atomic>

namespace logdesk {

bool TellNoSoundOutputOnce(HWND owner, const std::u16string& text) {
    static std::atomic<bool> told{false};
    if (told.exchange(true)) return false;
    ::MessageBoxW(owner, text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
    return true;
}

}  // namespace logdesk
