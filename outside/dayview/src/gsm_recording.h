#pragma once
// The sound the control plays for a stretch of a day: GSM 06.10 frames at 8820 samples a second,
// a steady tone for each kind of item and noise in the gaps.
#include <string>

#include "day_model.h"

namespace dayview {

// Seconds one 33-byte frame lasts in the memory source's time (its byte rate is 1819 bytes/s).
inline constexpr double kFrameSeconds = 33.0 / 1819.0;
inline constexpr std::size_t kFrameBytes = 33;

// Frames covering [from, to) of `day` (at least one frame when to > from).
std::string MakeRecording(const DayModel& day, DATE from, DATE to);

}  // namespace dayview
