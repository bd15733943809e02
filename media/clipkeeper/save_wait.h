#pragma once
// How long a save or conversion may take to run its graph to the end: a stalled server or a
// filter that stops without a word then fails the call instead of holding its caller for ever.
#include <chrono>
#include <cstdint>

namespace clipkeeper {

// The slack for connecting and for closing the files: HKCU "Software\Northfold\Clipkeeper"
// value "SaveWaitSeconds" (a DWORD of at least 1), else a minute.
std::chrono::seconds SaveWaitSlack();
// The slack plus twice the length of what is saved (its whole seconds): the servers may send a
// recording no slower than half real time.
std::chrono::seconds SaveWaitBound(int64_t recordedSeconds);

}  // namespace clipkeeper
