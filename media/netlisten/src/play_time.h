#pragma once
// The times of playback: memory audio's whole seconds, recording times (local FILETIME ticks)
// from and to OLE automation dates.
#include <cstddef>

#include "wintime.h"

namespace netlisten {

inline constexpr LONGLONG kTicksPerSecond = 10'000'000;

// Whole seconds of GSM audio in 33-byte frames of 160 samples at 8820 Hz.
constexpr LONG MemoryDurationSeconds(std::size_t bytes) {
    return static_cast<LONG>(static_cast<long long>(bytes / 33) * 160 / 8820);
}

// The date's calendar fields read as a FILETIME (no zone change); false for a date that has no
// calendar reading (NaN, out of range).
bool DateToLocalTicks(DATE date, LONGLONG& ticks);

enum class TimeToDate { Ok, OutOfRange, Lost };
// The wall-clock reading of a local FILETIME as a date, to the second (half a second up), by
// way of the C library's local time: OutOfRange at or before 1970, Lost when the local-time
// conversion fails.
TimeToDate LocalTicksToDate(LONGLONG ticks, DATE& date);

// The current local date and time, to the second.
DATE NowToTheSecond();

}  // namespace netlisten
