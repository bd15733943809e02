#pragma once
// The saver's rules for durations and file names, kept apart from COM so they read as a table.
#include <optional>
#include <string>

#include "wintime.h"

namespace clipkeeper {

// Seconds between two DATEs rounded half away from zero, dates before 1899-12-30 counted along
// the time line.
LONG SecondsBetween(DATE start, DATE end);

// A stills name ends in ".jpg" (any case kept); otherwise ".jpg" is appended.
std::u16string StillsName(const std::u16string& name);
// An "all three" name: a 4-character extension becomes ".all"; otherwise ".all" is appended.
std::u16string AllName(const std::u16string& name);
// The PCM file for a converted WAV: a.wav -> a_pcm.wav, a.gsm -> a.wav, a -> a.wav.
std::u16string PcmName(const std::u16string& name);
// The last four characters, lower-cased; empty for a shorter name.
std::u16string Extension(const std::u16string& name);

// A name an untrusted caller gave, resolved inside `folder`: relative, with no ".." that leaves
// it ("/" and "\" both separate parts). Empty when the name is absolute, empty or leaves it.
std::optional<std::u16string> ConfinedName(const std::u16string& folder, const std::u16string& name);

}  // namespace clipkeeper
